#pragma once
// FirstBattleGuide: the guided first battle of a new profile. Its steps come from data; each is
// a hint (a text key), what the hint points at, and the player's move that ends it, heard on the
// battle's event hub or seen as a screen being shown. A hint box shows the step's text and
// markers over what it points at (one marker for a press, two and a travelling dot for a drag);
// Skip ends the guide at once. Once the last step is done or the guide is skipped, the profile
// keeps it as done and the guide never shows again. Off unless its data turns it on.
//
// What a step points at ("point", and "pointTo" for the end of a drag):
//   "ui:<screen id>:<child name>"  a part of a shown screen ("ui:Screens/MainPanel:Edit")
//   "benchTower"                   the first bench slot holding a tower
//   "freePedestal"                 the innermost free pedestal in view
//   "mergeFrom", "mergeTo"         two equal towers that merge (bench or pedestals)
//   "object:<name>"                a scene object by name (over it, or at the edge it lies beyond)
// When it is not there (its screen is hidden, the bench is empty), the hint of the step named
// by "back" shows instead: the one that leads there.
//
// The move that ends a step ("until"): "Shown:<screen id>", "TowerBought", "TowerPlaced",
// "TowerMerged", "NewWave", or "Seconds:<n>" (the step has been shown that long). A step with
// anyTime ends whenever its move comes, with every step before it.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class Label;
class RectTransform;
class UiFrame;
}  // namespace engine

namespace game {

struct GuideStep {
    std::string id;
    std::string text;     // key in the "localize" text table
    std::string point;    // what the hint points at (see above); empty: nothing
    std::string pointTo;  // where the drag it asks for ends; empty: a press
    std::string back;     // the step shown while `point` is not there
    std::string until;    // the move that ends the step
    bool anyTime = false;
    int buyKind = -1;  // template id every purchase gives during the step (-1: drawn as usual)

    void Fields(engine::FieldVisitor& v);
};

class FirstBattleGuide : public engine::ComponentOf<FirstBattleGuide> {
public:
    FirstBattleGuide() { SetTicks(engine::kTickUpdate); }

    static inline engine::Ref<FirstBattleGuide> instance;

    // ---- data ----
    bool showGuide = false;  // the data turns the guide on
    std::vector<GuideStep> steps;
    engine::Ref<engine::GameObject> hintBox;
    engine::Ref<engine::Label> hintLabel, stepLabel;
    engine::Ref<engine::Button> skipBtn;
    engine::Ref<engine::RectTransform> markerFrom, markerTo, trail, highlight;
    float markerBob = 10;  // pixels the markers move up and down
    // Interface units the highlight around a pointed interface part breathes outward, its
    // opacity pulsing with it, so the part reads as "press me"; 0: a steady highlight.
    float highlightPulse = 0;

    // ---- state, for the bot and the battle records ----
    bool running() const { return running_; }
    // The step whose hint shows now (after falling back), or nullptr.
    const GuideStep* shownStep() const;
    // Where the shown hint points: the press, or a drag's start and end. False when nothing.
    bool PointFrom(engine::Vec2& out) const { return Where(shownPoint(), out); }
    bool PointTo(engine::Vec2& out) const;
    // Ids of the steps done, in order, since the guide started this run.
    const std::vector<std::string>& stepsDone() const { return done_; }
    bool skipped() const { return skipped_; }

    void Skip();

    // ---- component ----
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Begin();
    void Finish(bool skipped);
    void OnMove(const std::string& move);
    void EnterStep(size_t index);
    int StepIndex(const std::string& id) const;
    size_t ShownIndex() const;
    const std::string& shownPoint() const;
    bool Where(const std::string& target, engine::Vec2& out) const;
    bool UiPoint(const std::string& target, engine::Vec2& out,
                 engine::RectTransform** rect = nullptr) const;
    bool WorldPoint(engine::Vec3 world, engine::Vec2& out) const;
    bool EdgePoint(engine::Vec3 world, engine::Vec2& out) const;
    void Show();
    void PlaceMarker(engine::RectTransform* marker, bool on, engine::Vec2 at, float bob);
    float CanvasScale() const;
    void ApplyBuyKind() const;

    bool running_ = false, skipped_ = false;
    size_t current_ = 0;
    double stepStart_ = 0;  // unscaled time the current step began
    std::vector<std::string> done_;
    engine::Ref<engine::UiFrame> frame_;
    uint64_t shownListener_ = 0;
};

void RegisterGuideComponents(engine::ComponentRegistry& registry);

}  // namespace game
