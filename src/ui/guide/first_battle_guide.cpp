/*
 * Walks the player through the steps list and draws the hint of the step on hand. Start calls
 * Begin if the guide is due; Begin turns battle events and shown screens into move strings for
 * OnMove, which matches them with the steps' until and moves current_ on through EnterStep, up to
 * Finish, which marks the profile. Update feeds timed steps into the same OnMove and then calls
 * Show. Show draws the step picked by ShownIndex, which may differ from current_, and Where turns
 * target strings into screen pixels. Progress follows current_, not the hint shown.
 */
#include "ui/guide/first_battle_guide.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "battle/kestrom.h"
#include "building/pedestal_turret.h"
#include "building/tower_manager.h"
#include "platform/camera.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_find.h"
#include "platform/ui/ui_frame.h"
#include "platform/ui/ui_screen.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"
#include "profile/data_create_player.h"
#include "runtime/r.h"
#include "ui/hud/hud_seams.h"
#include "ui/turret_page.h"
#include "ui/ui_turret_item.h"
#include "units/tower_links.h"
#include "units/unit_tower.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kAbovePedestal = 1.6f;  // world units above a pedestal (or object) to point at
constexpr float kMarkerLift = 46;       // pixels from a target's centre up to its marker
constexpr float kHighlightPad = 10;     // pixels around a highlighted interface part
constexpr double kTrailSeconds = 1.2;   // one trip of the dot along a drag
constexpr float kEdgeInset = 8;         // pixels from the edge for a target beyond it

// What a merge compares: two towers match when both template id and level are equal. The default
// of -1 stands for no tower, and two such values also compare equal, so rule out empty ones before
// matching.
struct Held {
    int prefabID = -1;
    int level = -1;
    bool operator==(const Held&) const = default;
};

// Levels count from 0, so with three levels a tower at level 1 passes (2 < 3) and one at level 2
// does not. An empty Held fails here too.
bool CanMergeOnce(const Held& h) {
    TowerManager* m = TowerManager::GetInstance();
    UnitTower* tmpl = m && h.prefabID >= 0 ? m->GetBuildable(h.prefabID) : nullptr;
    return tmpl && h.level + 1 < tmpl->LevelCount();
}

Held OnSlot(const UITurretItem* slot) {
    if (!slot || slot->GetTurretItemType() != TurretItemType::ExistItem) return {};
    return {slot->GetUnitTowerData().unitId, slot->GetUnitTowerData().unitLevel};
}

// A pedestal's tower that can take a merge now.
Held OnPedestal(const PedestalTurret* pedestal) {
    UnitTower* t = pedestal ? pedestal->TowerOnNode() : nullptr;
    // A tower that cannot be merged at this moment counts as an empty place, so no hint points at
    // it.
    if (!t || t->IsPreview() || t->IsRemoved() || t->InConstruction()) return {};
    return {t->prefabID, t->level};
}

// The bench shown now, or nullptr.
TurretPage* ShownBench(engine::World& world) {
    for (TurretPage* page : world.FindObjectsOfType<TurretPage>()) {
        if (!page->gameObject().activeInHierarchy()) continue;
        auto* screen = page->gameObject().GetComponentInParent<engine::UiScreen>();
        // A page with no UiScreen above it counts as shown once it is active.
        if (!screen || screen->isVisible()) return page;
    }
    return nullptr;
}

Vec2 SlotCenter(const UITurretItem& slot) {
    auto* rect = slot.gameObject().GetComponent<engine::RectTransform>();
    return rect ? rect->ScreenRect().center() : Vec2{};
}

}  // namespace

void GuideStep::Fields(engine::FieldVisitor& v) {
    v("id", id);
    v("text", text);
    v("point", point);
    v("pointTo", pointTo);
    v("back", back);
    v("until", until);
    v("anyTime", anyTime);
    v("buyKind", buyKind);
}

void FirstBattleGuide::Fields(engine::FieldVisitor& v) {
    v("showGuide", showGuide);
    v("steps", steps);
    v("hintBox", hintBox);
    v("hintLabel", hintLabel);
    v("stepLabel", stepLabel);
    v("skipBtn", skipBtn);
    v("markerFrom", markerFrom);
    v("markerTo", markerTo);
    v("trail", trail);
    v("highlight", highlight);
    // Both amplitudes are bound to 0 or more; the drawing code takes a pulse of 0 as a steady
    // highlight.
    v("markerBob", markerBob, engine::AtLeast(0));
    v("highlightPulse", highlightPulse, engine::AtLeast(0));
}

// ---- life cycle ----

