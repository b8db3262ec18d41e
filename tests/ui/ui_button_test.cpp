// The button element: its parts found by their names, the warning without a root, and the
// pointer callbacks with the root object and pointer id (a drop is the "up").
#include "ui/input/ui_button.h"

#include <gtest/gtest.h>

#include "platform/gameobject.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

namespace game {
namespace {

// Fixture with one world holding a single canvas, under which each test builds its elements. Input
// pushed to the world is followed by a Frame() before the test looks at the result, so every
// pointer step is handled on its own.
class UIButtonTest : public ::testing::Test {
protected:
    UIButtonTest() {
        world.SetScreenSize(800, 600);
        canvas = world.CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>()->Stretch();
        canvas->AddComponent<engine::Canvas>();
    }
    // An element named `name` at `pos` with the given child parts.
    engine::GameObject* Element(const std::string& name, engine::Vec2 pos,
                                std::vector<std::string> parts) {
        // Parenting to the canvas comes first, so the rect that is added next is laid out inside
        // it.
        engine::GameObject* root = world.CreateObject(name, &canvas->transform());
        auto* rt = root->AddComponent<engine::RectTransform>();
        rt->sizeDelta = {100, 50};
        rt->SetAnchoredPosition(pos);
        root->AddComponent<engine::Image>();
        root->AddComponent<engine::Button>();
        // Children are created in the order of `parts`, so a part's index in the list is also its
        // child index under the root.
        for (const std::string& part : parts) {
            engine::GameObject* c = world.CreateObject(part, &root->transform());
            c->AddComponent<engine::RectTransform>();
            // A prefix test: "Text", "TextAlt" and "TextAlt2" become labels, while every other
            // name, such as "ImageAlt" or "Highlight", becomes an image. Raycasts are off on all
            // parts so that the pointer meets the root's own image and not a part lying over it.
            if (part.rfind("Text", 0) == 0)
                c->AddComponent<engine::Label>()->raycastTarget = false;
            else
                c->AddComponent<engine::Image>()->raycastTarget = false;
        }
        return root;
    }
    void Frame() { world.Frame(1.f / 60); }
    engine::Vec2 Center(engine::GameObject* o) {
        return o->GetComponent<engine::RectTransform>()->ScreenRect().center();
    }

    engine::World world;
    // Created in and owned by the world; this is only a pointer to it.
    engine::GameObject* canvas = nullptr;
};

TEST_F(UIButtonTest, FindsItsPartsAmongItsChildrenByName) {
    engine::GameObject* root = Element(
        "B", {},
        {"Image", "Text", "TextAlt", "TextAlt2", "ImageAlt", "Hovered", "Disabled", "Highlight"});
    // A grandchild of the same name is not a part.
    engine::GameObject* deep =
        world.CreateObject("Highlight", &root->transform().GetChild(0)->gameObject().transform());
    // It sits below child 0, ahead of the real "Highlight" at child 7, and has an image too. A
    // search through all descendants could therefore pick it up, and the imgHighlight check below
    // would fail.
    deep->AddComponent<engine::Image>();
    UIButton b;
    // The root has to be set before Init(), which starts its search for the parts from it.
    b.rootObj = root;
    ASSERT_TRUE(b.Init());
    EXPECT_EQ(b.button.Get(), root->GetComponent<engine::Button>());
    EXPECT_NE(b.canvasG, nullptr) << "a fader is added when there is none";
    EXPECT_EQ(b.rootT, &root->transform());
    auto child = [&](int i) { return &root->transform().GetChild(i)->gameObject(); };
    EXPECT_EQ(&b.imgMain->gameObject(), child(0));
    EXPECT_EQ(&b.lbMain->gameObject(), child(1));
    EXPECT_EQ(&b.lbAlt->gameObject(), child(2));
    EXPECT_EQ(&b.lbAlt2->gameObject(), child(3));
    EXPECT_EQ(&b.imgAlt->gameObject(), child(4));
    EXPECT_EQ(&b.imgHovered->gameObject(), child(5));
    EXPECT_EQ(&b.imgDisabled->gameObject(), child(6));
    EXPECT_EQ(&b.imgHighlight->gameObject(), child(7));
    // Parts that are missing stay empty.
    UIButton bare;
    bare.rootObj = Element("Bare", {200, 0}, {"Text"});
    ASSERT_TRUE(bare.Init());
    EXPECT_EQ(bare.imgMain, nullptr);
    EXPECT_EQ(bare.imgHighlight, nullptr);
    bare.SetHighlight(true);  // nothing to show, nothing breaks
}

TEST_F(UIButtonTest, WithoutARootItWarnsAndIsNotSetUp) {
    // The capture must be in place before Init() runs, or the warning would be missed.
    engine::LogCapture logs;
    UIButton b;
    EXPECT_FALSE(b.Init());
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning, "Unassgined rootObj"), 1);
}

TEST_F(UIButtonTest, CallbacksGetTheRootAndThePointerAndADropIsTheUp) {
    UIButton a, b;
    a.rootObj = Element("A", {-150, 0}, {"Text"});
    b.rootObj = Element("B", {150, 0}, {"Text"});
    ASSERT_TRUE(a.Init() && b.Init());
    std::vector<std::string> calls;
    auto name = [](engine::GameObject* o) { return o ? o->name() : "null"; };
    // Both elements write to the same list, so the order of calls between A and B is checked as
    // well.
    for (UIButton* e : {&a, &b})
        e->SetCallback([&](engine::GameObject* o) { calls.push_back("enter " + name(o)); },
                       [&](engine::GameObject* o) { calls.push_back("exit " + name(o)); },
                       [&](engine::GameObject* o, int id) {
                           calls.push_back("down " + name(o) + " " + std::to_string(id));
                       },
                       [&](engine::GameObject* o, int id) {
                           calls.push_back("up " + name(o) + " " + std::to_string(id));
                       });
    engine::Input& in = world.input();
    in.PushMouseMove(Center(a.rootObj.Get()));
    Frame();
    in.PushMouseButton(0, true);
    Frame();
    in.PushMouseButton(0, false);  // a release in place: pointer up calls nothing
    Frame();
    in.PushMouseButton(0, true);
    Frame();
    // The centres are 300 apart and each element is 100 wide, so a step is 60. The first step is
    // already past A's edge at 50, the fourth is still 60 short of B's centre, and only the fifth
    // lands on B.
    for (int i = 1; i <= 5; ++i) {
        in.PushMouseMove(Center(a.rootObj.Get()) +
                         (Center(b.rootObj.Get()) - Center(a.rootObj.Get())) * (float(i) / 5));
        Frame();
    }
    in.PushMouseButton(0, false);  // dropped onto B
    Frame();
    // The first release leaves no entry between the two "down" calls. The final "up" names B,
    // where the drop landed, although the press began on A.
    EXPECT_EQ(calls, (std::vector<std::string>{"enter A", "down A -1", "down A -1", "exit A",
                                               "enter B", "up B -1"}));
    // The vector holds copies of the buttons, so the match goes by root object.
    EXPECT_EQ(UIButton::IndexOf(b.rootObj.Get(), std::vector<UIButton>{a, b}), 1);
    // The canvas is the root of neither button; a miss gives the same 0 as a match on the first
    // entry.
    EXPECT_EQ(UIButton::IndexOf(canvas, std::vector<UIButton>{a, b}), 0) << "not found: 0";
}

}  // namespace
}  // namespace game
