// Pointer events of interface elements through the World's input path: the interface before
// the colliders, draw order as hit order, faders, buttons, sliders and drops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"
#include "ui_test_support.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// A collider that writes what the pointer did to it.
struct ColliderProbe : ComponentOf<ColliderProbe>, PointerHandler {
    Log* log = nullptr;
    void OnPointerEnter() override { log->push_back("collider enter"); }
    void OnPointerDown() override { log->push_back("collider down"); }
    void OnPointerUp() override { log->push_back("collider up"); }
};

class UiPointerTest : public testing::UiWorld {
protected:
    UiPointerTest() {
        GameObject* cam = world.CreateObject("Camera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
    }
    // A sphere collider in front of the camera, under the screen centre.
    void ColliderAtCentre() {
        GameObject* go = world.CreateObject("Ball");
        go->AddComponent<SphereCollider>()->radius = 2;
        go->AddComponent<ColliderProbe>()->log = &log;
    }
    Button* MakeButton(std::string name, Vec2 position, Vec2 size, GameObject* parent = nullptr) {
        RectTransform* rt = Panel(name, position, size, parent);
        auto* b = rt->gameObject().AddComponent<Button>();
        b->onClick.AddListener([this, name] { log.push_back(name + " click"); });
        for (auto [event, what] : {std::pair{&b->onPointerEnter, "enter"},
                                   {&b->onPointerExit, "exit"},
                                   {&b->onPointerDown, "down"},
                                   {&b->onPointerUp, "up"},
                                   {&b->onDrop, "drop"}})
            event->AddListener([this, name, what = std::string(what)](const PointerEventData&) {
                log.push_back(name + " " + what);
            });
        return b;
    }
    UiSystem& ui() { return UiSystem::Of(world); }

    Log log;
    const Vec2 centre{400, 300};
};

TEST_F(UiPointerTest, PressOnAButtonOverAColliderReachesOnlyTheButton) {
    ColliderAtCentre();
    Button* button = MakeButton("Battle", {0, 0}, {200, 80});
    Click(centre);
    EXPECT_EQ(log, (Log{"Battle enter", "Battle down", "Battle up", "Battle click"}));
    EXPECT_TRUE(world.IsPointerOverInterface());

    // Without the button the same press reaches the collider.
    button->gameObject().SetActive(false);
    log.clear();
    Click(centre);
    EXPECT_EQ(log, (Log{"collider enter", "collider down", "collider up"}));
    EXPECT_FALSE(world.IsPointerOverInterface());
}

TEST_F(UiPointerTest, FirstTouchDrivesTheInterface) {
    MakeButton("Tap", {0, 0}, {200, 80});
    world.input().PushTouch(3, TouchPhase::Began, centre);
    Frame();
    world.input().PushTouch(3, TouchPhase::Ended, centre);
    Frame();
    EXPECT_EQ(log, (Log{"Tap enter", "Tap down", "Tap up", "Tap click"}));
    EXPECT_EQ(ui().pointer().pointerId, 3);
}

TEST_F(UiPointerTest, DragFromTheInterfaceOverTheWorldLetsCollidersSeeThePointer) {
    ColliderAtCentre();
    MakeButton("Slot", {-300, 0}, {100, 100});
    Press({100, 300});
    MoveTo(centre);  // off the interface: the collider under the pointer hears it
    EXPECT_FALSE(world.IsPointerOverInterface());
    Release(centre);
    EXPECT_EQ(log, (Log{"Slot enter", "Slot down", "Slot exit", "collider enter", "Slot up"}));
}

TEST_F(UiPointerTest, LastDrawnSiblingTakesThePointer) {
    MakeButton("Back", {0, 0}, {200, 200});
    Button* front = MakeButton("Front", {50, 0}, {200, 200});
    Click({420, 300});
    EXPECT_EQ(log, (Log{"Front enter", "Front down", "Front up", "Front click"}));

    // Moving the back one last in sibling order puts it on top.
    front->transform().SetAsFirstSibling();
    MoveTo({10, 10});
    log.clear();
    Click({420, 300});
    EXPECT_EQ(log, (Log{"Back enter", "Back down", "Back up", "Back click"}));
    // Where only the other one lies, it still gets the pointer.
    log.clear();
    Click({530, 300});
    EXPECT_EQ(log, (Log{"Back exit", "Front enter", "Front down", "Front up", "Front click"}));
}

TEST_F(UiPointerTest, AFaderThatBlocksThePointerStopsClicksBehindIt) {
    ColliderAtCentre();
    MakeButton("Behind", {0, 0}, {200, 80});
    RectTransform* cover = Panel("Cover", {0, 0}, {800, 600});
    auto* group = cover->gameObject().AddComponent<CanvasGroup>();
    group->alpha = 0;  // invisible, and still in the way
    Click(centre);
    EXPECT_EQ(log, Log{});
    EXPECT_TRUE(world.IsPointerOverInterface());

    group->blocksRaycasts = false;
    Click(centre);
    EXPECT_EQ(log, (Log{"Behind enter", "Behind down", "Behind up", "Behind click"}));
}

TEST_F(UiPointerTest, GroupFadersCombineDownTheTree) {
    RectTransform* panel = Element("Panel", {0, 0}, {400, 400});
    auto* outer = panel->gameObject().AddComponent<CanvasGroup>();
    RectTransform* inner = Element("Inner", {0, 0}, {400, 400}, &panel->gameObject());
    auto* innerGroup = inner->gameObject().AddComponent<CanvasGroup>();
    Button* button = MakeButton("Deep", {0, 0}, {100, 100}, &inner->gameObject());
    outer->alpha = 0.5f;
    innerGroup->alpha = 0.5f;
    EXPECT_NEAR(GroupState::Of(button->gameObject()).alpha, 0.25f, 1e-6f);

    outer->interactable = false;  // seen as disabled, so the click does nothing
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(button->state(), Selectable::State::Disabled);
    Click(centre);
    EXPECT_EQ(log, (Log{"Deep enter", "Deep down", "Deep up"}));

    innerGroup->ignoreParentGroups = true;
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_NEAR(GroupState::Of(button->gameObject()).alpha, 0.5f, 1e-6f);
    log.clear();
    Click(centre);
    EXPECT_EQ(log, (Log{"Deep down", "Deep up", "Deep click"}));
}

TEST_F(UiPointerTest, DisabledButtonTakesThePointerButNeverClicksAndIsTinted) {
    ColliderAtCentre();
    Button* button = MakeButton("Buy", {0, 0}, {200, 80});
    auto* image = button->gameObject().GetComponent<Image>();
    button->SetInteractable(false);
    Click(centre);
    EXPECT_EQ(log, (Log{"Buy enter", "Buy down", "Buy up"}));
    EXPECT_EQ(image->tint(), button->disabledColor);
    EXPECT_NEAR(image->drawColor().a, button->disabledColor.a, 1e-6f);

    button->SetInteractable(true);
    EXPECT_EQ(image->tint(), button->highlightedColor);  // the pointer rests on it
    Press(centre);
    EXPECT_EQ(image->tint(), button->pressedColor);
    Release(centre);
    MoveTo({5, 5});
    EXPECT_EQ(image->tint(), button->normalColor);
}

TEST_F(UiPointerTest, ClickNeedsTheReleaseOverTheSameButton) {
    MakeButton("A", {-200, 0}, {100, 100});
    MakeButton("B", {200, 0}, {100, 100});
    Press({200, 300});
    Release({600, 300});
    EXPECT_EQ(log, (Log{"A enter", "A down", "A exit", "B enter", "A up", "B drop"}));
}

TEST_F(UiPointerTest, EnterAndExitFollowTheHoveredChain) {
    Button* parent = MakeButton("Card", {0, 0}, {300, 300});
    MakeButton("Icon", {0, 0}, {50, 50}, &parent->gameObject());
    MoveTo({400, 400});
    MoveTo(centre);
    MoveTo({400, 400});
    MoveTo({10, 10});
    EXPECT_EQ(log, (Log{"Card enter", "Icon enter", "Icon exit", "Card exit"}));
}

TEST_F(UiPointerTest, EventsBubbleToTheNearestHandler) {
    Button* button = MakeButton("Slot", {0, 0}, {200, 200});
    RectTransform* icon = Panel("Icon", {0, 0}, {50, 50}, &button->gameObject());
    (void)icon;
    Click(centre);
    EXPECT_EQ(log, (Log{"Slot enter", "Slot down", "Slot up", "Slot click"}));
}

TEST_F(UiPointerTest, DropGoesToTheElementUnderTheReleaseWithTheDragSource) {
    RectTransform* source = Panel("Source", {-200, 0}, {100, 100});
    auto* sourceEvents = source->gameObject().AddComponent<PointerCallbacks>();
    RectTransform* target = Panel("Target", {200, 0}, {100, 100});
    auto* targetEvents = target->gameObject().AddComponent<PointerCallbacks>();
    GameObject* droppedFrom = nullptr;
    int drops = 0;
    targetEvents->onDrop.AddListener([&](const PointerEventData& e) {
        ++drops;
        droppedFrom = e.pointerDrag;
    });
    int downs = 0;
    sourceEvents->onPointerDown.AddListener([&](const PointerEventData&) { ++downs; });

    Press({200, 300});
    MoveTo({400, 300});
    MoveTo({600, 300});
    Release({600, 300});
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(droppedFrom, &source->gameObject());

    // A press and release without movement is no drop.
    Click({600, 300});
    EXPECT_EQ(drops, 1);

    // A drag that began outside the interface (over the world) drops with no source.
    Press({400, 50});
    Release({600, 300});
    EXPECT_EQ(drops, 2);
    EXPECT_EQ(droppedFrom, nullptr);
}

// ---- sliders ----

class UiSliderTest : public UiPointerTest {
protected:
    UiSliderTest() {
        RectTransform* rt = Panel("Volume", {0, 0}, {400, 40});
        RectTransform* fill = Element("Fill", {}, {0, 0}, &rt->gameObject(), {0, 0}, {1, 1});
        slider = rt->gameObject().AddComponent<Slider>();
        slider->fillRect = fill;
        slider->SetRange(0, 10);
        slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
        this->fill = fill;
    }
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    std::vector<float> values;
};

TEST_F(UiSliderTest, DraggedToItsEndReadsItsMaximum) {
    Press({300, 300});  // a quarter along
    EXPECT_NEAR(slider->value(), 2.5f, 1e-4f);
    MoveTo({550, 300});
    MoveTo({790, 310});  // past the end
    Release({790, 310});
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_FLOAT_EQ(values.back(), 10);
    EXPECT_NEAR(fill->ScreenRect().width, 400, 1e-3f);

    Press({400, 300});
    MoveTo({0, 300});  // past the start
    Release({0, 300});
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_NEAR(fill->ScreenRect().width, 0, 1e-3f);
}

TEST_F(UiSliderTest, WholeNumbersRangeAndDirection) {
    slider->SetWholeNumbers(true);
    Press({318, 300});  // 2.95 rounds to 3
    Release({318, 300});
    EXPECT_FLOAT_EQ(slider->value(), 3);

    slider->direction = Slider::Direction::RightToLeft;
    Press({318, 300});
    Release({318, 300});
    EXPECT_FLOAT_EQ(slider->value(), 7);

    values.clear();
    slider->SetValueWithoutNotify(20);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_TRUE(values.empty());
    slider->SetValue(-4);
    EXPECT_EQ(values, std::vector<float>{0});
    slider->SetValue(0);  // no change, no report
    EXPECT_EQ(values.size(), 1u);
}

TEST_F(UiSliderTest, NotInteractableIgnoresThePointerButStillBlocksIt) {
    ColliderAtCentre();
    slider->SetValue(5);
    slider->SetInteractable(false);
    Press({450, 300});  // over the slider and the collider behind it
    MoveTo({590, 300});
    Release({590, 300});
    EXPECT_FLOAT_EQ(slider->value(), 5);
    EXPECT_EQ(log, Log{});
}

}  // namespace
}  // namespace engine