void FirstBattleGuide::Awake() {
    instance = this;
}

void FirstBattleGuide::Start() {
    if (engine::Button* skip = skipBtn.Get()) {
        // The listener holds a Ref and tests it, since the button can outlive the guide.
        engine::Ref<FirstBattleGuide> self(this);
        skip->onClick.AddListener([self] {
            if (self) self->Skip();
        });
    }
    DataCreatePlayer* profile = TowerLinks::Profile();
    if (showGuide && !steps.empty() && profile && !profile->guideDone) Begin();
    // Runs even if the guide did not begin: with no step to show, it switches off the box, markers
    // and highlight.
    Show();
}

void FirstBattleGuide::OnDestroy() {
    // frame_ is set only in Begin, so a guide that never started has no listener to remove.
    if (engine::UiFrame* frame = frame_.Get()) frame->onScreenShown.RemoveListener(shownListener_);
    // A guide destroyed midway would otherwise leave its forced purchase on the page; after Finish
    // this is already reset.
    if (TurretPage* page = world().FindObjectOfType<TurretPage>(); page && running_)
        page->nextBuyKind = -1;
    // Leaves the pointer alone if another guide has taken it since.
    if (instance.Get() == this) instance = nullptr;
}

void FirstBattleGuide::Begin() {
    running_ = true;
    engine::log::Info("[guide] The guided first battle starts");
    // Event arguments are dropped: a step ends on the kind of move, whichever tower or wave it
    // was. The strings must equal the until values in the data exactly.
    Kestrom::onTowerBoughtE.Subscribe(*this, [this](int) { OnMove("TowerBought"); });
    Kestrom::onTowerPlacedE.Subscribe(*this, [this](UnitTower*) { OnMove("TowerPlaced"); });
    Kestrom::onTowerMergedE.Subscribe(*this, [this](int, int) { OnMove("TowerMerged"); });
    Kestrom::onNewWaveE.Subscribe(*this, [this](int) { OnMove("NewWave"); });
    frame_ = world().FindObjectOfType<engine::UiFrame>();
    if (engine::UiFrame* frame = frame_.Get()) {
        engine::Ref<FirstBattleGuide> self(this);
        shownListener_ = frame->onScreenShown.AddListener([self](const std::string& id) {
            if (self) self->OnMove("Shown:" + id);
        });
    }
    EnterStep(0);
}

void FirstBattleGuide::Finish(bool skipped) {
    // Cleared before ApplyBuyKind and Show below, which read it: the first then writes -1 and the
    // second hides the hint. The screen listener stays attached until OnDestroy, but OnMove
    // ignores its calls from here on.
    running_ = false;
    skipped_ = skipped;
    engine::log::Infof("[guide] The guided first battle {} after {} of {} steps",
                       skipped ? "was skipped" : "is done", done_.size(), steps.size());
    Kestrom::onTowerBoughtE.Unsubscribe(*this);
    Kestrom::onTowerPlacedE.Unsubscribe(*this);
    Kestrom::onTowerMergedE.Unsubscribe(*this);
    Kestrom::onNewWaveE.Unsubscribe(*this);
    ApplyBuyKind();
    if (DataCreatePlayer* profile = TowerLinks::Profile()) {
        profile->guideDone = 1;
        TowerLinks::SaveProfile();
    }
    Show();
}

void FirstBattleGuide::Skip() {
    if (running_) Finish(true);
}

// ---- steps ----

void FirstBattleGuide::EnterStep(size_t index) {
    // Going past the last step is how the guide completes.
    if (index >= steps.size()) return Finish(false);
    current_ = index;
    // Unscaled time, so a timed step still runs out while the game is paused at time scale 0.
    stepStart_ = world().time().unscaledTime;
    ApplyBuyKind();
}

// Looks from the current step onward for the first one this move ends; later steps count only with
// anyTime. With step 2 current and step 4 an anyTime step ending on NewWave, a new wave records 2,
// 3 and 4 as done and enters step 5. A move that matches nothing is ignored.
void FirstBattleGuide::OnMove(const std::string& move) {
    if (!running_) return;
    for (size_t i = current_; i < steps.size(); ++i) {
        if (steps[i].until != move || (i != current_ && !steps[i].anyTime)) continue;
        for (size_t k = current_; k <= i; ++k) done_.push_back(steps[k].id);
        EnterStep(i + 1);
        return;
    }
}

