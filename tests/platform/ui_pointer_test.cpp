// Pointer events of interface elements through the World's input path: the interface before
// the colliders, draw order as hit order, faders, buttons, sliders and drops.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"
#include "ui_test_support.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// A collider that writes what the pointer did to it.
struct ColliderProbe : ComponentOf<ColliderProbe>, PointerHandler {
    // Has to be set before the first pointer event, because the handlers use it unchecked;
    // ColliderAtCentre sets it as soon as the component is added.
    Log* log = nullptr;
    void OnPointerEnter() override { log->push_back("collider enter"); }
    void OnPointerDown() override { log->push_back("collider down"); }
    void OnPointerUp() override { log->push_back("collider up"); }
};

// Buttons and the collider probe write into one shared log, so comparing the whole log checks
// which objects heard the pointer, in what order, and that nothing else reported.
class UiPointerTest : public testing::UiWorld {
protected:
    // Test colliders stay at the position they are created with, so the camera is moved back along
    // z to have them in view.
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
    // The position is an offset from the parent's centre: {-300, 0} directly under the canvas is
    // screen point {100, 300} at 800x600. A log line is the name, a space and the event, such as
    // "Battle down". The listeners copy the name because they run long after this call has
    // returned.
    Button* MakeButton(std::string name, Vec2 position, Vec2 size, GameObject* parent = nullptr) {
        RectTransform* rt = Panel(name, position, size, parent);
        auto* b = rt->gameObject().AddComponent<Button>();
        b->onClick.AddListener([this, name] { log.push_back(name + " click"); });
        // The first entry spells out std::pair so that the list's element type can be deduced; the
        // bare braces after it convert to that type. An event added here must therefore have the
        // same type as the others.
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
    // Half of the 800x600 screen, which is where an element at position {0, 0} under the canvas
    // has its middle.
    const Vec2 centre{400, 300};
};

TEST_F(UiPointerTest, PressOnAButtonOverAColliderReachesOnlyTheButton) {
    ColliderAtCentre();
    Button* button = MakeButton("Battle", {0, 0}, {200, 80});
    Click(centre);
    EXPECT_EQ(log, (Log{"Battle enter", "Battle down", "Battle up", "Battle click"}));
    // The pointer still rests on the button after the release, so the flag outlasts the click.
    EXPECT_TRUE(world.IsPointerOverInterface());

    // Without the button the same press reaches the collider.
    button->gameObject().SetActive(false);
    log.clear();
    Click(centre);
    // No "Battle exit" follows the clear: the button was switched off while hovered, and the next
    // thing heard is the collider's enter.
    EXPECT_EQ(log, (Log{"collider enter", "collider down", "collider up"}));
    EXPECT_FALSE(world.IsPointerOverInterface());
}

// The touch has id 3 so that the last check can tell a forwarded id from a default one. Began and
// Ended are sent in separate frames, and together they must give the same four events as a mouse
// click.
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
    // The up goes to the button that was pressed although the pointer has left it, and no click
    // follows because the release lies elsewhere. The collider gets an enter but neither down nor
    // up, since the press belonged to the interface.
    EXPECT_EQ(log, (Log{"Slot enter", "Slot down", "Slot exit", "collider enter", "Slot up"}));
}

// Back covers x 300-500 and Front x 350-550, so 420 lies on both and 530 on Front alone.
TEST_F(UiPointerTest, LastDrawnSiblingTakesThePointer) {
    MakeButton("Back", {0, 0}, {200, 200});
    Button* front = MakeButton("Front", {50, 0}, {200, 200});
    Click({420, 300});
    EXPECT_EQ(log, (Log{"Front enter", "Front down", "Front up", "Front click"}));

    // Moving the back one last in sibling order puts it on top.
    front->transform().SetAsFirstSibling();
    // Leaves both buttons before the log is cleared, so the next click starts with a fresh enter.
    MoveTo({10, 10});
    log.clear();
    Click({420, 300});
    EXPECT_EQ(log, (Log{"Back enter", "Back down", "Back up", "Back click"}));
    // Where only the other one lies, it still gets the pointer.
    log.clear();
    Click({530, 300});
    EXPECT_EQ(log, (Log{"Back exit", "Front enter", "Front down", "Front up", "Front click"}));
}

