// Labels that show the translation of their key: the key taken from the text and kept, the
// placeholder of a missing text, letter case, and following a change of language at once.
#include "platform/ui/localize_helper.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/localization.h"
#include "platform/log.h"
#include "platform/ui/label.h"
#include "ui_test_support.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test a small data folder of its own with an English and a French table. The French
// one has no "battle" row, which the placeholder test needs.
class LocalizeHelperTest : public engine::testing::UiWorld {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("ringhold_l10n_" + std::to_string(getpid()));
        Write("en", "localize", "key,text\nplay,Play\nstore,Store\nbattle,Battle\n");
        Write("fr", "localize", "key,text\nplay,Jouer\nstore,Boutique\n");
        Localization::Current().SetLocalCultureInfo("en");
        Localization::Current().SetDataFolder(dir_.string());
    }
    void TearDown() override {
        Localization::Current().SetLocalCultureInfo("en");
        // Localization::Current() is shared by all tests, so language and folder are put back, and
        // before the temporary folder is deleted, so that it is not left pointing at a removed
        // one.
        Localization::Current().SetDataFolder(RINGHOLD_DATA_DIR);
        fs::remove_all(dir_);
    }
    void Write(const std::string& folder, const std::string& category, const std::string& text) {
        fs::create_directories(dir_ / "Localization" / folder);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // anything loads it.
        std::ofstream(dir_ / "Localization" / folder / (category + ".csv")) << text;
    }
    // A label with a helper; `key` empty leaves the label's text as the key.
    LocalizeHelper* MakeLabel(const std::string& text, const std::string& key = {}) {
        RectTransform* rt = Element("Text", {0, 0}, {200, 40});
        label_ = rt->gameObject().AddComponent<Label>();
        label_->SetText(text);
        LocalizeHelper* helper = rt->gameObject().AddComponent<LocalizeHelper>();
        helper->Key = key;
        // Text and Key are both in place before this frame; the tests read the translated label
        // right after it.
        Frame();
        return helper;
    }

    fs::path dir_;
    Label* label_ = nullptr;
};

TEST_F(LocalizeHelperTest, TheLabelsTextIsTheKeyAndIsKept) {
    LocalizeHelper* helper = MakeLabel("play");
    EXPECT_EQ(label_->text(), "Play");
    // The label now shows "Play", which is no key in the table, so the original "play" must have
    // been stored in Key for later lookups.
    EXPECT_EQ(helper->Key, "play");
    // Shown again, it looks up its key, not the translation it shows.
    helper->gameObject().SetActive(false);
    // Showing the label again translates it anew. Taking the key from the visible text would look
    // up "Play" and miss.
    helper->gameObject().SetActive(true);
    EXPECT_EQ(label_->text(), "Play");
}

TEST_F(LocalizeHelperTest, FollowsALanguageChangeAtOnceWhileEnabled) {
    LocalizeHelper* helper = MakeLabel("", "store");
    EXPECT_EQ(label_->text(), "Store");
    // No Frame() follows: an enabled helper rewrites its label within this call.
    Localization::Current().SetLocalCultureInfo("fr");
    EXPECT_EQ(label_->text(), "Boutique");
    helper->gameObject().SetActive(false);
    Localization::Current().SetLocalCultureInfo("en");
    EXPECT_EQ(label_->text(), "Boutique");  // a hidden label is not touched...
    helper->gameObject().SetActive(true);
    EXPECT_EQ(label_->text(), "Store");  // ...and catches up when shown
}

TEST_F(LocalizeHelperTest, AMissingTextShowsThePlaceholder) {
    LogCapture log;
    MakeLabel("", "battle");
    // English has the row and French does not, so the text goes missing on the switch. The
    // placeholder is built from category and key, "#localize_battle", and the lookup logs one
    // warning.
    Localization::Current().SetLocalCultureInfo("fr");
    EXPECT_EQ(label_->text(), "#localize_battle");
    EXPECT_EQ(log.Count(LogLevel::Warning, "Key is not exist: localize-battle no key"), 1);
}

TEST_F(LocalizeHelperTest, ADestroyedLabelIsNotCalled) {
    LocalizeHelper* helper = MakeLabel("", "play");
    world.Destroy(&helper->gameObject());
    // Destruction waits for the end of the frame, so this frame is needed for the label to be
    // really gone before the language changes.
    Frame();
    Localization::Current().SetLocalCultureInfo("fr");  // must not reach the gone label
    // There is nothing left to inspect; the test passes by getting here without a crash.
    SUCCEED();
}

TEST_F(LocalizeHelperTest, CaseSelection) {
    LocalizeHelper* helper = MakeLabel("", "play");
    helper->caseSelect = TextCaseComponent::UpperCase;
    // The case is applied while the text is being set, so the label is refreshed by hand after
    // each change of caseSelect.
    helper->Localize();
    EXPECT_EQ(label_->text(), "PLAY");
    helper->caseSelect = TextCaseComponent::LowerCase;
    helper->Localize();
    EXPECT_EQ(label_->text(), "play");
}

TEST(ApplyTextCase, LettersOfTheShippedScripts) {
    struct Case {
        std::string text;
        TextCaseComponent textCase;
        std::string expected;
    };
    // The rows cover accented Latin, Cyrillic and Vietnamese letters. CamelCase raises the first
    // letter of each word and lowers the rest, so "MENÚ PRINCIPAL" becomes "Menú Principal".
    // Scripts without letter case come back unchanged, and None returns the bytes as they are,
    // even the \xff that is not valid UTF-8.
    for (const Case& c : std::vector<Case>{
             {"Menu principal", TextCaseComponent::UpperCase, "MENU PRINCIPAL"},
             {"Défaite à Noël", TextCaseComponent::UpperCase, "DÉFAITE À NOËL"},
             {"Главное меню", TextCaseComponent::UpperCase, "ГЛАВНОЕ МЕНЮ"},
             {"ЁЛКА", TextCaseComponent::LowerCase, "ёлка"},
             {"Tiếng Việt đợt", TextCaseComponent::UpperCase, "TIẾNG VIỆT ĐỢT"},
             {"MENÚ PRINCIPAL", TextCaseComponent::CamelCase, "Menú Principal"},
             {"main menu", TextCaseComponent::CamelCase, "Main Menu"},
             {"日本語 ไทย", TextCaseComponent::UpperCase, "日本語 ไทย"},
             {"ǅ\xff", TextCaseComponent::None, "ǅ\xff"},
         }) {
        EXPECT_EQ(ApplyTextCase(c.text, c.textCase), c.expected) << c.text;
    }
}

}  // namespace
