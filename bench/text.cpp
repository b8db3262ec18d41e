// Text tables and fonts: reading a sheet (a table 30 times the size of the shipped ones),
// looking a text up, the font choice every drawn label pays before its cached picture,
// fitting a label's text in its box, and painting the battle screens' labels.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "battle/game_control.h"
#include "battle/kestrom.h"
#include "battle/rsc_manager.h"
#include "platform/camera.h"
#include "platform/csv_fields.h"
#include "platform/gameobject.h"
#include "platform/json_tree.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/render/fonts.h"
#include "platform/render/offscreen_target.h"
#include "platform/render/ui_overlay.h"
#include "platform/resources.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/world.h"
#include "ui/ui_components.h"

namespace {

using namespace engine;

std::string Sheet(int rows) {
    std::string text = "key,text\n";
    for (int i = 0; i < rows; ++i)
        text += "key_" + std::to_string(i) + ",\"A text, with a comma and \"\"quotes\"\"\"\n";
    return text;
}

void BM_ParseCsv(benchmark::State& state) {
    std::string text = Sheet(1000);
    for (auto _ : state) benchmark::DoNotOptimize(ParseCsv(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseCsv);

void BM_DeserializeTable(benchmark::State& state) {
    std::string text = Sheet(1000);
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(CsvReader::Deserialize<LanguageRow>(text, error));
}
BENCHMARK(BM_DeserializeTable);

void BM_TextLookup(benchmark::State& state) {
    Localization& l10n = Localization::Current();
    l10n.SetLocalCultureInfo("fr");
    for (auto _ : state) benchmark::DoNotOptimize(l10n.Get("localize", "battle"));
    l10n.SetLocalCultureInfo("en");
}
BENCHMARK(BM_TextLookup);

void BM_FontChoice(benchmark::State& state) {
    static FontLibrary fonts;
    const char* text = state.range(0) ? "ウェーブ 12/15" : "Wave 12/15";
    Localization::Current().SetLocalCultureInfo(state.range(0) ? "ja" : "en");
    for (auto _ : state) benchmark::DoNotOptimize(fonts.FontFor(text, 24));
    Localization::Current().SetLocalCultureInfo("en");
}
BENCHMARK(BM_FontChoice)->Arg(0)->Arg(1);

// Laying a label out in its box, as the interface does for every label it draws: an English
// sentence wrapped at spaces, the same sentence in Japanese wrapped between characters, and a
// button word too wide for its box, shrunk until it fits.
void BM_LabelFit(benchmark::State& state) {
    static OffscreenTarget target(1280, 720);
    struct Case {
        const char* culture;
        const char* text;
        float w, h;
        bool wrap;
        int minSize;
    };
    static constexpr Case kCases[] = {
        {"en", "The wave under way and how many waves this battle has. Clear them all to win.", 280,
         120, true, 0},
        {"ja", "現在のウェーブとこの戦闘のウェーブ数。すべて倒せば勝利です。", 280, 120, true, 0},
        {"ru", "Продать", 56, 43, false, 12},
    };
    const Case& c = kCases[state.range(0)];
    Localization::Current().SetLocalCultureInfo(c.culture);
    UiDrawItem item;
    item.kind = UiDrawItem::Kind::Label;
    item.screenRect = Rect{0, 0, c.w, c.h};
    item.runs = {TextRun{c.text, Color::White(), 20}};
    item.wrap = c.wrap;
    item.minFontSize = float(c.minSize);
    for (auto _ : state) benchmark::DoNotOptimize(UiOverlay::FitLabel(target.painter(), item));
    Localization::Current().SetLocalCultureInfo("en");
}
BENCHMARK(BM_LabelFit)->Arg(0)->Arg(1)->Arg(2);

// Painting the battle bar and its screens' labels for one frame, in English and in Japanese:
// arg 0 with every label drawn at its size (no fitting), arg 1 as shipped (each label fitted to
// its box, the size found remembered between frames).
void BM_DrawHudLabels(benchmark::State& state) {
    log::SetConsoleEnabled(false);
    game::Kestrom::ClearAll();
    Localization::Current().SetLocalCultureInfo(state.range(1) ? "ja" : "en");
    World world(WorldOptions{RINGHOLD_DATA_DIR, "", 1});
    world.SetScreenSize(1280, 720);
    game::RegisterUiComponents(world.registry());
    world.CreateObject("Camera")->AddComponent<Camera>();
    world.CreateObject("GameControl")->AddComponent<game::GameControl>();
    world.CreateObject("RscManager")->AddComponent<game::RscManager>();
    for (const char* screen : {"HUD", "TowerPanel", "ViewButtons"}) {
        std::ifstream in(std::string(RINGHOLD_DATA_DIR) + "/Screens/" + screen + ".json");
        std::stringstream text;
        text << in.rdbuf();
        GameObject* tmpl = world.resources().BuildTree(
            Json::parse(text.str()), std::string("Screens/") + screen + ".json", true);
        if (tmpl) world.Instantiate(*tmpl);
    }
    if (state.range(0) == 0)
        for (Label* label : world.FindObjectsOfType<Label>()) label->minFontSize = 0;
    world.Frame(1.f / 20);
    OffscreenTarget target(1280, 720);
    UiOverlay overlay;
    for (auto _ : state) overlay.DrawOverlay(target.painter(), world);
    Localization::Current().SetLocalCultureInfo("en");
    game::Kestrom::ClearAll();
}
BENCHMARK(BM_DrawHudLabels)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
