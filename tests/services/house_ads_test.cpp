// The house advertisement network: loads that fill or fail after their delay, a full-screen ad
// drawn from its template that counts down and closes, the reward, and its own generator.
#include "services/house_ads.h"

#include <gtest/gtest.h>

#include "platform/gameobject.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/render/render_components.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_registry.h"
#include "platform/world.h"
#include "services/service_components.h"

namespace game {
namespace {

// Owns the network's routines.
class Owner : public engine::ComponentOf<Owner> {};

// Each test builds one of these and drives it by hand. The 5 in the world's options seeds its
// shared generator, which the test of the generators repeats with engine::Random fresh(5). The
// members are destroyed in reverse order, so the network goes before the world that holds its
// owner component.
struct HouseWorld {
    engine::World world{engine::WorldOptions{RINGHOLD_DATA_DIR, "", 5}};
    engine::Component* owner = nullptr;
    std::unique_ptr<HouseAdNetwork> net;
    std::vector<std::string> seen;

    explicit HouseWorld(HouseAdSettings settings = {}) {
        engine::RegisterRenderComponents(world.registry());
        engine::RegisterUiComponents(world.registry());
        RegisterServiceComponents(world.registry());
        owner = world.CreateObject("owner")->AddComponent<Owner>();
        net = std::make_unique<HouseAdNetwork>(*owner, settings);
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
            std::string tag = f == AdFormat::Rewarded ? "rv "
                              : f == AdFormat::Banner ? "banner "
                                                      : "inter ";
            // The lambdas keep a copy of the tag, because the loop's string dies at the end of
            // each round, while this points at the fixture, which must therefore stay where it was
            // built. A click has no recorder here.
            AdCallbacks cb;
            cb.loaded = [this, tag](const std::string&) { seen.push_back(tag + "loaded"); };
            cb.loadFailed = [this, tag](const std::string&, AdErrorCode c) {
                seen.push_back(tag + "loadFailed " + std::string(AdErrorCodeName(c)));
            };
            cb.displayed = [this, tag](const std::string&) { seen.push_back(tag + "displayed"); };
            cb.displayFailed = [this, tag](const std::string&, AdErrorCode c) {
                seen.push_back(tag + "displayFailed " + std::string(AdErrorCodeName(c)));
            };
            cb.hidden = [this, tag](const std::string&) { seen.push_back(tag + "hidden"); };
            cb.revenuePaid = [this, tag](const std::string&) { seen.push_back(tag + "revenue"); };
            cb.rewardReceived = [this, tag](const std::string&) { seen.push_back(tag + "reward"); };
            net->SetCallbacks(f, cb);
        }
        net->Initialize("", [this] { seen.push_back("initialized"); });
        // Lets the initialisation finish, so "initialized" is the first entry of seen and a test's
        // own waits start from a network that is ready.
        Wait(1);
    }
    // Steps in frames of 0.1 seconds until the running sum reaches the wanted time. The sum is
    // rounded: ten times 0.1 falls just short of 1, so Wait(1) runs 11 frames, about 1.1 seconds.
    // Expected times need that much slack.
    void Wait(double seconds) {
        for (double t = 0; t < seconds; t += 0.1) world.Frame(0.1f);
    }
    // The ASSERT leaves only this helper when no ad is on screen. The calling test carries on with
    // its next line.
    void PressClose() {
        ASSERT_NE(net->showing(), nullptr);
        net->showing()->closeBtn->Press();
    }
};

TEST(HouseAds, ALoadFillsAfterItsDelay) {
    HouseWorld h;
    h.net->Load(AdFormat::Rewarded, "u");
    // The load must still be open after 1.5 seconds and filled about 1.1 seconds later, so its
    // delay lies between 1.5 and roughly 2.6 seconds. The other tests wait 2.5 for it.
    h.Wait(1.5);
    EXPECT_FALSE(h.net->IsReady(AdFormat::Rewarded, "u"));
    h.Wait(1);
    EXPECT_TRUE(h.net->IsReady(AdFormat::Rewarded, "u"));
    EXPECT_EQ(h.seen, (std::vector<std::string>{"initialized", "rv loaded"}));
}

TEST(HouseAds, AtNoFillRateEveryLoadFails) {
    HouseAdSettings s;
    s.fillRate = 0;
    HouseWorld h(s);
    h.net->Load(AdFormat::Interstitial, "u");
    h.Wait(2.5);
    EXPECT_EQ(h.seen.back(), "inter loadFailed NoFill");
    EXPECT_FALSE(h.net->IsReady(AdFormat::Interstitial, "u"));
}

// The fill draws come from the network's own generator: the world's shared one is untouched.
TEST(HouseAds, DrawsNeverTouchTheSharedGenerator) {
    HouseAdSettings s;
    s.fillRate = 0.5f;
    HouseWorld h(s);
    // About half of the five loads fill. A filled ad is shown and closed before the next round,
    // and the 3.5 seconds must outlast the interstitial's count, or the press on the close button
    // would do nothing.
    for (int i = 0; i < 5; ++i) {
        h.net->Load(AdFormat::Interstitial, "u");
        h.Wait(2.5);
        if (h.net->IsReady(AdFormat::Interstitial, "u")) {
            h.net->Show(AdFormat::Interstitial, "u");
            h.Wait(3.5);
            h.PressClose();
            h.Wait(0.2);
        }
    }
    engine::Random fresh(5);
    // Both generators started from 5, so their first draws agree only if nothing drew from the
    // world's generator before. The wide range makes an accidental match very unlikely.
    EXPECT_EQ(h.world.random().Range(0, 1 << 30), fresh.Range(0, 1 << 30));
}

TEST(HouseAds, ARewardedVideoPaysAtTheEndOfItsCount) {
    HouseWorld h;
    h.net->Load(AdFormat::Rewarded, "u");
    h.Wait(2.5);
    h.seen.clear();
    h.net->Show(AdFormat::Rewarded, "u");
    HouseAdView* view = h.net->showing();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(HouseAdView::OnScreen(h.world), view);
    engine::World elsewhere;
    EXPECT_EQ(HouseAdView::OnScreen(elsewhere), nullptr) << "another world shows no ad";
    h.Wait(1);
    EXPECT_EQ(h.seen, (std::vector<std::string>{"rv displayed", "rv revenue"}));
    EXPECT_EQ(view->closeLabel->text(), "Skip");
    // About 1.1 seconds have run. That fits a count of five rounded up to whole seconds: 5 - 1.1 =
    // 3.9, shown as 4. The next wait brings the total to about 5.3, past its end.
    EXPECT_EQ(view->countdownLabel->text(), "Reward in 4");
    h.Wait(4.2);
    EXPECT_EQ(h.seen.back(), "rv reward");
    EXPECT_EQ(view->closeLabel->text(), "Close");
    h.PressClose();
    h.Wait(0.2);
    EXPECT_EQ(h.seen.back(), "rv hidden");
    EXPECT_EQ(h.net->showing(), nullptr);
    EXPECT_EQ(HouseAdView::OnScreen(h.world), nullptr);
    EXPECT_FALSE(h.net->IsReady(AdFormat::Rewarded, "u")) << "a shown ad is used up";
}

TEST(HouseAds, ClosingEarlySkipsTheReward) {
    HouseWorld h;
    h.net->Load(AdFormat::Rewarded, "u");
    h.Wait(2.5);
    h.seen.clear();
    h.net->Show(AdFormat::Rewarded, "u");
    h.Wait(2);
    h.PressClose();
    // Waits far beyond the point where the count would have ended, 2 + 6 seconds after the start,
    // so a reward still running after the close would turn up in seen.
    h.Wait(6);
    EXPECT_EQ(h.seen, (std::vector<std::string>{"rv displayed", "rv revenue", "rv hidden"}));
}

TEST(HouseAds, AnInterstitialClosesOnlyAfterItsCount) {
    HouseWorld h;
    h.net->Load(AdFormat::Interstitial, "u");
    h.Wait(2.5);
    h.net->Show(AdFormat::Interstitial, "u");
    h.Wait(1);
    EXPECT_FALSE(h.net->showing()->closeShown());
    h.net->showing()->closeBtn->Press();  // not yet
    EXPECT_NE(h.net->showing(), nullptr);
    h.Wait(2.5);
    EXPECT_TRUE(h.net->showing()->closeShown());
}

// Closing goes through the view's close handler, which the network clears on the way: the
// unit it reports as hidden must be a copy taken before that (under ASan a use after free).
// Both kinds of full-screen ad, with unit names too long to sit inside a string.
TEST(HouseAds, ClosingReportsTheUnitOfTheClosedAd) {
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        HouseWorld h;
        // The names have 31 and 32 characters, more than the 15 that libstdc++ or the 22 that
        // libc++ keep inside the string object. Their text is on the heap, where ASan notices a
        // read after it was freed.
        const std::string unit = format == AdFormat::Rewarded ? "rewarded-video-unit-of-the-shop"
                                                              : "interstitial-unit-after-a-battle";
        std::vector<std::string> hidden;
        AdCallbacks cb;
        cb.hidden = [&hidden](const std::string& u) { hidden.push_back(u); };
        // Replaces the recorders of the constructor for this format, so nothing of it reaches
        // h.seen any more.
        h.net->SetCallbacks(format, cb);
        h.net->Load(format, unit);
        h.Wait(2.5);
        h.net->Show(format, unit);
        h.Wait(8);  // past every count
        h.PressClose();
        EXPECT_EQ(h.net->showing(), nullptr);
        h.Wait(0.2);
        EXPECT_EQ(hidden, (std::vector<std::string>{unit}));
    }
}