void FirstBattleGuide::ApplyBuyKind() const {
    // Gives -1, the usual draw, when the guide is not running, so the same call both sets and
    // clears the forced purchase.
    const int kind = running_ && current_ < steps.size() ? steps[current_].buyKind : -1;
    for (TurretPage* page : world().FindObjectsOfType<TurretPage>(true)) page->nextBuyKind = kind;
}

// Returns -1 for an id no step has, which ends the fallback chain in ShownIndex; with duplicate
// ids the first wins.
int FirstBattleGuide::StepIndex(const std::string& id) const {
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].id == id) return int(i);
    return -1;
}

// Follows the back links from the current step to one whose point can be found now or that points
// at nothing. If the chain ends first, its last step is returned and its text shows without a
// marker. The caller must have checked that current_ is a valid index.
size_t FirstBattleGuide::ShownIndex() const {
    size_t index = current_;
    // A tower in the hand is the drag the step asks for, under way: its hint stays.
    if (!steps[index].pointTo.empty() && TowerManager::GetDragNDropTower()) return index;
    Vec2 unused;
    // The hop limit ends the search when back links form a loop, such as two steps naming each
    // other.
    for (size_t hops = 0; hops < steps.size(); ++hops) {
        const GuideStep& s = steps[index];
        if (s.point.empty() || Where(s.point, unused)) return index;
        const int back = StepIndex(s.back);
        if (back < 0) return index;
        index = size_t(back);
    }
    return index;
}

const GuideStep* FirstBattleGuide::shownStep() const {
    return running_ && current_ < steps.size() ? &steps[ShownIndex()] : nullptr;
}

const std::string& FirstBattleGuide::shownPoint() const {
    // Lets the function return a reference when no step is shown; Where answers false for an empty
    // target.
    static const std::string none;
    const GuideStep* s = shownStep();
    return s ? s->point : none;
}

bool FirstBattleGuide::PointTo(Vec2& out) const {
    // Uses the shown step, so after a fallback the drag end belongs to the same hint as the start.
    const GuideStep* s = shownStep();
    return s && !s->pointTo.empty() && Where(s->pointTo, out);
}

void FirstBattleGuide::Update() {
    if (running_ && current_ < steps.size()) {
        const std::string& until = steps[current_].until;
        constexpr std::string_view kSeconds = "Seconds:";
        if (until.starts_with(kSeconds)) {
            double seconds = 0;
            const char* first = until.data() + kSeconds.size();
            // Reads "Seconds:2.5" as 2.5. Text that is no number leaves seconds at 0, and the step
            // ends on this update.
            std::from_chars(first, until.data() + until.size(), seconds);
            if (world().time().unscaledTime - stepStart_ >= seconds) OnMove(until);
        }
    }
    Show();
}

// ---- where things are ----

bool FirstBattleGuide::WorldPoint(Vec3 at, Vec2& out) const {
    engine::Camera* camera = world().mainCamera();
    if (!camera) return false;
    Vec3 p = camera->WorldToScreenPoint(at);
    // A point behind the camera or off the screen is refused, so the hint can fall back to another
    // step.
    if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > float(world().screenWidth()) ||
        p.y > float(world().screenHeight()))
        return false;
    out = {p.x, p.y};
    return !engine::UiSystem::Of(world()).Raycast(out);  // not under a button or a panel
}

// A scene object is pointed at also when it lies beyond an edge: the marker then waits at that
// edge, over where it is (the gate below the picture at the battle's framing).
bool FirstBattleGuide::EdgePoint(Vec3 at, Vec2& out) const {
    engine::Camera* camera = world().mainCamera();
    if (!camera) return false;
    Vec3 p = camera->WorldToScreenPoint(at);
    if (p.z <= 0) return false;
    const float w = float(world().screenWidth()), h = float(world().screenHeight());
    // On a screen 1080 wide, x = 1300 becomes 1072 and x = -50 becomes 8. Both sides must exceed
    // twice the inset for the clamp to have a valid range.
    out = {std::clamp(p.x, kEdgeInset, w - kEdgeInset),
           std::clamp(p.y, kEdgeInset, h - kEdgeInset)};
    return true;
}

