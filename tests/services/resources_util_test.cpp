// ResourcesUtil on a profile: the three views share the profile's lists, grants always save and
// are reported, spends are reported, currency changes reach the bus, failures return false and
// report nothing, and a new player gets the starting Gold once.
#include "services/resources_util.h"

#include <gtest/gtest.h>

#include "battle/event_dispatcher.h"
#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/world.h"
#include "profile/data_create_player.h"
#include "services/analytics.h"

namespace game {
namespace {

// Writes each event as one line, the name followed by " p=v" for each parameter, into a list that
// the fixture owns. The other calls do nothing.
struct Reports : AnalyticsClient {
    std::vector<std::string>* seen;
    explicit Reports(std::vector<std::string>* s) : seen(s) {}
    void SetAnalyticsCollectionEnabled(bool) override {}
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override {
        // Answers at once, inside the call, so tracking is ready when its Init returns and no
        // frame has to run.
        done(DependencyStatus::Available);
    }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) override {
        std::string line = name;
        for (const AnalyticsParam& p : params)
            line += " " + p.name + "=" +
                    std::visit(
                        [](const auto& v) {
                            // A visitor must return one type for all alternatives, so text is
                            // passed through as a string and the rest is formatted into one.
                            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                                return v;
                            else
                                return fmt::format("{}", v);
                        },
                        p.value);
        seen->push_back(line);
    }
    void SetUserProperty(const std::string&, const std::string&) override {}
    void SetUserId(const std::string&) override {}
    void SetCurrentScreen(const std::string&, const std::string&) override {}
};

// Puts a ResourcesUtil next to a tracking component and counts three effects separately: reports
// sent, saves asked for and gold changes posted. Binding the profile is left to Init.
class Holdings : public ::testing::Test {
protected:
    Holdings() {
        auto* tracking = world.CreateObject("tracking")->AddComponent<BaseTracking>();
        tracking->SetClient(std::make_unique<Reports>(&reports));
        tracking->Init();
        util = world.CreateObject("resources")->AddComponent<ResourcesUtil>();
        EventDispatcher::Instance(world)->RegisterListener(
            EventID::ChangeGold,
            EventCallback([this](engine::Component*, const std::any&) { ++goldEvents; }));
    }
    // Not part of the constructor, because some tests fill the profile or set newbieGold first.
    // Calling it twice in one test is intended and binds the same profile again.
    void Init() {
        util->InitResources(profile, [this] { ++saves; });
    }

