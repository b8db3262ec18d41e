// The boot: loading scene, first-run grant, language choice, scene loading by type, the loading
// bar, and saving the profile when the app goes to the background.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/game_manager.h"
#include "app/game_session.h"
#include "app/load_resources_controller.h"
#include "app/scene_load_data.h"
#include "battle/event_dispatcher.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/world.h"
#include "profile/utility_game.h"
#include "services/ads_manager.h"
#include "services/analytics.h"
#include "ui/hud/hud_seams.h"
#include "units/tower_links.h"

namespace game {
namespace {

using engine::Locale;
using engine::Localization;
using engine::SystemLanguage;

// The tests read small fixture data from here instead of the game's own data folder, so texts and
// scenes have known contents.
const std::string kData = std::string(RINGHOLD_TEST_FIXTURES) + "/data";

// Localization::Current() and the LANGUAGE variable belong to the process, not to a World. The
// fixture therefore sets both before each test and puts them back afterwards, or one test's
// language would leak into the next.
class BootTest : public ::testing::Test {
protected:
    void SetUp() override {
        Localization::Current().SetLocalCultureInfo("en");
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
    }
    void TearDown() override {
        unsetenv("LANGUAGE");
        Localization::Current().SetLocalCultureInfo("en");
        // An empty culture takes back the fallback that a test may have set, and the next line
        // returns to the regular data folder after tests that pointed it at kData.
        Localization::Current().SetFallbackCulture({});
        Localization::Current().SetDataFolder(RINGHOLD_DATA_DIR);
    }

