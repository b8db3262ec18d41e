// A whole headless battle of Map1 played by the autoplay bot from a new profile: boot, the
// merge panel, fifteen waves and the win or lose window. The counter "x_real_time" is game
// seconds per wall-clock second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/game_session.h"
#include "platform/log.h"

namespace {

void BM_WholeBattle(benchmark::State& state) {
    namespace fs = std::filesystem;
    engine::log::SetConsoleEnabled(false);
    double gameSeconds = 0, wallSeconds = 0;
    int n = 0;
    for (auto _ : state) {
        fs::path dir = fs::temp_directory_path() /
                       ("ringhold_bench_" + std::to_string(getpid()) + "_" + std::to_string(n++));
        fs::remove_all(dir);
        game::LaunchOptions options;
        options.headless = true;
        options.autoplay = true;
        options.seed = 7;
        options.battles = 1;
        options.profileDir = dir.string();
        game::GameSession session(options);
        session.SetQuiet(true);
        auto start = std::chrono::steady_clock::now();
        int code = session.Run();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (code != 0 || session.summary().battles.size() != 1) {
            state.SkipWithError("the battle did not run to its end");
            break;
        }
        gameSeconds += session.summary().battles.front().gameSeconds;
        fs::remove_all(dir);
    }
    state.counters["battle_game_seconds"] = n ? gameSeconds / n : 0;
    state.counters["x_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
}
BENCHMARK(BM_WholeBattle)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