bool FirstBattleGuide::UiPoint(const std::string& target, Vec2& out,
                               engine::RectTransform** rectOut) const {
    engine::UiFrame* frame = frame_ ? frame_.Get() : world().FindObjectOfType<engine::UiFrame>();
    // Splits at the last colon: in "ui:Screens/MainPanel:Edit" it is at index 20, giving the id
    // "Screens/MainPanel" and the child "Edit". With only the leading "ui:", split is 2 and the
    // target is refused.
    const size_t split = target.rfind(':');
    if (!frame || split == std::string::npos || split < 3) return false;
    const std::string id = target.substr(3, split - 3);
    // A screen may be open as a window or visible as a panel; the flag tells GetScreen which of
    // the two to fetch.
    const bool window = frame->IsWindowOpen(id);
    if (!window && !frame->IsPanelVisible(id)) return false;
    engine::UiScreen* screen = frame->GetScreen(id, window);
    if (!screen || !screen->isVisible()) return false;
    auto* rect = engine::FindChildComponent<engine::RectTransform>(screen->gameObject(),
                                                                   target.substr(split + 1));
    if (!rect || !rect->gameObject().activeInHierarchy()) return false;
    out = rect->ScreenRect().center();
    if (rectOut) *rectOut = rect;
    return true;
}

// Resolves a target string to screen pixels. Use out only when the result is true, as a failed
// search may have written to it. Unknown names give false.
bool FirstBattleGuide::Where(const std::string& target, Vec2& out) const {
    if (target.starts_with("ui:")) return UiPoint(target, out);
    if (target.starts_with("object:")) {
        engine::GameObject* go = world().Find(target.substr(7));
        return go && EdgePoint(go->transform().position() + Vec3(0, kAbovePedestal, 0), out);
    }
    TurretPage* bench = ShownBench(world());
    TowerManager* m = TowerManager::GetInstance();
    if (target == "benchTower") {
        if (!bench) return false;
        for (int i = 0; i < TurretPage::kSlotCount; ++i)
            if (OnSlot(bench->GetSlot(i)).prefabID >= 0)
                return out = SlotCenter(*bench->GetSlot(i)), true;
        return false;
    }
    if (!m || !bench) return false;  // the field's pedestals are offered on the merge panel
    auto pedestalPoint = [&](const PedestalTurret& p, Vec2& at) {
        return p.IsShown() && WorldPoint(p.transform().position() + Vec3(0, kAbovePedestal, 0), at);
    };
    if (target == "freePedestal") {
        for (const auto& ref : m->Pedestals())
            if (PedestalTurret* p = ref.Get(); p && !p->TowerOnNode() && pedestalPoint(*p, out))
                return true;
        return false;
    }
    // Start and end of a merge are found by separate calls, so both must run the same search in
    // the same order and accept a pair on the same conditions; otherwise the two markers could
    // name different pairs.
    if (target != "mergeFrom" && target != "mergeTo") return false;
    const bool from = target == "mergeFrom";
    if (UnitTower* held = TowerManager::GetDragNDropTower()) {
        // In the hand: where its equal stands.
        if (from) return false;
        const Held a{held->prefabID, held->level};
        // With a tower in the hand only the end of the drag is wanted: an equal tower on a
        // reachable pedestal first, then one on the bench.
        for (const auto& ref : m->Pedestals())
            if (ref && OnPedestal(ref.Get()) == a && pedestalPoint(*ref, out)) return true;
        for (int i = 0; i < TurretPage::kSlotCount; ++i)
            if (OnSlot(bench->GetSlot(i)) == a) return out = SlotCenter(*bench->GetSlot(i)), true;
        return false;
    }
    // A bench tower onto an equal one on a pedestal, then two on the bench, then two pedestals.
    for (int i = 0; i < TurretPage::kSlotCount; ++i) {
        Held a = OnSlot(bench->GetSlot(i));
        // Also drops empty slots, which would otherwise match each other below.
        if (!CanMergeOnce(a)) continue;
        for (const auto& ref : m->Pedestals()) {
            Vec2 to;
            // The pedestal must be reachable even when only the bench end is asked for, so both
            // calls settle on the same pair.
            if (ref && OnPedestal(ref.Get()) == a && pedestalPoint(*ref, to))
                return out = from ? SlotCenter(*bench->GetSlot(i)) : to, true;
        }
        // The later slot is dragged onto the earlier: with equals in slots 1 and 4, the drag
        // starts at 4 and ends at 1.
        for (int j = i + 1; j < TurretPage::kSlotCount; ++j)
            if (OnSlot(bench->GetSlot(j)) == a)
                return out = SlotCenter(*bench->GetSlot(from ? j : i)), true;
    }
    const auto& pedestals = m->Pedestals();
    for (size_t i = 0; i < pedestals.size(); ++i) {
        Held a = OnPedestal(pedestals[i].Get());
        Vec2 pa, pb;
        // The merge test comes first and fails for a missing pedestal, so the dereference after it
        // is not reached.
        if (!CanMergeOnce(a) || !pedestalPoint(*pedestals[i], pa)) continue;
        for (size_t j = i + 1; j < pedestals.size(); ++j)
            if (OnPedestal(pedestals[j].Get()) == a && pedestalPoint(*pedestals[j], pb))
                return out = from ? pb : pa, true;
    }
    return false;
}