    // Each call builds a separate World on the fixture data. A test that checks what reaches the
    // disk passes a preferences path; the others leave it empty.
    std::unique_ptr<engine::World> MakeWorld(std::string prefsPath = {}) {
        engine::WorldOptions o;
        o.dataDir = kData;
        o.preferencesPath = std::move(prefsPath);
        return std::make_unique<engine::World>(o);
    }
    // Boots and runs frames until "Map1" is the active scene (or gives up).
    static bool BootToMap(engine::World& world) {
        if (!GameSession::Boot(world)) return false;
        // The scene change needs frames to complete. The limit of 20 turns a boot that never
        // arrives into a false result instead of an endless loop.
        for (int i = 0; i < 20 && world.scenes().activeSceneName() != "Map1"; ++i)
            world.Frame(1.f / 30.f);
        return world.scenes().activeSceneName() == "Map1";
    }
};

// No profile is stored beforehand, so the boot has to create one: the timestamp becomes positive
// and exactly one tower is placed. The last 0 in the expected entry is the pedestal.
TEST_F(BootTest, FirstRunGrantsTheStartingTowerOnPedestalZero) {
    auto world = MakeWorld();
    ASSERT_TRUE(BootToMap(*world));
    GameManager* gm = GameManager::Instance(*world);
    ASSERT_NE(gm, nullptr);
    EXPECT_GT(gm->dataCreatePlayer.createdTimestamp, 0);
    ASSERT_EQ(gm->dataCreatePlayer.unitTowerOnGamePlay.size(), 1u);
    EXPECT_EQ(gm->dataCreatePlayer.unitTowerOnGamePlay[0], (UnitTowerIndexData{{1, 0}, 0}));
    EXPECT_EQ(gm->systemLanguages.size(), 12u);
    EXPECT_EQ(gm->systemLanguages[9].prefix, "sp");
    // The loading scene is gone; the manager survived the scene change.
    EXPECT_EQ(world->FindObjectOfType<SceneLoadData>(), nullptr);
}

// The profile must be stored before the boot, which reads it. Its timestamp of 1000 marks it as
// already created; a wrongly repeated grant would show as a changed timestamp or a second tower.
TEST_F(BootTest, AStoredProfileGetsNothingAdded) {
    auto world = MakeWorld();
    DataCreatePlayer stored;
    stored.createdTimestamp = 1000;
    stored.unitTowerOnGamePlay.push_back({{3, 2}, 5});
    UtilityGame::SaveUserData(world->prefs(), stored);
    ASSERT_TRUE(BootToMap(*world));
    const DataCreatePlayer& p = GameManager::Instance(*world)->dataCreatePlayer;
    EXPECT_EQ(p.createdTimestamp, 1000);
    ASSERT_EQ(p.unitTowerOnGamePlay.size(), 1u);
    EXPECT_EQ(p.unitTowerOnGamePlay[0], (UnitTowerIndexData{{3, 2}, 5}));
}

TEST_F(BootTest, LanguageSettingChoosesTheCulture) {
    struct Case {
        std::optional<std::string> setting;
        std::string device;
        std::string culture;
    };
    // An absent or empty setting leaves the choice to the device language, and so does a name that
    // is not recognised. A recognised name wins over the device, and a number is accepted in place
    // of a name, as the row with 41 shows.
    const Case cases[] = {
        {std::nullopt, "fr_FR.UTF-8", "fr"},
        {std::string(""), "ja_JP.UTF-8", "ja"},
        {std::string("Japanese"), "fr_FR.UTF-8", "ja"},
        {std::string("ChineseSimplified"), "en_US", "zh-CN"},
        {std::string("41"), "en_US", "zh-TW"},
        {std::string("japanese"), "de_DE", "de"},  // names are case-sensitive: device language
        {std::string("Klingon"), "ru_RU", "ru"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.value_or("(absent)") + " / " + c.device);
        // Each row starts from English again, because the culture outlives the World of the row
        // before. Without this the third row, which expects ja, could pass on what the second row
        // left behind.
        Localization::Current().SetLocalCultureInfo("en");
        setenv("LANGUAGE", c.device.c_str(), 1);
        auto world = MakeWorld();
        // An absent key and an empty string are separate cases, so the key is written only when
        // the row has a value. It has to be there before the boot reads it.
        if (c.setting) world->prefs().SetString("LanguageSetting", *c.setting);
        ASSERT_TRUE(BootToMap(*world));  // the boot goes on whatever the setting
        EXPECT_EQ(Localization::Current().localCultureInfo(), c.culture);
        EXPECT_EQ(GameManager::Instance(*world)->localization, &Localization::Current());
    }
}

// Follows one subscription through several culture changes. Only a real change raises the event
// and drops the cached tables, so the counter goes 1 for es, stays 1 for es again, and reaches 2
// for zh-CN.
TEST_F(BootTest, TablesAreReadFromTheCultureFolder) {
    Localization& l10n = Localization::Current();
    l10n.SetDataFolder(kData);
    int changes = 0;
    uint64_t token = l10n.SubscribeCultureInfoChanged([&] { ++changes; });
    l10n.SetLocalCultureInfo(Locale::GetCultureInfoByLanguage(SystemLanguage::Spanish));
    EXPECT_EQ(l10n.TablePath("localize"), "Localization/es/localize");
    EXPECT_EQ(l10n.Get("localize", "play"), "Jugar");
    EXPECT_EQ(changes, 1);
    l10n.SetLocalCultureInfo("es");  // the same culture: the cache stays, no event
    EXPECT_TRUE(l10n.IsContain("localize"));
    EXPECT_EQ(changes, 1);
    engine::LogCapture log;
    // Compared as a difference, since the counter belongs to the shared Localization and may
    // already hold misses from earlier lookups.
    int missing = l10n.missingCount();
    EXPECT_EQ(l10n.Get("localize", "store"), "");
    EXPECT_EQ(l10n.Get("localize", "store"), "");  // the table is read once
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Key is not exist: localize-store no key"), 2);
    EXPECT_EQ(l10n.missingCount(), missing + 2);
    // Get answers a missing key with an empty string, while Text gives a visible placeholder built
    // from the table and the key.
    EXPECT_EQ(l10n.Text("store"), "#localize_store");
    l10n.SetLocalCultureInfo("zh-CN");
    // The folder name is not always the culture name: zh-CN is looked up under zhcn.
    EXPECT_EQ(l10n.TablePath("localize"), "Localization/zhcn/localize");
    EXPECT_FALSE(l10n.IsContain("localize"));
    EXPECT_EQ(changes, 2);
    l10n.UnsubscribeCultureInfoChanged(token);
    l10n.SetLocalCultureInfo("en");
    // The switch back to en was a real change, so a count still at 2 proves that the listener was
    // removed.
    EXPECT_EQ(changes, 2);
}

// A table given as text is read as a table file is: the same texts, and a bad sheet is one
// error line naming its source and leaves the category empty.
TEST_F(BootTest, ATableFromTextReadsAsItsFile) {
    Localization& l10n = Localization::Current();
    l10n.SetDataFolder(kData);
    l10n.SetLocalCultureInfo("es");
    // Opened as binary so that the text handed over has the same bytes as the file, line ends
    // included.
    std::ifstream file(kData + "/Localization/es/localize.csv", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(l10n.SetTableText("copy", text, "copy.csv"));
    EXPECT_EQ(l10n.Get("copy", "play"), "Jugar");
    EXPECT_EQ(l10n.Get("copy", "play"), l10n.Get("localize", "play"));

    engine::LogCapture log;
    // The failed sheet replaces the good one under the same category: play, found a moment ago,
    // now gives an empty string.
    EXPECT_FALSE(l10n.SetTableText("copy", "key\n\"unclosed", "bad.csv"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "bad.csv: "), 1);
    EXPECT_EQ(l10n.Get("copy", "play"), "");
    // A repeated key does not reject the sheet. The first value is kept, so a gives 1 and not 2,
    // and the repetition is logged once as an error.
    EXPECT_TRUE(l10n.SetTableText("copy", "key,text\na,1\na,2\n", "twice.csv"));
    EXPECT_EQ(l10n.Get("copy", "a"), "1");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "twice.csv: the key a is in the sheet twice"), 1);
    l10n.SetLocalCultureInfo("en");
}

TEST_F(BootTest, OnlyCulturesOfTheTableNameAFolder) {
    Localization& l10n = Localization::Current();
    l10n.SetDataFolder(kData);
    engine::LogCapture log;
    // The culture name decides which folder is read, so a name outside the table must leave the
    // culture at en. EN shows that case matters. Each of the four names logs one warning.
    for (const char* culture : {"../../etc", "es/../en", "EN", "klingon"}) {
        l10n.SetLocalCultureInfo(culture);
        EXPECT_EQ(l10n.localCultureInfo(), "en") << culture;
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "is not a culture of the language table"), 4);
}

