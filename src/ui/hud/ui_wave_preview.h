#pragma once
// UINextWavePreview: what the next wave brings, read from the spawner's wave data: one row per
// creep kind with its colour (or icon) and how many come ("6 × Grunt"), under a caption. It
// follows the waves through the hub and hides when no wave follows.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

struct Wave;

// One creep kind of a wave and how many of it the wave spawns.
struct WavePreviewEntry {
    std::string name;     // as the player reads it
    std::string icon;     // the creep's sprite, when it names one
    engine::Color color;  // the creep's body colour
    int count = 0;
    bool operator==(const WavePreviewEntry&) const = default;
};

class UINextWavePreview : public engine::ComponentOf<UINextWavePreview> {
public:
    // The kinds of a wave in the order they first appear, with their counts summed.
    static std::vector<WavePreviewEntry> EntriesOf(const Wave& wave);

    // Shows the wave with this 0-based index, or hides when there is none.
    void ShowWave(int waveIdx);
    const std::vector<WavePreviewEntry>& Entries() const { return entries_; }
    // The text of each row as it is shown.
    std::vector<std::string> RowTexts() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<engine::GameObject> rowTemplate;  // a row: an "Icon" image and a label
    engine::Ref<engine::GameObject> content;      // shown or hidden with the rows
    int maxRows = 4;
    float baseHeight = 36, rowHeight = 28;  // the box: caption and padding, and each row

private:
    void Refresh();
    void ShowRows();
    std::vector<WavePreviewEntry> entries_;
    std::vector<engine::Ref<engine::GameObject>> rows_;
    int shownWave_ = 0;
};

}  // namespace game
