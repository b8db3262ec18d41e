// The folders of src/ are layers, written down once in the README's numbered list; a file may
// include headers of its own layer and of those listed before it, never of one after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened yields an empty string, not an error, so callers have to check that
// they found something.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Folder name -> place in the order, from the README's lines "N. `folder` — ...".
std::map<std::string, int> ReadLayerOrder(const fs::path& readme) {
    std::map<std::string, int> rank;
    const std::string text = ReadFile(readme);
    // The whole README is one string, so multiline is needed for ^ to match at each line start.
    // The name is taken as word characters only: a folder with a hyphen would not be recognised.
    const std::regex item(R"(^\d+\. `(\w+)`)", std::regex::multiline);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), item);
         it != std::sregex_iterator(); ++it)
        rank.emplace((*it)[1].str(), int(rank.size()));
    // The place is the count of folders found so far, starting at 0, not the number printed in the
    // README. A folder listed twice keeps its first place and does not shift the ones after it.
    return rank;
}

struct UpwardInclude {
    std::string file;  // relative to src/
    int line;
    std::string included;
};

// Every include of a header in a layer above the including file's own.
std::vector<UpwardInclude> FindUpwardIncludes(const fs::path& src,
                                              const std::map<std::string, int>& rank) {
    std::vector<UpwardInclude> found;
    // Group 1 is the whole path and group 2 its first folder. Angle-bracket includes, names
    // without a folder and paths that begin with "../" do not match and are left out of the check.
    const std::regex include(R"(^\s*#\s*include\s*"((\w+)/[^"]+)\")");
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(src))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        // The generic form has forward slashes on every platform, which the search for the first
        // '/' relies on. A file directly in src/ has none, so its full name is looked up, and it
        // is skipped unless a layer has that name.
        const std::string rel = fs::relative(path, src).generic_string();
        const auto own = rank.find(rel.substr(0, rel.find('/')));
        if (own == rank.end()) continue;
        std::ifstream in(path);
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch m;
            if (!std::regex_search(text, m, include)) continue;
            const auto target = rank.find(m[2].str());
            // Equal places are allowed, since a layer may include itself. A folder without a place
            // is ignored here; the first test below is the one that reports it.
            if (target != rank.end() && target->second > own->second)
                found.push_back({rel, line, m[1].str()});
        }
    }
    return found;
}

// Gives one line per find, such as "src/low/thing.h:4 includes high/screen.h", for the failure
// message.
std::string Describe(const std::vector<UpwardInclude>& list) {
    std::string out;
    for (const auto& u : list)
        out += "  src/" + u.file + ":" + std::to_string(u.line) + " includes " + u.included + "\n";
    return out;
}

const fs::path kRoot = RINGHOLD_SOURCE_DIR;
const fs::path kFixture = fs::path(RINGHOLD_TEST_FIXTURES) / "upward";

}  // namespace

TEST(IncludeOrder, EveryFolderOfSrcHasItsPlaceInTheWrittenOrder) {
    const auto rank = ReadLayerOrder(kRoot / "README.md");
    // Stops here if the README could not be read or its list changed form; otherwise at() below
    // would throw on the missing names.
    ASSERT_GE(rank.size(), 10u) << "the README lists the layers as \"N. `folder` — ...\"";
    for (const auto& entry : fs::directory_iterator(kRoot / "src")) {
        if (!entry.is_directory()) continue;
        const std::string folder = entry.path().filename().string();
        EXPECT_TRUE(rank.contains(folder))
            << "src/" << folder << " is missing from the README's layer list";
    }
    EXPECT_EQ(rank.at("platform"), 0) << "the engine layer is the bottom one";
    EXPECT_EQ(rank.at("app"), int(rank.size()) - 1) << "the app is the top one";
}

TEST(IncludeOrder, NoFileIncludesAHeaderOfALayerAboveItsOwn) {
    const auto rank = ReadLayerOrder(kRoot / "README.md");
    // Only folders with a place are compared, so this result is complete only while the test above
    // passes.
    const auto upward = FindUpwardIncludes(kRoot / "src", rank);
    EXPECT_TRUE(upward.empty()) << "includes that point up the layers:\n" << Describe(upward);
}

// Guards the two tests above against passing because the patterns match nothing: the fixture has
// two layers, low and high, and exactly one include from low up to high.
TEST(IncludeOrder, TheCheckFindsAnIncludeThatPointsUp) {
    const auto rank = ReadLayerOrder(kFixture / "README.md");
    ASSERT_EQ(rank.size(), 2u);
    const auto upward = FindUpwardIncludes(kFixture / "src", rank);
    // Has to be an ASSERT, as the lines below index the first element.
    ASSERT_EQ(upward.size(), 1u) << Describe(upward);
    EXPECT_EQ(upward[0].file, "low/thing.h");
    EXPECT_EQ(upward[0].line, 4);
    EXPECT_EQ(upward[0].included, "high/screen.h");
}