TEST_F(BootTest, FallbackCultureStandsInForAMissingTable) {
    Localization& l10n = Localization::Current();
    l10n.SetDataFolder(kData);
    l10n.SetLocalCultureInfo("de");  // shipped nowhere
    EXPECT_EQ(l10n.Get("localize", "play"), "");
    // Set after a lookup has already failed, without changing the culture again: the earlier miss
    // must not stick, and the next Get has to find the English text.
    l10n.SetFallbackCulture("en");
    EXPECT_EQ(l10n.Get("localize", "play"), "Play");
    l10n.SetLocalCultureInfo("es");  // a culture with a table keeps its own texts
    EXPECT_EQ(l10n.Get("localize", "play"), "Jugar");
    EXPECT_EQ(l10n.Get("localize", "store"), "");
}

TEST_F(BootTest, UnknownDeviceLanguagesFallBackToEnglish) {
    engine::LogCapture log;
    EXPECT_EQ(Locale::GetCultureInfoByLanguage(SystemLanguage::Unknown), "en");
    EXPECT_TRUE(log.Contains("The system language of this application is Unknown"));
    // 77 stands for a value the language table does not know. The second argument is the culture
    // returned in that case; the call above leaves it out and gets en.
    EXPECT_EQ(Locale::GetCultureInfoByLanguage(SystemLanguage(77), "fr"), "fr");
    EXPECT_TRUE(log.Contains("The system language of this application cannot be found!"));
}

