// The JSON-lines writer: whole lines, rotation at the size cap, and a file that cannot be written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/json_lines.h"
#include "platform/log.h"

namespace {

namespace fs = std::filesystem;

// A missing file gives an empty list, since the stream never opens. Line ends are dropped, so the
// result compares directly with the expected objects.
std::vector<std::string> Lines(const fs::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class JsonLines : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, and clearing the folder first removes what an
        // aborted run with the same id left. The folder is not created here: the writer has to do
        // it.
        dir_ = fs::temp_directory_path() / ("ringhold_jsonl_" + std::to_string(getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(JsonLines, AppendsOneObjectPerLineAcrossWriters) {
    const fs::path file = dir_ / "sub" / "events.jsonl";
    {
        engine::JsonLinesWriter w(file.string());
        EXPECT_TRUE(w.Append({{"event", "a"}, {"n", 1}}));
    }
    // The first writer is gone by now; the second must add to its file and not start it anew.
    engine::JsonLinesWriter again(file.string());
    // The line break inside the value is written as the two characters \n, which keeps the object
    // on one line.
    EXPECT_TRUE(again.Append({{"event", "b\nc"}}));
    EXPECT_EQ(Lines(file), (std::vector<std::string>{R"({"event":"a","n":1})", R"({"event":"b\nc"})"}));
}

TEST_F(JsonLines, RotatesAtTheCapAndKeepsTheNewestFiles) {
    const fs::path file = dir_ / "events.jsonl";
    engine::JsonLinesWriter w(file.string(), {/*maxBytes=*/40, /*keepRotated=*/2});
    // One line fits under the 40-byte cap but two do not, so every append after the first rotates:
    // the live file becomes number 1, number 1 becomes 2, and the old number 2 is dropped.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(w.Append({{"i", i}, {"pad", "xxxxxxxx"}}));  // 26 bytes
    // One line per file: the live one holds 9, the rotated ones 8 and 7; older ones are gone.
    EXPECT_EQ(Lines(file), (std::vector<std::string>{R"({"i":9,"pad":"xxxxxxxx"})"}));
    EXPECT_EQ(Lines(w.RotatedPath(1)), (std::vector<std::string>{R"({"i":8,"pad":"xxxxxxxx"})"}));
    EXPECT_EQ(Lines(w.RotatedPath(2)), (std::vector<std::string>{R"({"i":7,"pad":"xxxxxxxx"})"}));
    EXPECT_FALSE(fs::exists(w.RotatedPath(3)));
    EXPECT_EQ(fs::path(w.RotatedPath(1)).filename(), "events.1.jsonl");
}

TEST_F(JsonLines, AFileThatCannotBeWrittenIsReportedOnce) {
    fs::create_directories(dir_ / "events.jsonl");  // a folder where the file should be
    // Must exist before the appends to catch their warning. Both appends return false, but only
    // one warning is logged, so a broken path does not flood the log.
    engine::LogCapture log;
    engine::JsonLinesWriter w((dir_ / "events.jsonl").string());
    EXPECT_FALSE(w.Append({{"a", 1}}));
    EXPECT_FALSE(w.Append({{"a", 2}}));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    engine::JsonLinesWriter none("");
    EXPECT_FALSE(none.Append({{"a", 1}}));
}

}  // namespace
