// The shipped text tables: every language has every key of the English tables, with its
// "{0}" and its tags, and every key the screens, the data files and the code use is there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "app/battle_wiring.h"
#include "app/game_manager.h"
#include "app/game_session.h"
#include "platform/csv_fields.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/ui/label.h"
#include "platform/ui/localize_helper.h"
#include "platform/world.h"
#include "runtime/r.h"
#include "ui/input/ui_tower_select.h"
#include "units/unit_tower.h"

namespace game {
namespace {

namespace fs = std::filesystem;
const fs::path kData = RINGHOLD_DATA_DIR;
// The comparison between languages loops over this list, so a new category is checked only once it
// is named here.
const char* const kCategories[] = {"localize", "units", "powers"};

// Reads the bytes as they are, without newline translation. A file that cannot be opened gives an
// empty string and no error, so callers have to notice that themselves.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string CultureOf(const Language& language) {
    return std::string(engine::Locale::CultureOf(language.systemLanguage));
}

// key -> text of one shipped table, read as the game reads it.
std::map<std::string, std::string> Table(const std::string& culture, const std::string& category) {
    // Localization::Current() is shared state, and this leaves it switched to the given culture.
    // The switch must come before TablePath, which builds the path for the current culture.
    engine::Localization& l10n = engine::Localization::Current();
    l10n.SetLocalCultureInfo(culture);
    fs::path file = kData / (l10n.TablePath(category) + ".csv");
    std::string error;
    auto rows = engine::CsvReader::Deserialize<engine::LanguageRow>(ReadFile(file), error);
    // The ASSERT macros of gtest work only in functions that return void, so a bad file is
    // reported with EXPECT and an empty table is returned just below.
    EXPECT_TRUE(rows) << file << ": " << error;
    std::map<std::string, std::string> table;
    if (!rows) return table;
    for (auto& row : *rows) {
        // emplace refuses a key that is already there, so a duplicate row fails the test and the
        // first text is kept.
        EXPECT_TRUE(table.emplace(row.key, row.text).second) << row.key;
    }
    return table;
}

// The "{0}" and the rich-text tags of a text, in order.
std::vector<std::string> Markers(const std::string& text) {
    std::vector<std::string> found;
    // Matches a literal {0} or an opening or closing tag with a lower-case name. "Deal <b>{0}</b>"
    // gives "<b>", "{0}" and "</b>". A tag is taken whole, with its attributes, so a translation
    // that changes a colour value counts as different.
    std::regex marker(R"(\{0\}|</?[a-z]+[^>]*>)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), marker);
         it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

// The tests switch the culture of the shared Localization, and one boots a game on another data
// folder. Both are put back after each test, or the next one would read the wrong tables.
class TextTables : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Localization::Current().SetLocalCultureInfo("en");
        engine::Localization::Current().SetDataFolder(RINGHOLD_DATA_DIR);
    }
};

TEST_F(TextTables, EveryLanguageHasEveryEnglishKey) {
    // Pins the number of languages, so adding one means changing this line too.
    ASSERT_EQ(GameManager::LanguageTable().size(), 12u);
    for (const char* category : kCategories) {
        auto english = Table("en", category);
        // With an empty English table the loops below would check nothing and pass.
        ASSERT_FALSE(english.empty()) << category;
        for (const Language& language : GameManager::LanguageTable()) {
            std::string culture = CultureOf(language);
            SCOPED_TRACE(culture + "/" + category);
            auto table = Table(culture, category);
            for (const auto& [key, text] : english) {
                auto it = table.find(key);
                if (it == table.end()) {
                    ADD_FAILURE() << "missing key " << key;
                    // Goes on to the next key, so that one run reports every missing key; the
                    // iterator must not be read here.
                    continue;
                }
                EXPECT_FALSE(it->second.empty()) << key;
                // Compares sequences, so a translation may move words around its markers but must
                // keep the markers in the English order.
                EXPECT_EQ(Markers(it->second), Markers(text)) << key;
            }
            // The reverse direction: together with the loop above it makes the key sets equal, so
            // a key deleted or renamed in English must go from the other languages as well.
            for (const auto& [key, text] : table)
                EXPECT_TRUE(english.contains(key)) << "a key English lacks: " << key;
        }
    }
}

// Keys named by the data files: screen labels and the items' text keys.
TEST_F(TextTables, EveryKeyTheDataNamesIsInTheTables) {
    auto localize = Table("en", "localize");
    auto units = Table("en", "units");
    auto powers = Table("en", "powers");
    int helpers = 0, items = 0;
    // A std::function, because the lambda calls itself by name to go down the tree. The table
    // references and both counters are shared by all levels of the recursion.
    std::function<void(const nlohmann::json&, const std::string&)> walk =
        [&](const nlohmann::json& j, const std::string& file) {
            if (j.is_object()) {
                // value() returns the given default when the field is absent, so objects without a
                // type are passed over.
                if (j.value("type", "") == "LocalizeHelper") {
                    ++helpers;
                    // A helper that names no category counts as using "localize".
                    std::string category = j.value("Category", "localize");
                    EXPECT_EQ(category, "localize") << file;
                    EXPECT_TRUE(localize.contains(j.value("Key", ""))) << file << " " << j.dump();
                }
                // A key of the "localize" table a component words its texts with.
                if (j.contains("localizeKey")) {
                    EXPECT_TRUE(localize.contains(j.value("localizeKey", "")))
                        << file << " " << j.dump();
                }
                if (j.contains("textKey")) {
                    ++items;
                    // A textKey is only a stem: tower_cannon stands for the two rows
                    // tower_cannon_name and tower_cannon_desp.
                    std::string key = j["textKey"];
                    // The file's path decides the table, not the JSON content: a path containing
                    // AbilityDB or PerkDB looks in powers, any other in units. A new data file
                    // with powers in it has to be added here.
                    const bool power = file.find("AbilityDB") != std::string::npos ||
                                       file.find("PerkDB") != std::string::npos;
                    auto& table = power ? powers : units;
                    EXPECT_TRUE(table.contains(key + "_name")) << file << " " << key;
                    EXPECT_TRUE(table.contains(key + "_desp")) << file << " " << key;
                }
            }
            // True for objects and arrays alike. Iterating over an object visits its values, so
            // keys are found at any depth.
            if (j.is_structured())
                for (const auto& child : j) walk(child, file);
        };
    for (const auto& entry : fs::recursive_directory_iterator(kData)) {
        if (entry.path().extension() != ".json") continue;
        // parse throws on malformed JSON, which fails the test, so each .json file under the data
        // folder must at least be valid.
        walk(nlohmann::json::parse(ReadFile(entry.path())), entry.path().string());
    }
    // Lower bounds guard against a walk that finds nothing and so passes; the items add up as 6 +
    // 7 + 5 + 14 = 32.
    EXPECT_GE(helpers, 19);
    EXPECT_GE(items, 32);  // six towers, seven creeps, five abilities, fourteen perks
}

// The code's own keys, in every language.
TEST_F(TextTables, EveryKeyTheCodeAsksForIsThere) {
    // Created before the first lookup, so it records the warnings of every language; they are
    // counted once at the end.
    engine::LogCapture log;
    for (const Language& language : GameManager::LanguageTable()) {
        // The list below is built anew on each pass, after this switch, so its texts come from the
        // current language.
        engine::Localization::Current().SetLocalCultureInfo(CultureOf(language));
        for (const std::string& text : {R::localize::play(),
                                        R::localize::store(),
                                        R::localize::battle(),
                                        R::localize::library(),
                                        R::localize::artifact(),
                                        R::localize::wave(),
                                        R::localize::spawn(),
                                        R::localize::game_over(),
                                        R::localize::level_completed(),
                                        R::localize::insufficient_resources(),
                                        R::localize::under_construction(),
                                        R::localize::invalid_pos(),
                                        R::Text("buy"),
                                        R::Format("buy_price", "5"),
                                        R::Format("reward_gold", "5"),
                                        R::Format("spawn_countdown", "1.5"),
                                        R::Text("ability_on_cooldown"),
                                        R::Text("ability_insufficient_rsc"),
                                        R::Text("ability_use_limit"),
                                        R::Text("upgrade"),
                                        R::Format("sell_tower", "x"),
                                        R::Format("upgrade_to", "x"),
                                        R::Format("tower_level", "2"),
                                        R::Text("insufficient_resources_build"),
                                        R::Text("insufficient_resource_perk"),
                                        R::Text("not_enough_gold"),
                                        R::Text("progress_not_saved"),
                                        R::Text("owned"),
                                        R::Format("purchased_perks", "3"),
                                        R::Format("perk_requires", "x"),
                                        R::Format("perk_after_perks", "3"),
                                        R::Format("perk_after_wave", "4"),
                                        R::Text("perk_later"),
                                        R::Text("ad_watch_reward"),
                                        R::Format("ad_reward_in", "3"),
                                        R::Text("ad_reward_earned"),
                                        R::Text("ad_skip"),
                                        R::Text("close"),
                                        R::Format("ad_close_in", "2")}) {
            EXPECT_NE(text[0], '#') << text;
            // Holds for Text and Format alike: a row with a placeholder must be fetched through
            // Format, or the raw {0} would reach the screen.
            EXPECT_EQ(text.find("{0}"), std::string::npos) << text;
        }
        // Goes through target modes 0 to 4; a further mode needs a higher bound here.
        for (int mode = 0; mode < 5; ++mode) {
            const std::string text = UITowerSelect::TargetModeLabel(mode);
            ASSERT_FALSE(text.empty()) << mode;
            EXPECT_NE(text[0], '#') << text;
            EXPECT_EQ(text.find("{0}"), std::string::npos) << text;
        }
    }
    // The words have to stay in step with the message that the lookup logs, since a changed
    // wording would also give a count of 0.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Key is not exist"), 0);
}

// Pins the exact English wording, capitals and grammar included, so an edit to one of these rows
// in the sheets needs the same edit here.
TEST_F(TextTables, EnglishIsTheProgramsTextAsWritten) {
    engine::Localization::Current().SetLocalCultureInfo("en");
    EXPECT_EQ(R::localize::insufficient_resources(), "Insufficient Resources");
    EXPECT_EQ(R::localize::under_construction(), "The tower is still under construction");
    EXPECT_EQ(R::localize::invalid_pos(), "Invalid Pos");
    // Only the number is passed in; the brackets and the "s" belong to the sheet's text.
    EXPECT_EQ(R::Format("spawn_countdown", "2.5"), "Spawn (2.5s)");
    EXPECT_EQ(R::units::Name("tower_cannon", "x"), "Cannon");
    // With an empty key the second argument is returned, the name written in the data.
    EXPECT_EQ(R::units::Name("", "Written"), "Written");
    EXPECT_EQ(UITowerSelect::TargetModeLabel(0), "Nearest To Goal");
    EXPECT_EQ(UITowerSelect::TargetModeLabel(2), "Strongest");
    EXPECT_EQ(R::Format("sell_tower", "Cannon"), "Sell Cannon");
    EXPECT_EQ(R::Format("upgrade_to", "Mortar"), "Upgrade to Mortar");
    EXPECT_EQ(R::Format("tower_level", "2"), "lvl-2");
    // Two separate keys whose texts differ in number and capitals, so they cannot be merged.
    EXPECT_EQ(R::Text("insufficient_resources_build"), "Insufficient resources");
    EXPECT_EQ(R::Text("insufficient_resource_perk"), "Insufficient Resource");
    EXPECT_EQ(R::Format("purchased_perks", "0"), "Purchased Perk: 0");
    EXPECT_EQ(R::Format("perk_after_perks", "3"), "available after 3 perks has been purchased");
    EXPECT_EQ(R::Format("perk_after_wave", "4"), "available after wave 4");
    EXPECT_EQ(R::Format("perk_requires", "Heavy Shot"), "require Heavy Shot");
    EXPECT_EQ(R::Text("perk_later"), "available in later game");
    // The category comes first, and the stem is completed to its name row, here in the powers
    // table.
    EXPECT_EQ(R::ItemName("powers", "perk_heavy_shot", "x"), "Heavy Shot");
}

// A designer edits the sheets of a data folder; the game shows the new texts at its next start.
TEST_F(TextTables, ASheetEditShowsInTheGameWithoutRebuilding) {
    // The process id keeps test processes that run side by side apart. A folder left over from an
    // earlier run is removed first, because fs::copy reports an error for files that already
    // exist.
    fs::path data = fs::temp_directory_path() / ("ringhold_sheets_" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::copy(kData, data, fs::copy_options::recursive);
    // Changes the first match only, so the search text includes the key: "battle,Battle" cannot
    // hit another row that merely says Battle.
    auto replace = [&](const fs::path& file, const std::string& from, const std::string& to) {
        std::string text = ReadFile(file);
        ASSERT_NE(text.find(from), std::string::npos) << file;
        text.replace(text.find(from), from.size(), to);
        // The temporary stream is closed at the end of this statement, so the edit is on disk
        // before the game boots.
        std::ofstream(file, std::ios::binary) << text;
    };
    replace(data / "Localization/en/localize.csv", "battle,Battle", "battle,Fight!");
    replace(data / "Localization/en/units.csv", "tower_cannon_name,Cannon",
            "tower_cannon_name,Great Cannon");

    // Set before the world is created, so that the game starts in English, the language of the two
    // edited sheets, whatever the machine uses.
    setenv("LANGUAGE", "en_GB.UTF-8", 1);
    engine::WorldOptions options;
    options.dataDir = data.string();
    {
        // The inner scope destroys the world before the clean-up below deletes the folder it was
        // started on.
        engine::World world(options);
        ASSERT_TRUE(GameSession::Boot(world));
        for (int i = 0; i < 30; ++i) world.Frame(1.f / 30.f);
        ASSERT_EQ(world.scenes().activeSceneName(), "Map1");
        // Stays empty when no helper carries the key, and the comparison then fails. This checks
        // the text on the screen, while the cannon's name below is checked through the lookup.
        std::string battleLabel;
        for (engine::LocalizeHelper* helper : world.FindObjectsOfType<engine::LocalizeHelper>())
            if (helper->Key == "battle")
                battleLabel = helper->gameObject().GetComponent<engine::Label>()->text();
        EXPECT_EQ(battleLabel, "Fight!");
        UnitTower* tower = world.FindObjectOfType<UnitTower>();
        ASSERT_NE(tower, nullptr);
        EXPECT_EQ(R::units::Name(tower->textKey, tower->unitName), "Great Cannon");
    }
    // Runs only once the world is gone. Then the variable is removed, so later tests in this
    // process do not inherit it, and TearDown points the shared tables back at the shipped folder.
    DisconnectBattleSeams();
    unsetenv("LANGUAGE");
    fs::remove_all(data);
}

}  // namespace
}  // namespace game