TEST(HouseAds, ShowingWhatIsNotThereFailsToDisplay) {
    HouseAdSettings s;
    // The load further down still fills with this name. The template matters only at Show, which
    // is why the second error is InvalidConfiguration and not FullscreenAdNotReady.
    s.viewTemplate = "Prefabs/UI/NoSuchAd";
    HouseWorld h(s);
    h.net->Show(AdFormat::Rewarded, "u");  // nothing loaded
    h.Wait(0.2);
    EXPECT_EQ(h.seen.back(), "rv displayFailed FullscreenAdNotReady");
    h.net->Load(AdFormat::Rewarded, "u");
    h.Wait(2.5);
    engine::LogCapture log;
    h.net->Show(AdFormat::Rewarded, "u");  // its template is missing
    h.Wait(0.2);
    EXPECT_EQ(h.seen.back(), "rv displayFailed InvalidConfiguration");
    EXPECT_TRUE(log.Contains("NoSuchAd"));
}

TEST(HouseAds, TheBannerShowsOnceLoadedAndHides) {
    HouseWorld h;
    // No Load call is needed for the banner: creating it and asking for it is enough to have it on
    // screen 2.5 seconds later.
    h.net->CreateBanner("b");
    h.net->ShowBanner("b");  // asked for before it loaded: shown when it is
    EXPECT_EQ(h.net->banner(), nullptr);
    h.Wait(2.5);
    ASSERT_NE(h.net->banner(), nullptr);
    h.Wait(1);
    EXPECT_EQ(h.seen.back(), "banner revenue");
    h.net->HideBanner("b");
    h.Wait(0.2);
    EXPECT_EQ(h.net->banner(), nullptr);
}

}  // namespace
}  // namespace game