// The cover fills the 800x600 screen and has no handler of its own. An empty log therefore means
// that it took the press from both the button and the collider behind it.
TEST_F(UiPointerTest, AFaderThatBlocksThePointerStopsClicksBehindIt) {
    ColliderAtCentre();
    MakeButton("Behind", {0, 0}, {200, 80});
    RectTransform* cover = Panel("Cover", {0, 0}, {800, 600});
    auto* group = cover->gameObject().AddComponent<CanvasGroup>();
    group->alpha = 0;  // invisible, and still in the way
    Click(centre);
    EXPECT_EQ(log, Log{});
    EXPECT_TRUE(world.IsPointerOverInterface());

    // Writing the field directly is enough here, because the click that follows is pointer
    // activity and is routed anyway. On a still frame the change would have to go through
    // SetBlocksRaycasts to be noticed.
    group->blocksRaycasts = false;
    Click(centre);
    EXPECT_EQ(log, (Log{"Behind enter", "Behind down", "Behind up", "Behind click"}));
}

// The button sits below two nested groups, Panel and Inner. Alphas multiply on the way down, 0.5 *
// 0.5 = 0.25, while a single group that is not interactable is enough to disable what lies below
// it.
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
    // Being disabled takes away the click but not the pointer events, which the button still
    // receives.
    EXPECT_EQ(log, (Log{"Deep enter", "Deep down", "Deep up"}));

    // Cuts Inner off from Panel: the button is interactable again, and its alpha is Inner's own
    // 0.5 rather than 0.25.
    innerGroup->ignoreParentGroups = true;
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_NEAR(GroupState::Of(button->gameObject()).alpha, 0.5f, 1e-6f);
    log.clear();
    Click(centre);
    // There is no second enter, because the pointer has not left the button since the first click.
    EXPECT_EQ(log, (Log{"Deep down", "Deep up", "Deep click"}));
}

TEST_F(UiPointerTest, DisabledButtonTakesThePointerButNeverClicksAndIsTinted) {
    ColliderAtCentre();
    Button* button = MakeButton("Buy", {0, 0}, {200, 80});
    auto* image = button->gameObject().GetComponent<Image>();
    button->SetInteractable(false);
    Click(centre);
    // The collider behind stays silent, so a disabled button still shields the world from the
    // press.
    EXPECT_EQ(log, (Log{"Buy enter", "Buy down", "Buy up"}));
    EXPECT_EQ(image->tint(), button->disabledColor);
    EXPECT_NEAR(image->drawColor().a, button->disabledColor.a, 1e-6f);

    button->SetInteractable(true);
    // The tint is expected straight after the setter, with no frame between, so enabling the
    // button must itself pick the colour that suits the resting pointer.
    EXPECT_EQ(image->tint(), button->highlightedColor);  // the pointer rests on it
    Press(centre);
    EXPECT_EQ(image->tint(), button->pressedColor);
    Release(centre);
    // The release leaves the pointer on the button, so it has to move off before the normal colour
    // can return.
    MoveTo({5, 5});
    EXPECT_EQ(image->tint(), button->normalColor);
}

// A covers x 150-250 and B x 550-650, so the press lands on A and the release on B.
TEST_F(UiPointerTest, ClickNeedsTheReleaseOverTheSameButton) {
    MakeButton("A", {-200, 0}, {100, 100});
    MakeButton("B", {200, 0}, {100, 100});
    Press({200, 300});
    Release({600, 300});
    // Hover is brought up to date before the release is handled, so A's exit and B's enter come
    // first. Then the pressed button gets its up and the one under the pointer its drop, and
    // neither clicks.
    EXPECT_EQ(log, (Log{"A enter", "A down", "A exit", "B enter", "A up", "B drop"}));
}

// Icon covers 375-425 in both directions inside Card's 250-550 by 150-450, so {400, 400} lies on
// Card alone. Moving onto Icon gives Card no exit, because Card is Icon's ancestor and stays in
// the hovered chain; for the same reason it gets no second enter on the way back.
TEST_F(UiPointerTest, EnterAndExitFollowTheHoveredChain) {
    Button* parent = MakeButton("Card", {0, 0}, {300, 300});
    MakeButton("Icon", {0, 0}, {50, 50}, &parent->gameObject());
    MoveTo({400, 400});
    MoveTo(centre);
    MoveTo({400, 400});
    MoveTo({10, 10});
    EXPECT_EQ(log, (Log{"Card enter", "Icon enter", "Icon exit", "Card exit"}));
}

