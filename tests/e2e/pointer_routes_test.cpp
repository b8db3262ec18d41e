// A whole headless battle played by the bot with the interface checking its own change signal:
// every frame that skips the pointer routing also lays out and looks under the pointer, and any
// difference is an error on stderr. The battle must play exactly as without the check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Played {
    int code = -1;
    std::string out, err;
};

Played Play(const fs::path& dir, const std::string& env) {
    fs::path errFile = dir / "stderr.txt";
    std::string cmd = "env " + env +
                      " '" RINGHOLD_BINARY
                      "' --headless --autoplay --seed 11 "
                      "--json --profile-dir '" +
                      (dir / "profile").string() + "' 2>'" + errFile.string() + "'";
    Played r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    r.err = text.str();
    return r;
}

std::string WithoutWallTime(const std::string& json) {
    return std::regex_replace(json, std::regex("\"wall_seconds\":[0-9.]+"), "\"wall_seconds\":_");
}

}  // namespace

TEST(PointerRoutes, ABattleWithTheRoutingCheckedPlaysAsWithoutAndMissesNoChange) {
    fs::path root = fs::temp_directory_path() / ("ringhold_routes_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "checked");
    fs::create_directories(root / "plain");
    Played checked = Play(root / "checked", "RINGHOLD_CHECK_ROUTES=1");
    Played plain = Play(root / "plain", "RINGHOLD_CHECK_ROUTES=0");
    ASSERT_EQ(checked.code, 0) << checked.err;
    ASSERT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(checked.err.find("went unsignalled"), std::string::npos) << checked.err;
    EXPECT_NE(checked.out.find("\"won\""), std::string::npos) << checked.out;
    EXPECT_EQ(WithoutWallTime(checked.out), WithoutWallTime(plain.out));
    fs::remove_all(root);
}