TEST_F(BootTest, LoadSceneByTypeIgnoresUnknownValues) {
    auto world = MakeWorld();
    ASSERT_TRUE(BootToMap(*world));
    GameManager* gm = GameManager::Instance(*world);
    engine::LogCapture log;
    gm->LoadScene(TypeScene(7));
    // A scene load takes effect in later frames, so a few are run before checking that the active
    // scene is still Map1.
    for (int i = 0; i < 5; ++i) world->Frame(1.f / 30.f);
    EXPECT_EQ(world->scenes().activeSceneName(), "Map1");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(gm->fatalProblem, "");
    gm->LoadScene(TypeScene::Home);  // no such scene in the fixtures: reported, nothing changes
    for (int i = 0; i < 5; ++i) world->Frame(1.f / 30.f);
    EXPECT_EQ(world->scenes().activeSceneName(), "Map1");
    EXPECT_TRUE(log.Contains("\"Home\""));
    EXPECT_EQ(gm->fatalProblem, "");  // Map1 plays on
}

// Calls UpdateSlider 40 times, more than needed, to show that posting stops once the bar has
// passed 1. With 34 posts ending between 1 and 1.05, even steps would each be about 0.03: 33 of
// them give 0.99, the 34th 1.02.
TEST_F(BootTest, LoadingBarPostsThirtyFourSteps) {
    auto world = MakeWorld();
    engine::GameObject* go = world->CreateObject("Bar");
    SceneLoadData* bar = go->AddComponent<SceneLoadData>();
    // The component's own routines would move the bar and boot the game as well. They are stopped
    // and the progress set to 0, so that only the calls below count.
    bar->StopAllRoutines();  // only the bar, not the boot
    bar->process = 0;
    int posts = 0;
    float last = 0;
    EventDispatcher::Instance(*world)->RegisterListener(
        EventID::UpdateSlideLoading, EventCallback([&](engine::Component*, const std::any& p) {
            ++posts;
            last = std::any_cast<float>(p);
        }));
    for (int i = 0; i < 40; ++i) bar->UpdateSlider();
    EXPECT_EQ(posts, 34);
    EXPECT_GT(bar->process, 1.f);
    EXPECT_LT(bar->process, 1.05f);
    EXPECT_FLOAT_EQ(last, bar->process);
}

TEST_F(BootTest, TheProfileIsSavedOnEveryPauseAndOnQuit) {
    auto dir =
        std::filesystem::temp_directory_path() / ("ringhold_boot_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::string path = GameSession::PreferencesPath(dir.string());
    // Opens the preferences file afresh on every call, so the checks see what is on disk and not
    // what the running World holds in memory.
    auto stored = [&] {
        engine::Preferences prefs(path);
        return UtilityGame::LoadDataCreatePlayer(prefs);
    };
    {
        auto world = MakeWorld(path);
        ASSERT_TRUE(BootToMap(*world));
        GameManager* gm = GameManager::Instance(*world);
        // 0 is the timestamp of a profile that was never stored; the grant exists only in memory
        // until the first pause.
        EXPECT_EQ(stored().createdTimestamp, 0);  // the first-run grant is not saved at once
        world->ApplicationPause(true);
        EXPECT_EQ(stored().unitTowerOnGamePlay.size(), 1u);
        // The manager now holds two towers while the file still has one. Resuming must leave the
        // file at one, and the next pause must bring it to two.
        gm->dataCreatePlayer.AddTowerOnGamePLay({2, 1}, 4);
        world->ApplicationPause(false);  // coming back saves nothing
        EXPECT_EQ(stored().unitTowerOnGamePlay.size(), 1u);
        world->ApplicationPause(true);
        EXPECT_EQ(stored().unitTowerOnGamePlay.size(), 2u);
        gm->dataCreatePlayer.AddTowerOnUI({5, 0}, 3);
        world->ApplicationQuit();
        EXPECT_EQ(stored().unitTowerOnUI.size(), 1u);
    }
    // The World that used the file was destroyed at the end of the block above, so nothing of it
    // is left to write into the folder.
    std::filesystem::remove_all(dir);
}

// The services, the towers and the HUD reach the manager through process-wide hooks. A World
// that comes after the booted one (the next run or test in the same process) must not have a
// manager built for it by a hook of the last one, nor be handed the gone World's profile, and a
// new boot connects the hooks to its own manager again.
TEST_F(BootTest, TheServiceHooksGoWithTheirManager) {
    {
        auto booted = MakeWorld();
        ASSERT_TRUE(BootToMap(*booted));
        ASSERT_TRUE(AdsManager::profile);
        EXPECT_EQ(AdsManager::profile(*booted), &GameManager::Instance(*booted)->dataCreatePlayer);
        EXPECT_EQ(TowerLinks::Profile(), &GameManager::Instance(*booted)->dataCreatePlayer);
    }
    {
        auto bare = MakeWorld();  // nothing registered: a GameManager cannot be built here
        engine::LogCapture logs;
        // The hook may be either empty or connected and answering with nothing; both are accepted.
        // What must not happen is that it returns a profile for a World that has no manager.
        EXPECT_FALSE(AdsManager::profile && AdsManager::profile(*bare));
        EXPECT_FALSE(AdsManager::isTestMode && AdsManager::isTestMode(*bare));
        EXPECT_FALSE(BaseTracking::isEditor && BaseTracking::isEditor(*bare));
        // These named the booted World itself: asking them now would reach into freed memory.
        EXPECT_EQ(TowerLinks::Profile(), nullptr);
        EXPECT_FALSE(TowerLinks::SaveProfile());
        EXPECT_FALSE(GetHudSeams().openPerkScreen);
        // Checked after the hooks were asked, because a careless hook would create the manager as
        // a side effect of the question.
        EXPECT_EQ(bare->FindObjectOfType<GameManager>(), nullptr);
        EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);
    }
    auto again = MakeWorld();
    ASSERT_TRUE(BootToMap(*again));
    ASSERT_TRUE(AdsManager::profile);
    EXPECT_EQ(AdsManager::profile(*again), &GameManager::Instance(*again)->dataCreatePlayer);
    EXPECT_EQ(TowerLinks::Profile(), &GameManager::Instance(*again)->dataCreatePlayer);
    EXPECT_TRUE(GetHudSeams().openPerkScreen);
}

