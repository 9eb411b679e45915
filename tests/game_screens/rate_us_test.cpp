// The rate-us flow as the player and the store see it: when the popup may open, the stars, Contact and
// Rate with their links and fallbacks, Close, and how long the screen below stays deaf.

#include <string>
#include <vector>

#include "app/globals.h"
#include "app/store_keys.h"
#include "bridge/CommanBridge.h"
#include "screens/Level_Screen.h"
#include "screens/RatePopup.h"
#include "tests/support/game_fixture.h"

namespace game::testing {
namespace {

class RateUsTest : public GameFixture {
  protected:
    // Level selection, past its entry guard, with a network.
    void SetUp() override {
        GameFixture::SetUp();
        launchedBefore();
        start("Level_Screen");
        wait(1.01);
        host->setAnswer("isConnected", true);
    }

    RatePopup* popup() const {
        return dynamic_cast<RatePopup*>(vx::director().runningScene()->childByName("RatePopup"));
    }
    RatePopup& openPopup() {
        CommanBridge::getInstance()->showReviewPopUp();
        EXPECT_NE(popup(), nullptr);
        return *popup();
    }
    void tapStar(int k) { tapNode(*popup()->starButtons[std::size_t(k - 1)]); }
    std::vector<std::string> links() const {
        std::vector<std::string> out;
        for (const auto& call : urls.calls()) out.push_back(call.link);
        return out;
    }

    const std::string storePage = BridgeSettings{}.storePageLink;
    const std::string mail = "mailto:" + BridgeSettings{}.supportMail +
                             "?cc=&subject=Vexlora Review &body=Write us your valuable review";
};

struct OpenCase {
    const char* name;
    int reviewCancel;
    bool connected;
    bool opens;
};

class RateUsOpenTest : public RateUsTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(RateUsOpenTest, OpensOnlyForAPlayerWhoHasNotRatedAndHasANetwork) {
    storeInt(kKeyReviewCancel, GetParam().reviewCancel);
    host->setAnswer("isConnected", GetParam().connected);
    CommanBridge::getInstance()->showReviewPopUp();

