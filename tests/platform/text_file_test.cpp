// Whole files read in blocks: every byte of files around the block size, the size limit to the
// byte, and files that are not there.
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {
// The process id in the folder's name keeps test programs that run side by side apart; the
// destructor deletes the folder and its contents after each test.
class TextFileTest : public ::testing::Test {
protected:
    TextFileTest() {
        dir = fs::temp_directory_path() / ("ringhold_text_file_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    ~TextFileTest() override { fs::remove_all(dir); }
    // The unnamed stream is destroyed at the end of its statement, so the bytes are flushed and
    // the file is closed before the path is returned.
    std::string Write(const std::string& text) const {
        std::string path = (dir / "file.txt").string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    fs::path dir;
};

// The pattern repeats every 251 bytes, which does not divide 65536: byte 65536 holds 187 where
// byte 0 holds 0, so a block read twice or skipped shows up.
std::string Bytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char((i * 7919) % 251);  // NULs included
    return s;
}
}  // namespace

TEST_F(TextFileTest, ReadsEveryByteUpToTheLimit) {
    struct Case {
        size_t size, limit;
        bool read;
    };
    // The limit itself is allowed: 200000 bytes under a limit of 200000 are read, 200001 are not.
    const Case cases[] = {
        {0, 10, true},           {1, 1, true},           {65535, 1 << 20, true},
        {65536, 1 << 20, true},  {65537, 1 << 20, true}, {200000, 200000, true},
        {200001, 200000, false}, {70000, 65536, false},  {2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, limit " + std::to_string(c.limit));
        const std::string text = Bytes(c.size);
        bool tooLarge = true;
        auto read = ReadTextFile(Write(text), c.limit, tooLarge);
        EXPECT_EQ(tooLarge, !c.read);
        ASSERT_EQ(read.has_value(), c.read);
        if (read) {
            EXPECT_EQ(*read, text);
        }
    }
}

TEST_F(TextFileTest, NoFileOrAFolderIsNothingToRead) {
    bool tooLarge = true;
    EXPECT_FALSE(ReadTextFile((dir / "missing.txt").string(), 100, tooLarge));
    EXPECT_FALSE(tooLarge);
    // Set again because the call above cleared it; otherwise the last check could pass without
    // this call writing anything.
    tooLarge = true;
    EXPECT_FALSE(ReadTextFile(dir.string(), 100, tooLarge));
    EXPECT_FALSE(tooLarge);
}
