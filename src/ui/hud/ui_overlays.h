#pragma once
// Overlays that follow world positions on the screen-space HUD canvas: hit-point and shield
// bars over units, floating texts that rise and fade, construction progress bars under towers
// and the drag-and-drop status label. Items are prepared up front, reused when free and
// cloned only when none is free; an item never outlives its unit's reference (a destroyed or
// pooled unit frees its item in the next frame).
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Label;
class RectTransform;
class Slider;
}  // namespace engine

namespace game {

class Unit;
class UnitTower;

// Places an element at the screen position of a world point, moved by `offset` interface
// units; false when there is no camera or the point is behind it.
bool PlaceAtWorldPoint(engine::RectTransform& rectT, engine::Vec3 worldPos,
                       engine::Vec2 offset = {});

struct UIHPOverlayItem {
    engine::Ref<Unit> unit;
    engine::Ref<engine::Slider> slider;    // hit points
    engine::Ref<engine::Slider> sliderSH;  // shield
    engine::Ref<engine::GameObject> thisObj;
    engine::Ref<engine::RectTransform> rectT;
    engine::Ref<engine::CanvasGroup> canvasG;
};

class UIOverlayHP : public engine::ComponentOf<UIOverlayHP> {
public:
    static constexpr int kPrepared = 30;
    UIOverlayHP();

    void AddUnit(Unit* unit);
    const std::vector<UIHPOverlayItem>& Items() const { return overlayItemList; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<engine::GameObject> rootOverlayItem;  // the template item
    bool alwaysShow = false;  // bars also at full health (when no input coordinator says)

private:
    UIHPOverlayItem MakeItem(engine::GameObject* obj) const;
    void UpdateItem(UIHPOverlayItem& item, bool always);
    std::vector<UIHPOverlayItem> overlayItemList;
};

struct UITextOverlayItem {
    engine::Vec3 targetPos;  // world point
    float duration = 0;      // seconds left
    engine::Ref<engine::Label> label;
    engine::Ref<engine::GameObject> thisObj;
    engine::Ref<engine::RectTransform> rectT;
    engine::Ref<engine::CanvasGroup> canvasG;
};

// How the overlay shows the texts of one kind (as the hub names it): for how long, in which
// words when the program's own word ("missed") should read in the player's language, and with
// how many decimals a number ("3.75", "+12.5") is written.
struct TextOverlayKind {
    std::string kind;
    float duration = 0.5f;    // seconds the text is shown, the last 0.25 s fading
    std::string localizeKey;  // key in the "localize" text table; empty: the text as raised
    int decimals = -1;        // places a number keeps, rounded; -1: the number as raised

    void Fields(engine::FieldVisitor& v);
};

class UIOverlayText : public engine::ComponentOf<UIOverlayText> {
public:
    static constexpr int kPrepared = 30;
    static constexpr float kDuration = 0.5f;   // seconds a text of no listed kind is shown
    static constexpr float kFade = 0.25f;      // the last seconds of a text fade it out
    static constexpr float kRiseSpeed = 0.4f;  // world units per second
    UIOverlayText();

    void Show(const std::string& msg, engine::Vec3 pos, const std::string& kind = {});
    const std::vector<UITextOverlayItem>& Items() const { return overlayItemList; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<engine::GameObject> rootOverlayItem;
    bool showText = true;  // floating texts on (when no input coordinator says)
    // Kinds shown otherwise than for kDuration in the raised words; none listed by default.
    std::vector<TextOverlayKind> kinds;

private:
    UITextOverlayItem MakeItem(engine::GameObject* obj) const;
    const TextOverlayKind* KindOf(const std::string& kind) const;
    std::vector<UITextOverlayItem> overlayItemList;
    bool prepared_ = false;
};

struct UIConstructOverlayItem {
    engine::Ref<Unit> tower;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::GameObject> thisObj;
    engine::Ref<engine::RectTransform> rectT;
};

class UIOverlayConstruct : public engine::ComponentOf<UIOverlayConstruct> {
public:
    static constexpr float kBelow = 20;  // interface units under the tower
    UIOverlayConstruct();

    void _AddTower(UnitTower* tower);
    void AddTowerUnit(Unit* tower);
    const std::vector<UIConstructOverlayItem>& Items() const { return overlayItemList; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<engine::GameObject> rootOverlayItem;

private:
    UIConstructOverlayItem MakeItem(engine::GameObject* obj) const;
    std::vector<UIConstructOverlayItem> overlayItemList;
};

class UIDnDStatusOverlay : public engine::ComponentOf<UIDnDStatusOverlay> {
public:
    static constexpr float kAbove = 50;  // interface units over the dragged tower
    UIDnDStatusOverlay();

    void Start() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<engine::Label> dndLabel;
    engine::Ref<engine::GameObject> dndLabelObj;
    engine::Ref<engine::RectTransform> dndLabelRectT;

private:
    bool used_ = false;  // drag-and-drop build mode
};

}  // namespace game