// ---- drawing ----

// Pixels per interface unit of the guide's canvas.
float FirstBattleGuide::CanvasScale() const {
    // Without a hint box or canvas the scale is 1, so Show can divide by it.
    auto* rect = hintBox ? hintBox->GetComponent<engine::RectTransform>() : nullptr;
    engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
    return canvas ? canvas->scaleFactor() : 1.f;
}

void FirstBattleGuide::PlaceMarker(engine::RectTransform* marker, bool on, Vec2 at, float bob) {
    if (!marker) return;
    // Switches the object only on a change, as this runs every frame. The position is ignored when
    // off.
    if (marker->gameObject().activeSelf() != on) marker->gameObject().SetActive(on);
    if (on) marker->SetScreenPosition(at + Vec2(0, bob));
}

void FirstBattleGuide::Show() {
    // A window over the whole field (the perk screen, a result) hides the hint until it
    // closes: what the hint points at lies under it.
    auto& window = GetHudSeams().fullWindowUp;
    // Only the drawing stops under a full window; current_ stays and moves are still heard.
    const GuideStep* step = window && window() ? nullptr : shownStep();
    if (engine::GameObject* box = hintBox.Get(); box && box->activeSelf() != (step != nullptr))
        box->SetActive(step != nullptr);
    Vec2 from, to;
    engine::RectTransform* uiRect = nullptr;
    // Interface targets go straight to UiPoint because the highlight also needs the rectangle,
    // which Where does not hand out.
    const bool hasFrom = step && !step->point.empty() &&
                         (step->point.starts_with("ui:") ? UiPoint(step->point, from, &uiRect)
                                                         : Where(step->point, from));
    const bool hasTo = step && !step->pointTo.empty() && Where(step->pointTo, to);
    const double now = world().time().unscaledTime;
    const float scale = CanvasScale();
    // Swings between 0 and markerBob in canvas units: with 10 and a scale of 2, from 0 to 20
    // pixels, about once a second. The clock is unscaled, so it moves during a pause too.
    const float bob = markerBob * scale * float(0.5 + 0.5 * std::sin(now * 6.0));
    const float lift = kMarkerLift * scale;
    PlaceMarker(markerFrom.Get(), hasFrom, from + Vec2(0, lift), bob);
    PlaceMarker(markerTo.Get(), hasTo, to + Vec2(0, lift), bob);
    // Share of the trip done, from 0 up to 1: at now = 3.0 the remainder is 0.6 of 1.2, so the dot
    // is halfway. It then jumps back to the start.
    const float t = float(std::fmod(now, kTrailSeconds) / kTrailSeconds);
    PlaceMarker(trail.Get(), hasFrom && hasTo, from + (to - from) * t, 0);
    if (engine::RectTransform* h = highlight.Get()) {
        const bool on = uiRect != nullptr;
        if (h->gameObject().activeSelf() != on) h->gameObject().SetActive(on);
        if (on) {
            const float beat = float(0.5 + 0.5 * std::sin(now * 5.0));
            const float pad = kHighlightPad + highlightPulse * beat;
            // SetSize works in canvas units, ScreenRect in pixels. A part 200 pixels wide at scale
            // 2 is 100 units; with a pulse of 6 at full beat the pad is 16 and the highlight 132
            // wide.
            Vec2 size = uiRect->ScreenRect().size() / scale;
            h->SetSize(size + Vec2(2 * pad, 2 * pad));
            h->SetScreenPosition(uiRect->ScreenRect().center());
            if (auto* group = h->gameObject().GetComponent<engine::CanvasGroup>())
                group->alpha = highlightPulse > 0 ? 0.55f + 0.45f * beat : 1.f;
        }
    }
    if (!step) return;
    if (engine::Label* label = hintLabel.Get()) {
        std::string text = R::Text(step->text);
        if (label->text() != text) label->SetText(std::move(text));
    }
    if (engine::Label* label = stepLabel.Get()) {
        // Counts the current step even when another step's hint is shown, so the number does not
        // drop on a fallback.
        std::string text = std::to_string(current_ + 1) + " / " + std::to_string(steps.size());
        if (label->text() != text) label->SetText(std::move(text));
    }
}

void RegisterGuideComponents(engine::ComponentRegistry& registry) {
    registry.Register<FirstBattleGuide>();
}

}  // namespace game