// Here the child has a picture but no handler, unlike the nested button of the test before. It is
// the topmost hit at the centre, and its parent must receive the whole sequence, click included.
TEST_F(UiPointerTest, EventsBubbleToTheNearestHandler) {
    Button* button = MakeButton("Slot", {0, 0}, {200, 200});
    RectTransform* icon = Panel("Icon", {0, 0}, {50, 50}, &button->gameObject());
    (void)icon;
    Click(centre);
    EXPECT_EQ(log, (Log{"Slot enter", "Slot down", "Slot up", "Slot click"}));
}

// Source covers x 150-250 and Target x 550-650, with nothing of the interface between them. Both
// carry plain PointerCallbacks, so dropping does not depend on Button.
TEST_F(UiPointerTest, DropGoesToTheElementUnderTheReleaseWithTheDragSource) {
    RectTransform* source = Panel("Source", {-200, 0}, {100, 100});
    auto* sourceEvents = source->gameObject().AddComponent<PointerCallbacks>();
    RectTransform* target = Panel("Target", {200, 0}, {100, 100});
    auto* targetEvents = target->gameObject().AddComponent<PointerCallbacks>();
    GameObject* droppedFrom = nullptr;
    int drops = 0;
    targetEvents->onDrop.AddListener([&](const PointerEventData& e) {
        ++drops;
        // Keeps the source of the latest drop. It must be rewritten by each drop, since the last
        // check expects a null to replace the earlier source.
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
    // The bar covers x 200-600 on screen, so with the range 0 to 10 a value is (x - 200) / 40. The
    // tests below work out their pointer positions from this.
    UiSliderTest() {
        RectTransform* rt = Panel("Volume", {0, 0}, {400, 40});
        RectTransform* fill = Element("Fill", {}, {0, 0}, &rt->gameObject(), {0, 0}, {1, 1});
        slider = rt->gameObject().AddComponent<Slider>();
        slider->fillRect = fill;
        slider->SetRange(0, 10);
        // Added after SetRange, so that the list holds just the changes made by the tests
        // themselves.
        slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
        // The local variable hides the member of the same name, hence the explicit this.
        this->fill = fill;
    }
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    std::vector<float> values;
};

// The slider keeps following the drag after the pointer has left it, and the value is clamped to
// the range. Pressing at 300 gives (300 - 200) / 40 = 2.5, and 790 would give 14.75 but must read
// 10.
TEST_F(UiSliderTest, DraggedToItsEndReadsItsMaximum) {
    Press({300, 300});  // a quarter along
    EXPECT_NEAR(slider->value(), 2.5f, 1e-4f);
    MoveTo({550, 300});
    MoveTo({790, 310});  // past the end
    Release({790, 310});
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_FLOAT_EQ(values.back(), 10);
    // At the maximum the fill is as wide as the 400-unit bar; at the minimum, checked further
    // down, its width is zero.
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

    // The same point now counts from the right end: 1 - 0.295 = 0.705 of the range, which is 7.05
    // and rounds to 7.
    slider->direction = Slider::Direction::RightToLeft;
    Press({318, 300});
    Release({318, 300});
    EXPECT_FLOAT_EQ(slider->value(), 7);

    values.clear();
    // Clamped to the maximum of 10 like any other value, but without a report to the listeners.
    slider->SetValueWithoutNotify(20);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_TRUE(values.empty());
    slider->SetValue(-4);
    // The report carries the clamped 0, not the -4 that was passed in. The braces make a list
    // holding one zero, not an empty vector.
    EXPECT_EQ(values, std::vector<float>{0});
    slider->SetValue(0);  // no change, no report
    EXPECT_EQ(values.size(), 1u);
}

TEST_F(UiSliderTest, NotInteractableIgnoresThePointerButStillBlocksIt) {
    ColliderAtCentre();
    slider->SetValue(5);
    // Comes after SetValue, so the slider holds 5 when it is disabled. If it still followed the
    // pointer, the press would set 6.25 and the drag 9.75.
    slider->SetInteractable(false);
    Press({450, 300});  // over the slider and the collider behind it
    MoveTo({590, 300});
    Release({590, 300});
    EXPECT_FLOAT_EQ(slider->value(), 5);
    EXPECT_EQ(log, Log{});
}

// ---- routing only on change ----

// A layout group that counts how often it is laid out.
struct CountingGroup : ComponentOf<CountingGroup, LayoutGroup> {
    // Apply counts and places nothing, so children stay where the tests put them and the number of
    // layout passes can be read directly.
    int applied = 0;
    void Apply() override { ++applied; }
};

// Each case builds a small interface, rests the pointer at the centre and makes one change without
// any pointer input. The frame after the change must report the new hover, and the frame after
// that must add nothing. A new way to change the interface needs a case here.
TEST_F(UiPointerTest, UnderAStillPointerEveryKindOfChangeMovesTheHover) {
    using Change = std::function<void()>;
    struct Case {
        // Names the case in the trace, so a failure inside the loop tells which change was not
        // noticed.
        const char* what;
        // Builds what the pointer rests on under `root`; returns the change to make.
        std::function<Change(GameObject* root)> build;
        Log expected;  // what the frame after the change reports
    };
    // The name is the same in every case, so the expected logs read "Target enter" or "Target
    // exit" whatever was built. The build functions may use these helpers by reference since they
    // run within this test, but the changes they return must copy what they use, as the locals of
    // build are gone by then.
    auto target = [this](GameObject* root, Vec2 at, Vec2 size = {100, 100}) {
        return &MakeButton("Target", at, size, root)->gameObject();
    };
    // Takes the pointer but has no listener, so covering the target shows in the log just as the
    // target's exit.
    auto cover = [this](GameObject* root) {
        return &Panel("Cover", {0, 0}, {200, 200}, root)->gameObject();
    };
    auto rect = [](GameObject* go) { return go->GetComponent<RectTransform>(); };
    const std::vector<Case> cases = {
        {"slides under",
         [&](GameObject* root) -> Change {
             GameObject* go = target(root, {300, 0});
             return [=] { rect(go)->SetAnchoredPosition({0, 0}); };
         },
         {"Target enter"}},
        {"slides away",
         [&](GameObject* root) -> Change {
             GameObject* go = target(root, {0, 0});
             return [=] { rect(go)->SetAnchoredPosition({300, 0}); };
         },
         {"Target exit"}},
        {"grows",
         [&](GameObject* root) -> Change {
             // Covers x 475-525 at first; 300 wide about the same middle it covers x 350-650 and
             // so reaches the pointer at 400.
             GameObject* go = target(root, {100, 0}, {50, 50});
             return [=] { rect(go)->SetSizeDelta({300, 300}); };
         },
         {"Target enter"}},
        {"new pivot",
         [&](GameObject* root) -> Change {
             GameObject* go = target(root, {0, 0});
             // The pivot stays at x 400 and the rectangle shifts left around it: it starts at 400
             // - 1.5 * 100 = 250 and ends at 350, short of the pointer.
             return [=] { rect(go)->SetPivot({1.5f, 0.5f}); };
         },
         {"Target exit"}},
        {"new anchors",
         [&](GameObject* root) -> Change {
             GameObject* go = target(root, {0, 0});
             return [=] { rect(go)->SetAnchors({0, 0}, {0, 0}); };
         },
         {"Target exit"}},
        {"scaled",
         [&](GameObject* root) -> Change {
             // Scaling by 5 about the middle at x 500 turns the 50 units into 250, from 375 to
             // 625.
             GameObject* go = target(root, {100, 0}, {50, 50});
             return [=] { go->transform().SetLocalScale({5, 5, 1}); };
         },
         {"Target enter"}},
        {"shown",
         [&](GameObject* root) -> Change {
             GameObject* go = target(root, {0, 0});
             go->SetActive(false);
             return [=] { go->SetActive(true); };
         },
         {"Target enter"}},
        {"covered",
         [&](GameObject* root) -> Change {
             target(root, {0, 0});
             GameObject* c = cover(root);
             c->SetActive(false);
             return [=] { c->SetActive(true); };
         },
         {"Target exit"}},
        {"uncovered by a destroy",
         [&](GameObject* root) -> Change {
             target(root, {0, 0});
             GameObject* c = cover(root);
             return [this, c] { world.Destroy(c); };
         },
         {"Target enter"}},
        {"drawn on top",
         [&](GameObject* root) -> Change {
             GameObject* go = target(root, {0, 0});
             cover(root);
             return [=] { go->transform().SetAsLastSibling(); };
         },
         {"Target enter"}},
        {"moved into the canvas",
         [&](GameObject* root) -> Change {
             // Box stands outside the canvas, so the target takes no pointer until it comes back.
             // Passing false keeps its local placement, which puts it at the centre again. The
             // change also destroys Box, because the loop cleans up only what lies under root.
             GameObject* box = world.CreateObject("Box");
             GameObject* go = target(root, {0, 0});
             go->transform().SetParent(&box->transform(), false);
             return [=, this] {
                 go->transform().SetParent(&root->transform(), false);
                 world.Destroy(box);
             };
         },
         {"Target enter"}},
        {"stops taking the pointer",
         [&](GameObject* root) -> Change {
             GameObject* go = target(root, {0, 0});
             return [=] { go->GetComponent<Image>()->SetRaycastTarget(false); };
         },
         {"Target exit"}},
        {"image switched off",
         [&](GameObject* root) -> Change {
             GameObject* go = target(root, {0, 0});
             return [=] { go->GetComponent<Image>()->SetEnabled(false); };
         },
         {"Target exit"}},
        {"image added",
         [&](GameObject* root) -> Change {
             GameObject* go = target(root, {0, 0});
             go->GetComponent<Image>()->SetRaycastTarget(false);
             // The first image still refuses the pointer, so it must be the second one on the same
             // object that makes the target hit.
             return [=] { go->AddComponent<Image>(); };
         },
         {"Target enter"}},
        {"its group stops blocking",
         [&](GameObject* root) -> Change {
             GameObject* go = target(root, {0, 0});
             auto* group = go->AddComponent<CanvasGroup>();
             return [=] { group->SetBlocksRaycasts(false); };
         },
         {"Target exit"}},
        // Elements that take no pointer themselves: moving them counts when something below
        // them does take it, or once they have become able to.
        {"its plain parent carries it under",
         [&](GameObject* root) -> Change {
             RectTransform* holder = Element("Holder", {300, 0}, {100, 100}, root);
             target(&holder->gameObject(), {0, 0});
             return [=] { holder->SetAnchoredPosition({0, 0}); };
         },
         {"Target enter"}},
        {"gains an image and slides under",
         [&](GameObject* root) -> Change {
             GameObject* go = target(root, {300, 0});
             go->GetComponent<Image>()->SetRaycastTarget(false);
             // The order matters: the element can take the pointer again before it moves, so the
             // move must count even though the same move would not have counted a moment earlier.
             return [=] {
                 go->GetComponent<Image>()->SetRaycastTarget(true);
                 go->transform().SetLocalPosition({0, 0, 0});
             };
         },
         {"Target enter"}},
        {"its group blocks again and slides under",
         [&](GameObject* root) -> Change {
             GameObject* go = target(root, {300, 0});
             auto* group = go->AddComponent<CanvasGroup>();
             group->SetBlocksRaycasts(false);
             return [=] {
                 group->SetBlocksRaycasts(true);
                 rect(go)->SetAnchoredPosition({0, 0});
             };
         },
         {"Target enter"}},
        {"a sibling the layout places grows",
         [&](GameObject* root) -> Change {
             RectTransform* row = Element("Row", {0, 0}, {400, 100}, root);  // x 200-600
             auto* layout = row->gameObject().AddComponent<HorizontalLayoutGroup>();
             // Children keep their own widths, so the target starts at x 210-310, right after the
             // 10-unit spacer, and the pointer at 400 misses it.
             layout->childControlWidth = false;
             RectTransform* spacer = Element("Spacer", {0, 0}, {10, 100}, &row->gameObject());
             target(&row->gameObject(), {0, 0}, {100, 100});
             return [=] { spacer->SetSizeDelta({150, 100}); };  // pushes it to x 350-450
         },
         {"Target enter"}},
        {"the screen grows",
         [&](GameObject* root) -> Change {
             // Anchored at the lower left, short of the centre at 800x600; at 1000x750 the
             // canvas scales by 1.25 and the element reaches it.
             GameObject* go = target(root, {0, 0});
             rect(go)->SetAnchors({0, 0}, {0, 0});
             // Covers 290-390 by 190-290 at first. Scaled by 1.25 it covers 362.5-487.5 by
             // 237.5-362.5, which takes in the pointer still resting at {400, 300}.
             rect(go)->SetAnchoredPosition({340, 240});
             return [this] { world.SetScreenSize(1000, 750); };
         },
         {"Target enter"}},
    };
    // While this is set, a still frame whose routing is skipped is checked against what the
    // pointer would hit, and a difference adds to missedChanges(). The flag is static, so it is
    // switched off again below to keep it from reaching other tests.
    UiSystem::checkSkippedRoutes = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* root = Element("Case", {0, 0}, {0, 0}, nullptr, {0, 0}, {1, 1});
        Change change = c.build(&root->gameObject());
        MoveTo(centre);
        Frame();  // a still pointer over an unchanged interface
        // Drops what resting the pointer reported, such as the enter of a target that starts at
        // the centre, so the log holds only the effect of the change.
        log.clear();
        change();
        Frame();
        EXPECT_EQ(log, c.expected);
        Frame();
        EXPECT_EQ(log, c.expected) << "nothing more happens on the next still frame";
        world.Destroy(&root->gameObject());
        // Undoes the case that resizes the screen; the positions of the others are worked out for
        // 800x600.
        world.SetScreenSize(800, 600);
        // Takes the pointer away and runs a frame, so the next case starts with nothing hovered,
        // and what this frame reports is cleared after it.
        MoveTo({1, 1});
        log.clear();
    }
    UiSystem::checkSkippedRoutes = false;
    EXPECT_EQ(ui().missedChanges(), 0);
}

// The click handler shows the cover after the pointer has already been routed for that frame. The
// next frame brings no input, yet it must route again and report the exit.
TEST_F(UiPointerTest, WhatAHandlerChangesCountsForTheNextStillFrame) {
    Button* button = MakeButton("Button", {0, 0}, {100, 100});
    RectTransform* cover = Panel("Cover", {0, 0}, {200, 200});
    cover->gameObject().SetActive(false);
    button->onClick.AddListener([cover] { cover->gameObject().SetActive(true); });
    UiSystem::checkSkippedRoutes = true;
    Click(centre);
    Frame();  // the pointer rests where it clicked
    UiSystem::checkSkippedRoutes = false;
    EXPECT_EQ(log,
              (Log{"Button enter", "Button down", "Button up", "Button click", "Button exit"}));
    EXPECT_EQ(ui().missedChanges(), 0);
}

TEST_F(UiPointerTest, AStillPointerOverAnUnchangedInterfaceLaysNothingOutAgain) {
    RectTransform* bar = Element("Bar", {0, 0}, {400, 100});
    auto* group = bar->gameObject().AddComponent<CountingGroup>();
    MakeButton("Button", {0, 0}, {50, 50}, &bar->gameObject());
    MoveTo(centre);
    Frame();
    int before = group->applied;
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(group->applied, before);
    // One pixel to the side is still on the button, so this costs one layout pass and reports no
    // new enter.
    MoveTo(centre + Vec2{1, 0});  // the pointer moved
    EXPECT_EQ(group->applied, before + 1);
    bar->SetSizeDelta({500, 100});  // the layout changed
    Frame();
    EXPECT_EQ(group->applied, before + 2);
    Frame();
    EXPECT_EQ(group->applied, before + 2);
    EXPECT_EQ(log, (Log{"Button enter"}));
}

// The version stands for changes that may alter what the pointer hits. Resizing an element counts
// if it has children, if its parent lays it out or if it reaches the pointer; a free leaf
// elsewhere does not count.
TEST_F(UiPointerTest, ABarFillingAwayFromThePointerLeavesTheRoutingAlone) {
    RectTransform* track = Element("Track", {0, -200}, {300, 20});
    RectTransform* fill = Panel("Fill", {0, 0}, {0, 0}, &track->gameObject());
    fill->SetAnchors({0, 0}, {0.2f, 1});
    RectTransform* row = Element("Row", {0, 200}, {300, 20});
    row->gameObject().AddComponent<CountingGroup>();
    RectTransform* cell = Panel("Cell", {0, 0}, {20, 20}, &row->gameObject());
    MakeButton("Button", {0, 0}, {50, 50});
    MoveTo(centre);
    uint64_t version = world.interfaceVersion();
    fill->SetAnchors({0, 0}, {0.6f, 1});  // a leaf, not laid out, away from the pointer
    EXPECT_EQ(world.interfaceVersion(), version);
    cell->SetSizeDelta({40, 20});  // a leaf its parent lays out
    EXPECT_GT(world.interfaceVersion(), version);
    version = world.interfaceVersion();
    track->SetSizeDelta({320, 20});  // it has a child
    EXPECT_GT(world.interfaceVersion(), version);
    version = world.interfaceVersion();
    fill->SetAnchors({0, 0}, {1, 1});
    // The anchors give the fill the track's height of 20 and this adds 500. It now reaches 260
    // units from its middle, and the pointer is 200 away.
    fill->SetSizeDelta({0, 500});  // now reaching the pointer
    EXPECT_GT(world.interfaceVersion(), version);
}

// Bars under a group that takes no pointer (hit-point bars over the creeps) move every frame,
// over the pointer too; that changes nothing the pointer hits, so it is not counted and the
// routing rests. A button among them still counts.
TEST_F(UiPointerTest, ElementsFreeOfThePointerMoveWithoutCountingAsChanges) {
    RectTransform* overlay = Element("Overlay", {0, 0}, {800, 600});
    overlay->gameObject().AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    std::vector<RectTransform*> bars;
    for (int i = 0; i < 5; ++i) {
        RectTransform* bar = Panel("Bar" + std::to_string(i), {-300, float(i) * 30}, {60, 8},
                                   &overlay->gameObject());
        // Gives each bar a child, so the bars are not skipped as mere leaves; they go uncounted
        // because nothing in their group takes the pointer.
        Panel("Fill", {0, 0}, {30, 8}, &bar->gameObject());
        bars.push_back(bar);
    }
    MakeButton("Button", {300, 0}, {50, 50});
    UiSystem::checkSkippedRoutes = true;
    MoveTo(centre);
    const uint64_t version = world.interfaceVersion();
    for (int f = 0; f < 30; ++f) {  // the bars sweep across the pointer
        for (RectTransform* bar : bars) {
            // Thirty steps of 20 carry a bar from -300 to 300. The first one lies at the pointer's
            // height and crosses it midway, at offset 0.
            bar->SetAnchoredPosition(bar->anchoredPosition() + Vec2{20, 0});
            bar->SetSizeDelta({60.f + float(f), 8});
        }
        Frame();
    }
    EXPECT_EQ(world.interfaceVersion(), version);
    RectTransform* button = world.Find("Button")->GetComponent<RectTransform>();
    button->SetAnchoredPosition({0, 0});  // the button slides under the pointer
    Frame();
    UiSystem::checkSkippedRoutes = false;
    EXPECT_GT(world.interfaceVersion(), version);
    EXPECT_EQ(log, (Log{"Button enter"}));
    EXPECT_EQ(ui().missedChanges(), 0);
}

// Shows that the check can fail, which gives the zero counts expected in the tests above their
// meaning.
TEST_F(UiPointerTest, TheCheckCatchesAFieldWrittenBehindTheInterfacesBack) {
    Button* b = MakeButton("Target", {0, 0}, {100, 100});
    UiSystem::checkSkippedRoutes = true;
    MoveTo(centre);
    Frame();
    b->gameObject().GetComponent<Image>()->raycastTarget = false;  // no setter: no signal
    Frame();
    UiSystem::checkSkippedRoutes = false;
    EXPECT_EQ(ui().missedChanges(), 1);
}

}  // namespace
}  // namespace engine
