#pragma once
// A world with one canvas and helpers to build interface elements and drive the pointer.
#include <gtest/gtest.h>

#include <string>

#include "platform/gameobject.h"
#include "platform/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

namespace engine::testing {

inline void ExpectRect(const Rect& r, float x, float y, float w, float h, float eps = 1e-3f) {
    EXPECT_NEAR(r.x, x, eps);
    EXPECT_NEAR(r.y, y, eps);
    EXPECT_NEAR(r.width, w, eps);
    EXPECT_NEAR(r.height, h, eps);
}

class UiWorld : public ::testing::Test {
protected:
    explicit UiWorld(WorldOptions options = {}) : world(std::move(options)) {
        world.SetScreenSize(800, 600);
        canvasObject = world.CreateObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = canvasObject->AddComponent<Canvas>();
        canvas->referenceResolution = {800, 600};
    }

    // An element under `parent` (the canvas when null) at `position` from the anchors.
    RectTransform* Element(std::string name, Vec2 position, Vec2 size, GameObject* parent = nullptr,
                           Vec2 anchorMin = {0.5f, 0.5f}, Vec2 anchorMax = {0.5f, 0.5f}) {
        GameObject* go =
            world.CreateObject(std::move(name), &(parent ? parent : canvasObject)->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(position);
        return rt;
    }
    // An element that takes the pointer (it has an image).
    RectTransform* Panel(std::string name, Vec2 position, Vec2 size, GameObject* parent = nullptr) {
        RectTransform* rt = Element(std::move(name), position, size, parent);
        rt->gameObject().AddComponent<Image>();
        return rt;
    }

    // ---- the pointer, through the input path ----
    void MoveTo(Vec2 p) {
        world.input().PushMouseMove(p);
        Frame();
    }
    void Press(Vec2 p) {
        world.input().PushMouseMove(p);
        world.input().PushMouseButton(0, true);
        Frame();
    }
    void Release(Vec2 p) {
        world.input().PushMouseMove(p);
        world.input().PushMouseButton(0, false);
        Frame();
    }
    void Click(Vec2 p) {
        Press(p);
        Release(p);
    }
    void Frame(float seconds = 1.f / 60) { world.Frame(seconds); }

    World world;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace engine::testing
