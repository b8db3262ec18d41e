/*
 * Builds the list of creeps in the coming wave and shows it as rows. Battle events and language
 * changes lead to ShowWave, which remembers the index, reads the wave from the spawner, turns it
 * into entries through EntriesOf and leaves the drawing to ShowRows. Refresh repeats this for the
 * remembered index. An empty entry list is what hides the panel, so every case without a wave
 * simply ends with no entries.
 */
#include "ui/hud/ui_wave_preview.h"

#include <algorithm>

#include "battle/kestrom.h"
#include "platform/gameobject.h"
#include "platform/localization.h"
#include "platform/render/shape_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"
#include "runtime/live_instance.h"
#include "runtime/r.h"
#include "ui/hud/ui_hud.h"
#include "ui/hud/ui_utility.h"
#include "units/unit_creep.h"
#include "waves/spawn_manager.h"
#include "waves/stage_scaling.h"

namespace game {

std::vector<WavePreviewEntry> UINextWavePreview::EntriesOf(const Wave& wave) {
    std::vector<WavePreviewEntry> entries;
    // Runs parallel to entries: kinds[i] is the creep behind entries[i]. Both must grow together,
    // since the position found in one is used in the other.
    std::vector<const UnitCreep*> kinds;
    // The counts that will come: a battle at a higher stage sends more of each kind (before a
    // battle, the coming battle's stage, not the last one's).
    const float countFactor = SpawnManager::UpcomingStageFactors().count;
    for (const SubWave& sub : wave.subWaveList) {
        const UnitCreep* creep = sub.prefab.Get();
        // A sub-wave without a prefab or with nothing to spawn gets no row.
        if (!creep || sub.spawnCount <= 0) continue;
        const int count = StageScaling::ScaledCount(sub.spawnCount, countFactor);
        auto at = std::find(kinds.begin(), kinds.end(), creep);
        if (at != kinds.end()) {
            // Sub-waves with scaled counts A 4, B 2, A 3 end as two entries, A 7 and B 2.
            entries[size_t(at - kinds.begin())].count += count;
            continue;
        }
        WavePreviewEntry e;
        e.name = R::units::Name(creep->textKey, creep->unitName);
        e.icon = creep->icon;
        auto* body = creep->gameObject().GetComponentInChildren<engine::ShapeRenderer>(true);
        // White stands in when the creep has no shape to take a colour from.
        e.color = body ? body->color : engine::Color::White();
        e.count = count;
        kinds.push_back(creep);
        entries.push_back(std::move(e));
    }
    return entries;
}

void UINextWavePreview::Fields(engine::FieldVisitor& v) {
    v("rowTemplate", rowTemplate);
    v("content", content);
    v("maxRows", maxRows);
    v("baseHeight", baseHeight);
    v("rowHeight", rowHeight);
}

void UINextWavePreview::Start() {
    if (rowTemplate) rowTemplate->SetActive(false);
    Refresh();
}

void UINextWavePreview::OnEnable() {
    // During wave N (1-based) the next one has the 0-based index N.
    Kestrom::onNewWaveE.Subscribe(*this, [this](int wave) { ShowWave(wave); });
    // After a reset the first wave, index 0, is the next to come.
    Kestrom::onBattleResetE.Subscribe(*this, [this] { ShowWave(0); });
    // A negative index finds no wave, which empties the list and hides the panel.
    Kestrom::onGameOverE.Subscribe(*this, [this](bool) { ShowWave(-1); });
    engine::Localization::Current().SubscribeCultureInfoChanged(*this, [this] { Refresh(); });
    // Events and language changes were not heard while disabled, so the rows are built again here.
    Refresh();
}

void UINextWavePreview::OnDisable() {
    Kestrom::onNewWaveE.Unsubscribe(*this);
    Kestrom::onBattleResetE.Unsubscribe(*this);
    Kestrom::onGameOverE.Unsubscribe(*this);
    engine::Localization::Current().UnsubscribeCultureInfoChanged(*this);
}

// Names are looked up while the entries are built, so a new language needs the whole list rebuilt,
// not just redrawn.
void UINextWavePreview::Refresh() {
    ShowWave(shownWave_);
}

void UINextWavePreview::ShowWave(int waveIdx) {
    shownWave_ = waveIdx;
    // Cleared first, so that a missing spawner or wave leaves nothing of the previous one.
    entries_.clear();
    SpawnManager* sm = LiveInstance(SpawnManager::instance);
    Wave* wave = sm && waveIdx >= 0 ? sm->GetWave(waveIdx) : nullptr;
    // Endless waves exist only once generated: a wave not made yet is not guessed at.
    if (wave && sm->endlessMode && wave->waveIdx != waveIdx) wave = nullptr;
    if (wave) entries_ = EntriesOf(*wave);
    ShowRows();
}

void UINextWavePreview::ShowRows() {
    if (content) content->SetActive(!entries_.empty());
    engine::GameObject* tmpl = rowTemplate.Get();
    if (!tmpl) return;
    // A negative maxRows counts as 0. With the default sizes, six kinds give 4 rows and a box
    // height of 36 + 4 * 28 = 148.
    const size_t shown = std::min(entries_.size(), size_t(std::max(maxRows, 0)));
    if (auto* box = content ? content->GetComponent<engine::RectTransform>() : nullptr)
        box->SetSize({box->size().x, baseHeight + rowHeight * float(shown)});
    // Rows are kept and used again: clones are made only when a wave needs more than there are,
    // and surplus rows are switched off below.
    while (rows_.size() < shown) {
        engine::GameObject* row = UI::Clone(*tmpl, "Row" + std::to_string(rows_.size()));
        rows_.push_back(row);
    }
    engine::UiAssets& assets = engine::UiSystem::Of(world()).assets();
    for (size_t i = 0; i < rows_.size(); ++i) {
        engine::GameObject* row = rows_[i].Get();
        if (!row) continue;
        row->SetActive(i < shown);
        if (i >= shown) continue;
        const WavePreviewEntry& e = entries_[i];
        UIHudItem item = UIHudItem::Of(row);
        item.SetText(std::to_string(e.count) + " × " + e.name);
        if (engine::Image* icon = item.image.Get()) {
            // A sprite the assets know is drawn in its own colours, hence the white tint.
            // Otherwise a circle takes the creep's body colour.
            const bool drawn = !e.icon.empty() && assets.HasSprite(e.icon);
            icon->sprite = drawn ? e.icon : "circle";
            icon->color = drawn ? engine::Color::White() : e.color;
        }
    }
}

std::vector<std::string> UINextWavePreview::RowTexts() const {
    std::vector<std::string> texts;
    for (const auto& row : rows_) {
        if (!row || !row->activeSelf()) continue;
        UIHudItem item = UIHudItem::Of(row.Get());
        // A shown row without a label still adds an empty text, so positions keep matching the
        // shown rows.
        texts.push_back(item.label ? item.label->plainText() : "");
    }
    return texts;
}

}  // namespace game
