// Overlays following world positions: hit-point bars over units, floating texts, construction
// bars and the drag-and-drop label; items are reused and never outlive their unit.
#include <gtest/gtest.h>

#include <map>

#include "hud_fixture.h"
#include "platform/localization.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/slider.h"
#include "runtime/object_pool.h"
#include "ui/hud/ui_overlays.h"

namespace game::hud_test {
namespace {

// Tests here raise events through Kestrom or call an overlay directly, run frames, then read the
// overlay's Items() to see which item was taken, where it stands and how opaque it is. Item
// positions are compared with the camera's own projection of the world point, so they hold at the
// fixture's scaled screen size.
class HudOverlayTest : public HudWorld {
protected:
    // A fatal failure here makes the framework skip the test body, so tests can use hp and text
    // without checking them.
    void SetUp() override {
        LoadHud();
        Frame();
        hp = Find<UIOverlayHP>("HPOverlay");
        text = Find<UIOverlayText>("TextOverlay");
        ASSERT_TRUE(hp && text);
    }
    // Gives null when no bar holds the unit, which is how tests see that a bar was released.
    const UIHPOverlayItem* ItemOf(const Unit* u) const {
        for (auto& item : hp->Items())
            if (item.unit.Get() == u) return &item;
        return nullptr;
    }
    // Drops the depth that the camera returns in z; only the pixel position matters to an overlay.
    engine::Vec2 ScreenOf(engine::Vec3 p) const {
        engine::Vec3 s = camera->WorldToScreenPoint(p);
        return {s.x, s.y};
    }
    UIOverlayHP* hp = nullptr;
    UIOverlayText* text = nullptr;
};

// The default tolerance is a hundredth of a pixel, enough for float error but not for an item that
// lags a frame behind its unit.
void ExpectNear(engine::Vec2 a, engine::Vec2 b, float eps = 0.01f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

TEST_F(HudOverlayTest, HitPointBarFollowsItsUnitAndShowsItsRatios) {
    // These items exist before any unit is announced; a new unit takes a free one instead of
    // causing a clone.
    EXPECT_EQ(hp->Items().size(), 30u);
    HudUnit* u = MakeUnit({1, 0, 2}, 100, 40);
    Kestrom::OnNewUnit(u);
    Frame();
    const UIHPOverlayItem* item = ItemOf(u);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->thisObj->activeInHierarchy());
    // With no bar height set on the unit, the bar floats 0.5 above its position.
    ExpectNear(item->rectT->screenPosition(), ScreenOf({1, 0.5f, 2}));

    u->transform().SetPosition({-2, 0, 4});
    u->hp = 25;
    u->sh = 10;
    Frame();
    ExpectNear(item->rectT->screenPosition(), ScreenOf({-2, 0.5f, 4}));
    // The height replaces the default 0.5 and is not added to it: the expected y is 1.2, not 1.7.
    u->barHeight = 1.2f;  // a tall model: the bar floats over its top
    Frame();
    ExpectNear(item->rectT->screenPosition(), ScreenOf({-2, 1.2f, 4}));
    // Each slider shows current over full value: 25 of 100 hit points and 10 of 40 shield both
    // give 0.25.
    EXPECT_FLOAT_EQ(item->slider->value(), 0.25f);
    EXPECT_FLOAT_EQ(item->sliderSH->value(), 0.25f);
    EXPECT_FLOAT_EQ(item->canvasG->alpha, 1.f);
    // The same unit announced again (a pooled creep coming back) keeps one bar.
    Kestrom::OnNewUnit(u);
    // Each comparison adds 0 or 1, so this counts the bars that hold the unit.
    int holders = 0;
    for (auto& i : hp->Items()) holders += i.unit.Get() == u;
    EXPECT_EQ(holders, 1);
}

// An empty shield does not count as partial: 100 hp with 0 of 40 shield stays hidden, while 20 of
// 40 shows the bar. Missing hit points show it even when the shield is full, and alwaysShow
// overrides both.
TEST_F(HudOverlayTest, BarIsTransparentAtFullHealthUnlessTheShieldIsPartial) {
    struct Case {
        float hp, sh;  // current values of 100 hp and 40 shield
        bool always;
        float alpha;
    } cases[] = {
        {100, 40, false, 0}, {100, 0, false, 0}, {100, 20, false, 1},
        {60, 40, false, 1},  {100, 40, true, 1},
    };
    for (const Case& c : cases) {
        // MakeUnit sets the full and current values alike, so the current ones are lowered
        // afterwards and the ratios fall below 1.
        HudUnit* u = MakeUnit({0, 0, 0}, 100, 40);
        u->hp = c.hp;
        u->sh = c.sh;
        hp->alwaysShow = c.always;
        Kestrom::OnNewUnit(u);
        Frame();
        ASSERT_NE(ItemOf(u), nullptr);
        EXPECT_FLOAT_EQ(ItemOf(u)->canvasG->alpha, c.alpha)
            << "hp " << c.hp << " sh " << c.sh << " always " << c.always;
        // The unit is removed and a frame is run so that its bar is released before the next case
        // adds a unit at the same place.
        world.Destroy(&u->gameObject());
        Frame();
    }
}

// A unit can leave play in three ways, and the overlay has to notice each one by itself during a
// frame, since nothing here tells it that the unit is gone.
TEST_F(HudOverlayTest, ItemGoesWithADestroyedPooledOrDeadUnitAndIsReused) {
    HudUnit* a = MakeUnit({0, 0, 0});
    HudUnit* b = MakeUnit({1, 0, 0});
    HudUnit* c = MakeUnit({2, 0, 0});
    for (Unit* u : {(Unit*)a, (Unit*)b, (Unit*)c}) Kestrom::OnNewUnit(u);
    Frame();
    // The items' objects are remembered now because ItemOf can no longer find them once the units
    // are released.
    engine::GameObject* itemA = ItemOf(a)->thisObj.Get();
    engine::GameObject* itemB = ItemOf(b)->thisObj.Get();

    world.Destroy(&a->gameObject());   // destroyed
    b->gameObject().SetActive(false);  // parked in its pool
    c->hp = 0;                         // killed
    Frame();
    Frame();
    // Goes over all the items, so it also proves that no bar moved to another item instead of
    // being freed.
    for (auto& item : hp->Items()) {
        EXPECT_EQ(item.unit.Get(), nullptr);
        EXPECT_FALSE(item.thisObj->activeSelf());
    }
    // Freed items are taken again, first free first; no new clone.
    HudUnit* d = MakeUnit({3, 0, 0});
    Kestrom::OnNewUnit(d);
    // The units were announced in the order a, b, c, so they took the first three items. With all
    // of them free again, d gets the item a had, and b then gets the second one.
    EXPECT_EQ(ItemOf(d)->thisObj.Get(), itemA);
    // The unit has to be active again before it is announced, since an inactive unit loses its bar
    // on a following frame.
    b->gameObject().SetActive(true);
    Kestrom::OnNewUnit(b);
    EXPECT_EQ(ItemOf(b)->thisObj.Get(), itemB);
    EXPECT_EQ(hp->Items().size(), 30u);
}

// Same release as for a unit switched off by hand, but through the real pool: Unspawn alone must
// free the bar, with no call to the overlay.
TEST_F(HudOverlayTest, PooledCreepsThroughThePoolManagerFreeTheirBars) {
    engine::GameObject* tmpl = world.CreateTemplate("CreepTemplate");
    tmpl->AddComponent<HudUnit>();
    engine::GameObject* obj = ObjectPoolManager::Spawn(tmpl, {0, 0, 0}, engine::Quat{});
    ASSERT_NE(obj, nullptr);
    Unit* u = obj->GetComponent<Unit>();
    Kestrom::OnNewUnit(u);
    Frame();
    ASSERT_NE(ItemOf(u), nullptr);
    ObjectPoolManager::Unspawn(obj);
    Frame();
    EXPECT_EQ(ItemOf(u), nullptr);
}

TEST_F(HudOverlayTest, MoreThanThirtyUnitsGetMoreItems) {
    // Lays the units out six to a row: i = 7 gives x = 1 and, by integer division, z = 1. The last
    // four exceed the 30 items made at load.
    for (int i = 0; i < 34; ++i) Kestrom::OnNewUnit(MakeUnit({float(i % 6), 0, float(i / 6)}));
    Frame();
    EXPECT_EQ(hp->Items().size(), 34u);
    for (auto& item : hp->Items()) {
        EXPECT_NE(item.unit.Get(), nullptr);
        EXPECT_TRUE(item.thisObj->activeInHierarchy());
    }
}

// A plain text lives 0.5 s of game time. Its alpha is four times the seconds left, capped at 1, so
// it starts to fade with 0.25 s to go.
TEST_F(HudOverlayTest, FloatingTextRisesFadesAndIsGoneAfterItsDuration) {
    Kestrom::TextOverlay("12", {0, 1, 0});
    ASSERT_FALSE(text->Items().empty());
    const UITextOverlayItem* item = nullptr;
    // Only one text has been raised, so the single active item is the one to follow.
    for (auto& i : text->Items())
        if (i.thisObj->activeSelf()) item = &i;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->label->text(), "12");
    float y0 = item->targetPos.y;
    Frames(12, 0.02f);  // 0.24 s
    // The text climbs 0.4 world units a second, so 0.24 s lift it by 0.096.
    EXPECT_NEAR(item->targetPos.y - y0, 0.4f * 0.24f, 1e-3f);
    ExpectNear(item->rectT->screenPosition(), ScreenOf(item->targetPos));
    // 0.26 s are left, and 4 * 0.26 is above 1, so the alpha is still capped.
    EXPECT_FLOAT_EQ(item->canvasG->alpha, 1.f);
    Frames(6, 0.02f);  // 0.36 s: 0.14 s left
    EXPECT_NEAR(item->canvasG->alpha, 4 * 0.14f, 1e-3f);
    Frames(8, 0.02f);  // past 0.5 s
    EXPECT_FALSE(item->thisObj->activeSelf());
    // Paused, a text stays where it is.
    Kestrom::TextOverlay("7", {0, 1, 0});
    // Overlay texts age on game time, unlike popup messages. These 60 frames are a full second of
    // real time, twice the text's life, yet it must still be shown.
    world.SetTimeScale(0);
    Frames(60);
    int shown = 0;
    for (auto& i : text->Items()) shown += i.thisObj->activeSelf();
    EXPECT_EQ(shown, 1);
}

// Each kind of text is timed and worded by the overlay's data: a merge's level stays long enough
// to be read, the program's "missed" reads in the player's language, an unlisted kind keeps the
// plain half second in the raised words.
TEST_F(HudOverlayTest, EachKindOfFloatingTextHasItsDurationAndWords) {
    // Replaces the kinds loaded from the HUD's data, so the test does not depend on the shipped
    // durations. "damage" is left out on purpose to reach the fallback.
    text->kinds = {{"merge", 1.5f, ""}, {"missed", 0.5f, "float_missed"}};
    // The language is switched only while the texts are raised. The words are fixed at that
    // moment, so the miss still reads in Russian after the switch back. Switching back before the
    // first assertion also keeps a failure from leaving the language changed.
    engine::Localization::Current().SetLocalCultureInfo("ru");
    Kestrom::TextOverlay("Level 2!", {0, 1, 0}, "merge");
    Kestrom::TextOverlay("missed", {1, 1, 0}, "missed");
    Kestrom::TextOverlay("12", {2, 1, 0}, "damage");
    engine::Localization::Current().SetLocalCultureInfo("en");
    // Keyed by the shown words, so a size of 3 also proves that the three texts differ.
    std::map<std::string, const UITextOverlayItem*> byText;
    for (auto& i : text->Items())
        if (i.thisObj->activeSelf()) byText[i.label->text()] = &i;
    ASSERT_EQ(byText.size(), 3u);
    ASSERT_TRUE(byText.contains("промах")) << "the miss is worded by the text table";
    const UITextOverlayItem* merge = byText.at("Level 2!");
    // Frame counts add up from step to step: 30, then 65, then 76 frames in all.
    struct Step {
        int frames;             // of 0.02 s
        bool merge, miss, hit;  // shown afterwards
        float mergeAlpha;
    } steps[] = {
        {30, true, false, false, 1.f},   // 0.6 s: the half-second texts are gone
        {35, true, false, false, 0.8f},  // 1.3 s: 0.2 s of the merge left, fading
        {11, false, false, false, 0.f},  // 1.52 s: gone
    };
    for (const Step& st : steps) {
        Frames(st.frames, 0.02f);
        EXPECT_EQ(merge->thisObj->activeSelf(), st.merge) << st.frames;
        EXPECT_EQ(byText.at("промах")->thisObj->activeSelf(), st.miss) << st.frames;
        EXPECT_EQ(byText.at("12")->thisObj->activeSelf(), st.hit) << st.frames;
        // The alpha matters only while the text is shown, so the last step's value is not
        // compared.
        if (st.merge) {
            EXPECT_NEAR(merge->canvasG->alpha, st.mergeAlpha, 1e-3f) << st.frames;
        }
    }
}

// A kind may round the numbers of its texts; the shipped HUD shows damage and healing as whole
// numbers, and the other kinds (and any text that is not a number) as raised.
TEST_F(HudOverlayTest, AKindWritesItsNumbersWithItsDecimals) {
    // Kept aside because the cases overwrite the kinds; each case starts again from this copy.
    const std::vector<TextOverlayKind> shipped = text->kinds;
    // -1 leaves a number as raised. Halves round away from zero here, so "2.5" gives "3", where
    // UI::F0 gives "2". A leading plus sign is kept, an exponent is written out, and the whole
    // text must be a number: "3.75 HP" stays untouched.
    struct Case {
        int decimals;  // of the kind "n"; -2: the shipped HUD's kinds
        std::string kind, raised, shown;
    } cases[] = {
        {-1, "n", "3.75", "3.75"},
        {0, "n", "3.75", "4"},
        {0, "n", "2.5", "3"},
        {0, "n", "0.4", "0"},
        {1, "n", "3.75", "3.8"},
        {2, "n", "12", "12.00"},
        {0, "n", "+12.5", "+13"},
        {0, "n", "1e+06", "1000000"},
        {0, "n", "missed", "missed"},
        {0, "n", "3.75 HP", "3.75 HP"},
        {0, "other", "3.75", "3.75"},
        {-2, "damage", "3.75", "4"},
        {-2, "heal", "+2.5", "+3"},
        {-2, "merge", "Level 2!", "Level 2!"},
        {-2, "some kind", "3.75", "3.75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind + " " + c.raised + " " + std::to_string(c.decimals));
        text->kinds = shipped;
        if (c.decimals > -2) text->kinds = {{"n", 0.5f, "", c.decimals}};
        Kestrom::TextOverlay(c.raised, {0, 1, 0}, c.kind);
        std::vector<std::string> shown;
        for (auto& i : text->Items())
            if (i.thisObj->activeSelf()) shown.push_back(i.label->text());
        // Comparing the whole list also catches a text left over from the case before.
        EXPECT_EQ(shown, std::vector<std::string>{c.shown});
        Frames(80, 0.02f);  // gone before the next (a merge text lasts 1.5 s)
    }
}

TEST_F(HudOverlayTest, ItemsDoNotTakeThePointer) {
    HudUnit* u = MakeUnit({0, 0, 0}, 100, 40);
    // Half the hit points make the bar opaque; at full health it would be transparent and the test
    // would prove less.
    u->hp = 50;
    Kestrom::OnNewUnit(u);
    Kestrom::TextOverlay("5", {0, 0, 0});
    Frame();
    // Aims at the bar itself, 0.5 above the unit. If the bar took the pointer, the field under it
    // could not be clicked.
    world.input().PushMouseMove(ScreenOf({0, 0.5f, 0}));
    Frame();
    EXPECT_FALSE(world.IsPointerOverInterface());
}

// Seams set before the HUD is loaded.
class HudLateTest : public HudWorld {};

// Needs the plain fixture, because the seam must be in place before the HUD loads.
TEST_F(HudLateTest, WithTextOverlaysSwitchedOffNoItemsAreMade) {
    GetHudSeams().showTextOverlay = [] { return false; };
    LoadHud();
    Frames(2);
    auto* text = Find<UIOverlayText>("TextOverlay");
    Kestrom::TextOverlay("12", {0, 0, 0});
    Frame();
    EXPECT_FALSE(text->enabled());
    EXPECT_TRUE(text->Items().empty());
    // The disabled overlay must not stay subscribed to the event, or raised texts would still
    // reach it.
    EXPECT_EQ(Kestrom::onTextOverlayE.SubscriberCount(), 0u);
}

TEST_F(HudOverlayTest, ConstructionBarUnderATowerUntilItIsBuilt) {
    float progress = 0.3f;
    auto& s = GetHudSeams();
    // Captures a local by reference, so it may run only during this test; the fixture's destructor
    // clears the seams.
    s.constructionStatus = [&](Unit&) { return progress; };
    auto* overlay = Find<UIOverlayConstruct>("ConstructOverlay");
    HudUnit* tower = MakeUnit({1, 0, 1});
    tower->building = true;
    overlay->AddTowerUnit(tower);
    Frame();
    // The first tower added takes the first item, and this reference follows that item through its
    // release.
    const UIConstructOverlayItem& item = overlay->Items()[0];
    EXPECT_EQ(item.tower.Get(), tower);
    EXPECT_FLOAT_EQ(item.slider->value(), 0.3f);
    engine::Vec2 at = ScreenOf({1, 0, 1});
    // The bar sits 20 canvas units under the tower. Multiplying by the scale factor turns them
    // into pixels, and they are subtracted because screen y grows upward.
    float below = 20 * item.rectT->canvas()->scaleFactor();
    ExpectNear(item.rectT->screenPosition(), {at.x, at.y - below});
    tower->building = false;
    Frame();
    EXPECT_EQ(item.tower.Get(), nullptr);
    EXPECT_FALSE(item.thisObj->activeSelf());
}

// The seams read these locals by reference, so changing one is enough for the label to follow on
// the next frame.
TEST_F(HudLateTest, DragLabelOverTheDraggedTowerSaysWhetherItMayDrop) {
    Unit* dragged = nullptr;
    bool valid = false;
    auto& s = GetHudSeams();
    s.isDnDBuildMode = [] { return true; };
    s.draggedTower = [&] { return dragged; };
    s.dndHasValidPos = [&] { return valid; };
    LoadHud();
    Frame();
    auto* label = Find<engine::Label>("DnDLabel");
    // Build mode alone does not show the label; a tower must also be dragged.
    EXPECT_FALSE(label->gameObject().activeSelf());
    dragged = MakeUnit({0, 0, 0});
    Frame();
    EXPECT_TRUE(label->gameObject().activeSelf());
    EXPECT_EQ(label->text(), "Invalid Pos");
    // On a valid spot the warning is emptied.
    valid = true;
    Frame();
    EXPECT_EQ(label->text(), "");
    dragged = nullptr;
    Frame();
    EXPECT_FALSE(label->gameObject().activeSelf());
}

}  // namespace
}  // namespace game::hud_test