    EXPECT_EQ(popup() != nullptr, GetParam().opens);
    EXPECT_EQ(isReviewRunning, GetParam().opens);
    if (RatePopup* p = popup()) {
        EXPECT_EQ(p->localZOrder(), 5000);
        EXPECT_EQ(p->rating, 0);
        EXPECT_EQ(p->contactButton->scale(), 0);
        EXPECT_EQ(p->rateButton->scale(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Conditions, RateUsOpenTest,
                         ::testing::Values(OpenCase{"NotRatedOnline", 0, true, true},
                                           OpenCase{"NotRatedOffline", 0, false, false},
                                           OpenCase{"RatedOnline", 1, true, false},
                                           OpenCase{"RatedOffline", 1, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StarCase {
    const char* name;
    std::vector<int> taps;
    int filled;  // stars 1..filled show their fill
    bool contactShown, rateShown;
};

class RateUsStarTest : public RateUsTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(RateUsStarTest, StarsFillUpToTheChoiceAndOfferTheMatchingButton) {
    RatePopup& p = openPopup();
    for (int k : GetParam().taps) {
        tapStar(k);
        wait(0.1);
    }
    EXPECT_EQ(p.rating, GetParam().filled);
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(p.starFills[std::size_t(k - 1)]->isVisible(), k <= GetParam().filled) << k;
    EXPECT_EQ(p.contactButton->scale(), GetParam().contactShown ? 1 : 0);
    EXPECT_EQ(p.rateButton->scale(), GetParam().rateShown ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Choices, RateUsStarTest,
                         ::testing::Values(StarCase{"None", {}, 0, false, false},
                                           StarCase{"Three", {3}, 3, true, false},
                                           StarCase{"ThreeThenFive", {3, 5}, 5, false, true},
                                           StarCase{"FourTwice", {4, 4}, 4, false, true},
                                           StarCase{"FiveThenOne", {5, 1}, 1, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RateUsTest, ButtonPlaceDoesNothingBeforeAStarIsChosen) {
    RatePopup& p = openPopup();
    tapNode(*p.contactButton);
    wait(0.7);
    EXPECT_TRUE(urls.calls().empty());
    EXPECT_EQ(popup(), &p);
}

struct LinkCase {
    const char* name;
    int stars;
    bool mailOpens, storeOpens;
    std::vector<std::string> tried;  // "mail" / "store", in order
    bool rated;                      // popup gone and "isReviewCancle" = 1
};

class RateUsLinkTest : public RateUsTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(RateUsLinkTest, ContactAndRateOpenTheirLinksAndRememberTheRating) {
    const LinkCase& c = GetParam();
    urls.setAnswer("mailto:", c.mailOpens);
    urls.setAnswer("https:", c.storeOpens);
    RatePopup& p = openPopup();
    tapStar(c.stars);
    wait(0.1);
    tapNode(c.stars >= 4 ? *p.rateButton : *p.contactButton);

    std::vector<std::string> expected;
    for (const auto& which : c.tried) expected.push_back(which == "mail" ? mail : storePage);
    EXPECT_EQ(links(), expected);
    EXPECT_EQ(popup() == nullptr, c.rated);
    EXPECT_EQ(store().getInteger("isReviewCancle"), c.rated ? 1 : 0);
    wait(0.35);
    EXPECT_EQ(isReviewRunning, !c.rated);
}

INSTANTIATE_TEST_SUITE_P(
    Links, RateUsLinkTest,
    ::testing::Values(LinkCase{"RateOpensStorePage", 5, true, true, {"store"}, true},
                      LinkCase{"RateWithoutStore", 4, true, false, {"store"}, false},
                      LinkCase{"ContactOpensMail", 2, true, true, {"mail"}, true},
                      LinkCase{
                          "ContactWithoutMailAppFallsBackToStore", 3, false, true, {"mail", "store"}, true},
                      LinkCase{"ContactWithNeitherLink", 1, false, false, {"mail", "store"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RateUsTest, FailedButtonIgnoresTapsDuringItsWobbleAndTriesAgainAfter) {
    urls.setDefaultAnswer(false);
    urls.setAnswer("mailto:", false);
    urls.setAnswer("https:", false);
    RatePopup& p = openPopup();
    tapStar(2);
    wait(0.1);

    tapNode(*p.contactButton);
    ASSERT_EQ(urls.calls().size(), 2u);
    wait(0.3);
    tapNode(*p.contactButton);  // still wobbling
    EXPECT_EQ(urls.calls().size(), 2u);
    wait(0.35);
    tapNode(*p.contactButton);
    EXPECT_EQ(urls.calls().size(), 4u);
    EXPECT_EQ(popup(), &p);
    EXPECT_TRUE(isReviewRunning);
}

TEST_F(RateUsTest, NewRatingDuringAWobbleShowsOnlyTheNewButton) {
    urls.setAnswer("mailto:", false);
    urls.setAnswer("https:", false);
    RatePopup& p = openPopup();
    tapStar(2);
    wait(0.1);
    tapNode(*p.contactButton);  // fails, so the popup stays and the button wobbles
    wait(0.1);
    tapStar(5);
    wait(0.7);  // the wobble would have ended at full size
    EXPECT_EQ(p.contactButton->scale(), 0);
    EXPECT_EQ(p.rateButton->scale(), 1);
}

TEST_F(RateUsTest, CloseKeepsTheScreenBelowDeafForThreeTenthsOfASecond) {
    RatePopup& p = openPopup();
    tapNode(*p.closeButton);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(isReviewRunning);
    wait(0.28);
    EXPECT_TRUE(isReviewRunning);
    wait(0.02);
    EXPECT_FALSE(isReviewRunning);
    EXPECT_EQ(store().getInteger("isReviewCancle"), 0);

    // The screen below takes taps again.
    Level_Screen& s = *screen<Level_Screen>();
    tapNode(*s.nextButton);
    EXPECT_EQ(s.currentPage, 2);
}

TEST_F(RateUsTest, ScreenBelowIgnoresTapsWhileThePopupIsUp) {
    openPopup();
    Level_Screen& s = *screen<Level_Screen>();
    tapNode(*s.nextButton);
    wait(0.6);
    EXPECT_EQ(s.currentPage, 1);
}

}  // namespace
}  // namespace game::testing
