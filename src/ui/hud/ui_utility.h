#pragma once
// UI: helpers shared by the battle interface: number formatting, text colours, cloning
// interface objects in place, rectangle corners, pointer tests and real-time fades (which run
// while the game is paused).
#include <array>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/tween/tween.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class World;
}  // namespace engine

namespace game {

class UI {
public:
    UI() = delete;

    // ---- screen ----
    // Interface reference width over the screen width.
    static float GetScaleFactor(engine::World& world);
    // The pointer is over an interface element (an id below 0 with touches: the first touch).
    static bool IsCursorOnUI(engine::World& world, int inputID = -1);
    // Screen position of a corner: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
    static engine::Vec2 GetCorner(const engine::RectTransform& rectT, int corner);
    // The pivot of a corner index (0 -> (0,0), 1 -> (0,1), 2 -> (1,1), 3 -> (1,0)).
    static engine::Vec2 CornerPivot(int corner);

    // ---- objects ----
    // A copy of an interface object under the same parent, named `name` (the source's name
    // when empty), at the source's local position + offset, with the source's scale.
    static engine::GameObject* Clone(engine::GameObject& srcObj, const std::string& name = "",
                                     engine::Vec3 posOffset = {});
    // Index of the element whose root object is uiObj, 0 when none. Elements expose `thisObj`.
    template <class Item>
    static int GetItemIndex(const engine::GameObject* uiObj, const std::vector<Item>& list) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].thisObj.Get() == uiObj) return int(i);
        return 0;
    }

    // ---- text ----
    // Below 1000 as it is; otherwise thousands, a comma and the last three digits.
    static std::string IntToString(int val);
    static std::string GetColor1String() { return "<color=#ff9600ff>"; }
    static std::string GetColor2String() { return "<color=#ffC864ff>"; }
    static std::string GetColor3String() { return "<color=#ffe1afff>"; }
    static std::string GetColor4String() { return "<color=#ff3232ff>"; }
    static std::string TextWColor1(const std::string& t) { return GetColor1String() + t + kEnd; }
    static std::string TextWColor2(const std::string& t) { return GetColor2String() + t + kEnd; }
    static std::string TextWColor3(const std::string& t) { return GetColor3String() + t + kEnd; }
    static std::string TextWColor4(const std::string& t) { return GetColor4String() + t + kEnd; }
    static std::string HighlightText(const std::string& t) { return "<B><I>" + t + "</I></B>"; }
    static std::string HighlightTextColor1(const std::string& t) {
        return HighlightText(TextWColor1(t));
    }
    static std::string HighlightTextColor2(const std::string& t) {
        return HighlightText(TextWColor2(t));
    }
    static std::string HighlightTextColor3(const std::string& t) {
        return HighlightText(TextWColor3(t));
    }
    static std::string HighlightTextColor4(const std::string& t) {
        return HighlightText(TextWColor4(t));
    }
    // Numbers on the interface: no decimals ("f0"), timers with one ("f1").
    static std::string F0(float v);
    static std::string F1(float v);

    // ---- fades (linear, real time) ----
    // 0 -> 1, activating obj first.
    static engine::Tween FadeIn(engine::CanvasGroup& group, float duration,
                                engine::GameObject* obj = nullptr);
    // 1 -> 0, deactivating obj at the end.
    static engine::Tween FadeOut(engine::CanvasGroup& group, float duration,
                                 engine::GameObject* obj = nullptr);
    static engine::Tween Fade(engine::CanvasGroup& group, float duration, float start, float end);
    // A routine wait that ignores the game time scale.
    static engine::WaitAwaiter WaitForRealSeconds(float time) {
        return engine::WaitRealSeconds(time);
    }

private:
    static constexpr const char* kEnd = "</color>";
};

}  // namespace game