    engine::World world;
    DataCreatePlayer profile;
    ResourcesUtil* util = nullptr;
    std::vector<std::string> reports;
    int saves = 0, goldEvents = 0;
};

// Ids within TypeResources::Resources. The expected reports below show them under the names Gold
// and Gem.
constexpr int kGold = 0, kGem = 1;

TEST_F(Holdings, GrantsSaveReportAndPostTheChange) {
    Init();
    // The bool after the source picks the last word of the report: false gives type=Earn here,
    // true gives type=Buy in the grant of gems below.
    EXPECT_TRUE(util->AddResource(TypeResources::Resources, kGold, 50, "BattleWin", false,
                                  /*isSave=*/false));
    EXPECT_EQ(profile.inventoryNew.resources,
              (std::vector<ItemResources>{{TypeResources::Resources, kGold, 50}}));
    EXPECT_EQ(saves, 1);  // a grant is stored whatever isSave says
    EXPECT_EQ(goldEvents, 1);
    EXPECT_EQ(reports, (std::vector<std::string>{"update_resouce item_category=Resources "
                                                 "item_name=Gold source=BattleWin value=50 "
                                                 "type=Earn"}));
    EXPECT_TRUE(util->AddResource(Item{TypeResources::Resources, kGem, 3}, "Shop", true, true));
    EXPECT_NE(reports.back().find("item_name=Gem source=Shop value=3 type=Buy"), std::string::npos);
    EXPECT_EQ(util->GetResourceGold(), 50);
    EXPECT_EQ(util->GetResourceGem(), 3);
    EXPECT_EQ(goldEvents, 1);  // gems are told as gems
}

TEST_F(Holdings, SpendsClampAtZeroAndFailuresReportNothing) {
    Init();
    // Sets up a holding of 50. The list is then cleared so that the counts below cover the spends
    // alone.
    util->AddResource(TypeResources::Resources, kGold, 50, false);
    reports.clear();
    // Exactly the held amount is enough, and one more is not. A price of kind None is met whatever
    // its id and amount.
    EXPECT_TRUE(util->CheckResource(TypeResources::Resources, kGold, 50));
    EXPECT_FALSE(util->CheckResource(TypeResources::Resources, kGold, 51));
    EXPECT_TRUE(util->CheckResource(TypeResources::None, 99, 1 << 30));
    // Spends 80 out of 50 and still returns true, leaving 0 and not -30. The return value
    // therefore doesn't tell whether the price was covered; CheckResource does.
    EXPECT_TRUE(util->SubResource(TypeResources::Resources, kGold, 80, "BuyTower", -1, true));
    EXPECT_EQ(util->GetResourceGold(), 0);
    EXPECT_EQ(reports.size(), 1u);
    engine::LogCapture log;
    // Nothing to spend from, and a kind without a view: false, a warning, no report.
    EXPECT_FALSE(util->SubResource(TypeResources::Resources, kGem, 1, "BuyTower", -1, true));
    EXPECT_FALSE(util->AddResource(TypeResources::None, 0, 5, "Nowhere", false, true));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(Holdings, ViewsShareTheProfilesListsAndStacksSave) {
    // The entry carries the wrong type on purpose. Init must correct it in the profile's own list,
    // which shows that the view works on that list and not on a copy.
    profile.inventoryNew.fragments.push_back({TypeResources::Artifact, 2, 0, 4, 1});
    Init();
    EXPECT_TRUE(util->ContainStat(TypeResources::Fragment));
    EXPECT_EQ(profile.inventoryNew.fragments[0].type, TypeResources::Fragment);
    EXPECT_TRUE(util->AddResource(TypeResources::Fragment, 2, 3, false));
    // The stored entry had 4 fragments, and the grant of 3 makes 7 in the profile itself.
    EXPECT_EQ(profile.inventoryNew.fragments[0].fragment, 7);
    EXPECT_TRUE(util->AddResource(TypeResources::Artifact, 5, 1, true));
    EXPECT_EQ(util->GetResourceArtifact().size(), 1u);
    // The two grants above name no source, and here the last argument counts: false for the
    // fragments, true for the artifact, one save together. The grant with a source in the first
    // test saved in spite of false.
    EXPECT_EQ(saves, 1);
    // Binding again reuses the views, on the same lists.
    Init();
    EXPECT_EQ(util->resourceDict.size(), 3u);
    EXPECT_EQ(util->GetResource(TypeResources::Fragment)->GetValue(2), 7);
}

TEST_F(Holdings, ANewPlayerGetsTheStartingGoldOnce) {
    // Has to be set before Init, which is where the starting gold is handed out.
    util->newbieGold = 100;
    Init();
    EXPECT_EQ(util->GetResourceGold(), 100);
    EXPECT_NE(reports.back().find("source=Newbie value=100 type=Earn"), std::string::npos);
    // Spends everything, so the next Init finds a gold entry of 0. That differs from never having
    // had one, and no second gift follows.
    util->SubResource(TypeResources::Resources, kGold, 100, false);
    Init();  // still a new profile, but it has held gold
    EXPECT_EQ(util->GetResourceGold(), 0);

    DataCreatePlayer older;
    older.createdTimestamp = 1700000000;  // a player from before there was Gold
    util->InitResources(older, [] {});
    EXPECT_EQ(util->GetResourceGold(), 0);
}

}  // namespace
}  // namespace game
