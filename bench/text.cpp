// Text tables and fonts: reading a sheet (a table 30 times the size of the shipped ones),
// looking a text up, and the font choice every drawn label pays before its cached picture.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/csv_fields.h"
#include "platform/localization.h"
#include "platform/render/fonts.h"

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

}  // namespace