// The cache keeps one entry per resource, found or not: the sound data and the miss make 2. Asking
// again, even for another type, must neither add an entry nor replace one, so the count stays at
// 2.
TEST_F(BootTest, ResourceCacheRemembersMissesAndChecksTheType) {
    auto world = MakeWorld();
    auto* loader = LoadResourcesController::Instance(*world);
    auto sounds = loader->LoadSoundData();
    ASSERT_NE(sounds, nullptr);
    ASSERT_EQ(sounds->sounds.size(), 1u);
    EXPECT_EQ(sounds->sounds[0].clip, "Sounds/click");
    EXPECT_EQ(loader->Load<SoundData>("Configuration/", "Missing"), nullptr);
    EXPECT_EQ(loader->cachedCount(), 2u);
    struct Other {
        int x = 0;
        void Fields(engine::FieldVisitor& v) { v("x", x); }
    };
    // The entry exists but holds a SoundData, so a request for Other gets null rather than the
    // object under the wrong type.
    EXPECT_EQ(loader->Load<Other>("Configuration/", "SoundData"), nullptr);  // cached as SoundData
    EXPECT_EQ(loader->Load<SoundData>("Configuration/", "Missing"), nullptr);
    EXPECT_EQ(loader->cachedCount(), 2u);
}

TEST_F(BootTest, FilesAndFoldersThroughTheDataHelper) {
    auto dir =
        std::filesystem::temp_directory_path() / ("ringhold_helper_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(LoadDataHelper::CreateDirectory((dir / "a" / "b").string()));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b"));
    // The folder already exists from the call above; that counts as success.
    EXPECT_TRUE(LoadDataHelper::CreateDirectory((dir / "a").string()));
    // Only the first 12 characters are compared, which is enough to recognise the scene file. A
    // failed read becomes an empty string and fails the comparison instead of throwing.
    EXPECT_EQ(LoadDataHelper::ReadDataText(kData + "/Scenes/Map1.json").value_or("").substr(0, 12),
              "{\"objects\": ");
    EXPECT_FALSE(LoadDataHelper::ReadDataText((dir / "none.txt").string()).has_value());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game
