// The rate-us flow as the player and the store see it: when the popup may open, the stars, Contact and
// Rate with their links and fallbacks, Close, and how long the screen below stays deaf.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/draw_list.h"
#include "engine/render/png.h"
#include "engine/render/software_renderer.h"
#include "game/bridge/CommanBridge.h"
#include "game/screens/GrownUpGate.h"
#include "game/screens/Level_Screen.h"
#include "game/screens/RatePopup.h"
#include "game/shell/globals.h"
#include "game/shell/store_keys.h"
#include "tests/support/game_fixture.h"

namespace game::testing {
namespace {

class RateUsTest : public GameFixture {
  protected:
    // Level selection, past its entry guard, with a network.
    void SetUp() override {
        // The base set-up goes first, since the lines after it already use the store, the host and
        // the screens.
        GameFixture::SetUp();
        setGate(false);  // the flow as it is without the gate; the gate's own tests switch it on
        launchedBefore();
        start("Level_Screen");
        wait(1.01);
        host->setAnswer("isConnected", true);
    }

    // Looks the popup up afresh on the running scene, and gives null once it has closed. Call it
    // again after a tap that may close the popup rather than keep an old pointer.
    RatePopup* popup() const {
        return dynamic_cast<RatePopup*>(vx::director().runningScene()->childByName("RatePopup"));
    }
    // For states in which the popup may open: a network and no rating stored. The check does not
    // stop the test, so the line after it relies on that.
    RatePopup& openPopup() {
        CommanBridge::getInstance()->showReviewPopUp();
        EXPECT_NE(popup(), nullptr);
        return *popup();
    }
    // Stars are numbered 1 to 5 as the player sees them, the buttons from 0, so star 5 is button
    // 4.
    void tapStar(int k) { tapNode(*popup()->starButtons[std::size_t(k - 1)]); }

    static void setGate(bool on) {
        BridgeSettings settings;
        settings.grownUpGate = on;
        setBridgeSettings(settings);
    }
    static GrownUpGate* gate() { return GrownUpGate::current(); }
    using Answer = std::array<int, GrownUpGate::kDigitCount>;
    // Types the digits on the gate's keypad, a touch each.
    void typeOnGate(const Answer& digits) {
        for (int digit : digits) tapNode(*gate()->keys[std::size_t(digit)]);
    }
    void answerGateRight() { typeOnGate(gate()->asked()); }
    // The asked digits with the last one wrong.
    Answer wrongAnswer() const {
        Answer a = gate()->asked();
        a.back() = (a.back() + 1) % 10;
        return a;
    }
    static std::string spelled(const Answer& digits) {
        std::string out;
        for (int d : digits) out += (out.empty() ? "" : " ") + std::to_string(d);
        return out;
    }
    std::vector<std::string> links() const {
        std::vector<std::string> out;
        for (const auto& call : urls.calls()) out.push_back(call.link);
        return out;
    }

    // The expected links come from the default settings. They are compared as whole strings, so
    // the spaces in the subject and body count.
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
    // Both conditions are set before the bridge is asked, and the network answer replaces the true
    // given in SetUp().
    storeInt(kKeyReviewCancel, GetParam().reviewCancel);
    host->setAnswer("isConnected", GetParam().connected);
    CommanBridge::getInstance()->showReviewPopUp();

    EXPECT_EQ(popup() != nullptr, GetParam().opens);
    EXPECT_EQ(isReviewRunning, GetParam().opens);
    if (RatePopup* p = popup()) {
        EXPECT_EQ(p->localZOrder(), 5000);
        // A fresh popup has no rating, and both buttons are in place but hidden at scale 0 until a
        // star is tapped.
        EXPECT_EQ(p->rating, 0);
        EXPECT_EQ(p->contactButton->scale(), 0);
        EXPECT_EQ(p->rateButton->scale(), 0);
    }
}

// All four combinations are listed, so dropping either condition makes one of the middle two cases
// open the popup.
INSTANTIATE_TEST_SUITE_P(Conditions, RateUsOpenTest,
                         ::testing::Values(OpenCase{"NotRatedOnline", 0, true, true},
                                           OpenCase{"NotRatedOffline", 0, false, false},
                                           OpenCase{"RatedOnline", 1, true, false},
                                           OpenCase{"RatedOffline", 1, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// filled is also the expected rating, since the stars fill from the left up to the chosen one.
struct StarCase {
    const char* name;
    std::vector<int> taps;
    int filled;  // stars 1..filled show their fill
    bool contactShown, rateShown;
};

class RateUsStarTest : public RateUsTest, public ::testing::WithParamInterface<StarCase> {};

// The last tap decides: 5 then 1 empties stars 2 to 5 and swaps Rate for Contact. Tapping 4 twice
// keeps 4, so a star is not a toggle.
TEST_P(RateUsStarTest, StarsFillUpToTheChoiceAndOfferTheMatchingButton) {
    RatePopup& p = openPopup();
    for (int k : GetParam().taps) {
        tapStar(k);
        wait(0.1);
    }
    EXPECT_EQ(p.rating, GetParam().filled);
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(p.starFills[std::size_t(k - 1)]->isVisible(), k <= GetParam().filled) << k;
    // One to three stars offer Contact, four or five offer Rate, and no star offers neither.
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

// A button hidden by scale 0 still has its place on the panel. A tap there must open no link and
// leave the popup up.
TEST_F(RateUsTest, ButtonPlaceDoesNothingBeforeAStarIsChosen) {
    RatePopup& p = openPopup();
    tapNode(*p.contactButton);
    wait(0.7);
    EXPECT_TRUE(urls.calls().empty());
    EXPECT_EQ(popup(), &p);
}

// The two answers say whether each kind of link can be opened. tried is the exact list of
// attempts, so one too many fails the test as well as one too few.
struct LinkCase {
    const char* name;
    int stars;
    bool mailOpens, storeOpens;
    std::vector<std::string> tried;  // "mail" / "store", in order
    bool rated;                      // popup gone and "isReviewCancle" = 1
};

// Pairs each link case with the gate off and on, which makes ten tests from five cases.
class RateUsLinkTest : public RateUsTest, public ::testing::WithParamInterface<std::tuple<LinkCase, bool>> {};

// With the grown-up gate on, nothing opens until its right answer; then the links open exactly as
// without it.
TEST_P(RateUsLinkTest, ContactAndRateOpenTheirLinksAndRememberTheRating) {
    const auto& [c, gated] = GetParam();
    setGate(gated);
    urls.setAnswer("mailto:", c.mailOpens);
    urls.setAnswer("https:", c.storeOpens);
    RatePopup& p = openPopup();
    tapStar(c.stars);
    wait(0.1);
    tapNode(c.stars >= 4 ? *p.rateButton : *p.contactButton);
    ASSERT_EQ(gate() != nullptr, gated);
    if (gated) {
        EXPECT_TRUE(urls.calls().empty());
        answerGateRight();
        EXPECT_EQ(gate(), nullptr);
    }

    std::vector<std::string> expected;
    for (const auto& which : c.tried) expected.push_back(which == "mail" ? mail : storePage);
    EXPECT_EQ(links(), expected);
    EXPECT_EQ(popup() == nullptr, c.rated);
    EXPECT_EQ(store().getInteger("isReviewCancle"), c.rated ? 1 : 0);
    wait(0.35);
    EXPECT_EQ(isReviewRunning, !c.rated);
}

// The fallback goes one way: Contact tries the store page when mail fails, but Rate without a
// store tries nothing else. When no link opens, nothing is stored and the popup stays for another
// try.
INSTANTIATE_TEST_SUITE_P(
    Links, RateUsLinkTest,
    ::testing::Combine(
        ::testing::Values(
            LinkCase{"RateOpensStorePage", 5, true, true, {"store"}, true},
            LinkCase{"RateWithoutStore", 4, true, false, {"store"}, false},
            LinkCase{"ContactOpensMail", 2, true, true, {"mail"}, true},
            LinkCase{"ContactWithoutMailAppFallsBackToStore", 3, false, true, {"mail", "store"}, true},
            LinkCase{"ContactWithNeitherLink", 1, false, false, {"mail", "store"}, false}),
        ::testing::Bool()),
    [](const auto& info) {
        // The suffix keeps the two runs of a case apart, as they share the case's name.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Gated" : "_Ungated");
    });

TEST_F(RateUsTest, FailedButtonIgnoresTapsDuringItsWobbleAndTriesAgainAfter) {
    urls.setDefaultAnswer(false);
    urls.setAnswer("mailto:", false);
    urls.setAnswer("https:", false);
    RatePopup& p = openPopup();
    tapStar(2);
    wait(0.1);

    tapNode(*p.contactButton);
    // A failed tap on Contact makes two attempts, mail and then store. The count therefore goes to
    // 2, stays there for the tap during the wobble and reaches 4 with the third tap.
    ASSERT_EQ(urls.calls().size(), 2u);
    wait(0.3);
    tapNode(*p.contactButton);  // still wobbling
    EXPECT_EQ(urls.calls().size(), 2u);
    // Brings the time since the failed tap to 0.65 s, when the wobble is over and the button
    // answers again.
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
    // Long enough for the old wobble to run out. If the new rating did not stop it, it would bring
    // Contact back to full size next to Rate.
    wait(0.7);  // the wobble would have ended at full size
    EXPECT_EQ(p.contactButton->scale(), 0);
    EXPECT_EQ(p.rateButton->scale(), 1);
}

TEST_F(RateUsTest, CloseKeepsTheScreenBelowDeafForThreeTenthsOfASecond) {
    RatePopup& p = openPopup();
    tapNode(*p.closeButton);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(isReviewRunning);
    // The waits of 0.28 and 0.02 s add up to 0.3 s and pin the moment at which the flag is
    // cleared.
    wait(0.28);
    EXPECT_TRUE(isReviewRunning);
    wait(0.02);
    EXPECT_FALSE(isReviewRunning);
    // Closing is not a rating. Nothing is stored, so the popup may open again later.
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
    // Waits out a page turn, so that a tap that was put off instead of dropped would show as well.
    wait(0.6);
    EXPECT_EQ(s.currentPage, 1);
}

// --- the grown-up gate (setting on) ---

class GateLog {
  public:
    // The sink holds a pointer to this object, so the object must not be copied or moved while it
    // is in place.
    GateLog() {
        vx::setLogSink([this](vx::LogLevel, std::string_view tag, std::string_view message) {
            // The message arrives as a view that need not outlive the call, so its text is copied.
            if (tag == "gate") lines.push_back(std::string(message));
        });
    }
    // Takes the sink away with the object. Otherwise the next log message would write into a list
    // that is gone.
    ~GateLog() { vx::setLogSink(nullptr); }
    std::vector<std::string> lines;
};

enum class GateExit { Wrong, Close, BackKey };

class RateUsGateExitTest : public RateUsTest, public ::testing::WithParamInterface<GateExit> {};

// Three wrong answers (and then the close button), the close button and the back key all lead back to the
// popup: nothing opened, nothing stored. While the gate is up neither the popup nor the screen below takes
// a touch or the back key.
TEST_P(RateUsGateExitTest, LeavesWithoutOpeningOrStoringAnything) {
    setGate(true);
    GateLog log;
    RatePopup& p = openPopup();
    tapStar(5);
    wait(0.1);
    tapNode(*p.rateButton);
    ASSERT_NE(gate(), nullptr);
    const GrownUpGate& g = *gate();
    std::vector<std::string> expected{"open: type " + spelled(g.asked())};
    EXPECT_EQ(log.lines, expected);
    for (std::size_t i = 0; i < g.asked().size(); ++i)
        EXPECT_EQ(g.words[i]->imageName(), "Gate_Word_" + std::to_string(g.asked()[i]) + ".png");

    // Beneath the gate: the popup's stars, level selection's arrow.
    wait(0.7);
    tapStar(2);
    EXPECT_EQ(p.rating, 5);
    tapNode(*screen<Level_Screen>()->nextButton);
    wait(0.6);
    EXPECT_EQ(screen<Level_Screen>()->currentPage, 1);
    EXPECT_EQ(gate(), &g);

    switch (GetParam()) {
        case GateExit::Wrong: {
            const Answer wrong = wrongAnswer();
            for (int t = 1; t <= GrownUpGate::kTries; ++t) typeOnGate(wrong);
            expected.push_back("try: wrong " + spelled(wrong) + ", 2 more");
            expected.push_back("try: wrong " + spelled(wrong) + ", 1 more");
            expected.push_back("answer: wrong " + spelled(wrong) + ", wait 60 s");
            ASSERT_EQ(gate(), &g);
            EXPECT_TRUE(g.waiting());
            tapNode(*gate()->closeButton);
            expected.push_back("answer: closed");
            break;
        }
        case GateExit::Close:
            tapNode(*gate()->closeButton);
            expected.push_back("answer: closed");
            break;
        case GateExit::BackKey:
            backKey();
            expected.push_back("answer: back key");
            break;
    }
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(log.lines, expected);
    wait(0.7);
    EXPECT_TRUE(urls.calls().empty());
    EXPECT_EQ(store().getInteger("isReviewCancle"), 0);
    EXPECT_EQ(popup(), &p) << "back at the popup";
    EXPECT_TRUE(isReviewRunning);
    EXPECT_EQ(screenName(), "Level_Screen") << "the back key went to the gate only";

    // The popup answers again, and the next gate may be passed (after a wrong answer, once the minute's
    // wait is over).
    if (GetParam() == GateExit::Wrong) wait(GrownUpGate::kWaitSeconds + 0.1);
    tapNode(*p.rateButton);
    ASSERT_NE(gate(), nullptr);
    answerGateRight();
    EXPECT_EQ(links(), (std::vector<std::string>{storePage}));
    EXPECT_EQ(log.lines.back(), "answer: right");
    EXPECT_EQ(store().getInteger("isReviewCancle"), 1);
}

INSTANTIATE_TEST_SUITE_P(Exits, RateUsGateExitTest,
                         ::testing::Values(GateExit::Wrong, GateExit::Close, GateExit::BackKey),
                         [](const auto& info) {
                             switch (info.param) {
                                 case GateExit::Wrong:
                                     return "Wrong";
                                 case GateExit::Close:
                                     return "Close";
                                 case GateExit::BackKey:
                                     return "BackKey";
                             }
                             // Reached for a value outside the enum alone, and it gives the
                             // function a result on every path.
                             return "?";
                         });

// The question comes from the game's random numbers: it changes from one opening to the next, every digit
// is asked in every place, and the same seed asks the same question.
TEST_F(RateUsTest, GateQuestionChangesEachTimeAndASeedReplaysIt) {
    setGate(true);
    auto question = [this] {
        GrownUpGate::ask([] {});
        const Answer asked = gate()->asked();
        backKey();
        return asked;
    };
    std::set<Answer> seen;
    std::array<std::set<int>, GrownUpGate::kDigitCount> byPlace;
    for (int i = 0; i < 100; ++i) {
        const Answer a = question();
        seen.insert(a);
        for (std::size_t k = 0; k < a.size(); ++k) byPlace[k].insert(a[k]);
    }
    EXPECT_GE(seen.size(), 90u);
    for (const auto& digits : byPlace) EXPECT_EQ(digits.size(), 10u) << "every digit from zero to nine";

    vx::director().random().seed(77);
    const auto first = question();
    vx::director().random().seed(77);
    EXPECT_EQ(question(), first);
}

// Only the asked digits in the asked order pass. A wrong answer empties the boxes for the same number to
// be typed again, twice more; after the third the gate only asks to wait, takes no digits, and keeps
// asking to wait for the rest of the minute, also after the game has been started again.
TEST_F(RateUsTest, GateTakesAWrongNumberTwiceMoreThenWaitsAMinuteAlsoAcrossARestart) {
    setGate(true);
    GateLog log;
    double wallAtStart = 1.9e9;  // the wall clock when this run of the game started
    GrownUpGate::setClock([&] { return wallAtStart + vx::director().time(); });
    int passed = 0;
    const auto ask = [&] { GrownUpGate::ask([&] { ++passed; }); };

    vx::director().random().seed(5);
    ask();
    const Answer asked = gate()->asked();
    const std::vector<Answer> wrongs{{asked[2], asked[1], (asked[0] + 1) % 10},
                                     {asked[0], asked[1], (asked[2] + 1) % 10},
                                     {(asked[0] + 5) % 10, asked[1], asked[2]}};
    for (std::size_t i = 0; i < wrongs.size(); ++i) {
        SCOPED_TRACE(i);
        typeOnGate(wrongs[i]);
        ASSERT_NE(gate(), nullptr);
        EXPECT_EQ(gate()->asked(), asked) << "the same number again";
        EXPECT_TRUE(gate()->typed().empty());
        EXPECT_EQ(gate()->triesLeft(), int(wrongs.size() - 1 - i));
        EXPECT_EQ(gate()->waiting(), i + 1 == wrongs.size());
    }
    EXPECT_EQ(log.lines.back(), "answer: wrong " + spelled(wrongs.back()) + ", wait 60 s");
    EXPECT_EQ(gate()->keys[0], nullptr);
    EXPECT_EQ(gate()->deleteKey, nullptr);
    for (vx::Vec2 whereKeysWere : {vx::Vec2{530, 380}, vx::Vec2{630, 285}, vx::Vec2{630, 95}})
        tap(gate()->panel->convertToWorldSpace(whereKeysWere));
    EXPECT_TRUE(gate()->waiting()) << "the taps did nothing";

    wait(15);
    tapNode(*gate()->closeButton);
    ask();
    EXPECT_TRUE(gate()->waiting());
    EXPECT_EQ(log.lines.back(), "open: wait 45 s");
    backKey();

    // The game is closed and started again 20 s later: 25 s of the minute are left.
    const double closedAt = wallAtStart + vx::director().time();
    vx::director().reset(1);
    wallAtStart = closedAt + 20;
    start("Level_Screen");
    ask();
    EXPECT_TRUE(gate()->waiting());
    EXPECT_EQ(log.lines.back(), "open: wait 25 s");
    backKey();
    wait(24.9);
    ask();
    EXPECT_TRUE(gate()->waiting()) << "a moment before the minute is up";
    backKey();
    wait(0.2);

    ask();
    ASSERT_FALSE(gate()->waiting());
    EXPECT_EQ(gate()->triesLeft(), GrownUpGate::kTries);
    answerGateRight();
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(log.lines.back(), "answer: right");
}

// The delete key takes back the last typed digit, so a slip of the finger costs no try; with nothing
// typed it does nothing.
TEST_F(RateUsTest, GateDeleteKeyTakesBackTheLastDigit) {
    setGate(true);
    int passed = 0;
    GrownUpGate::ask([&] { ++passed; });
    GrownUpGate& g = *gate();
    const Answer asked = g.asked();
    tapNode(*g.deleteKey);
    EXPECT_TRUE(g.typed().empty());
    tapNode(*g.keys[std::size_t(asked[0])]);
    tapNode(*g.keys[std::size_t((asked[1] + 1) % 10)]);
    tapNode(*g.deleteKey);
    EXPECT_EQ(g.typed(), std::vector<int>{asked[0]});
    EXPECT_EQ(g.typedDigits[1], nullptr) << "the slip is gone from its box";
    tapNode(*g.keys[std::size_t(asked[1])]);
    tapNode(*g.keys[std::size_t(asked[2])]);
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(gate(), nullptr);
}

// A stored wait that ends further off than a minute (the clock was set back) is one line, and the gate
// waits one minute from now rather than for ever.
TEST_F(RateUsTest, GateStoredWaitFarAheadWaitsOneMinute) {
    setGate(true);
    GateLog log;
    const double now = 1.8e9 + vx::director().time();  // the fixture's wall clock
    store().setInteger(std::string(GrownUpGate::kWaitEndsKey), std::llround((now + 86400) * 1000));
    GrownUpGate::ask([] {});
    EXPECT_TRUE(gate()->waiting());
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "the stored wait ends 86400 s from now, more than a wait: it waits one from now",
                             "open: wait 60 s"}));
    backKey();
    wait(GrownUpGate::kWaitSeconds + 0.1);
    GrownUpGate::ask([] {});
    EXPECT_FALSE(gate()->waiting());
}

// A child tapping the popup and the gate at random for ten minutes opens nothing: the guesses are one in
// a thousand each, and after three wrong ones the gate waits a minute.
TEST_F(RateUsTest, TappingAtRandomForTenMinutesOpensNoLink) {
    setGate(true);
    GateLog log;
    RatePopup& p = openPopup();
    tapStar(5);
    wait(0.1);
    std::uint32_t r = 12345;
    const auto next = [&r] { return r = r * 1664525u + 1013904223u; };
    for (double t = 0; t < 600; t += 0.25) {
        if (!gate()) {
            tapNode(*p.rateButton);
        } else {
            const vx::Size size = gate()->panel->contentSize();
            tap(gate()->panel->convertToWorldSpace(
                {float(next() % 1000) / 1000 * size.width, float(next() % 1000) / 1000 * size.height}));
        }
        wait(0.25);
    }
    EXPECT_TRUE(urls.calls().empty());
    EXPECT_EQ(store().getInteger("isReviewCancle"), 0);
    const auto count = [&](const char* start) {
        return std::count_if(log.lines.begin(), log.lines.end(),
                             [start](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    const auto questions = count("open: type"), rounds = count("answer: wrong"), tries = count("try: wrong");
    EXPECT_GE(rounds, 5) << "the taps did type";
    EXPECT_LE(rounds, 11) << "at most one round of guesses a minute";
    EXPECT_LE(tries, 2 * questions) << "three guesses a round";
    EXPECT_GE(questions, rounds);
}

// Over a screen without the popup the gate alone holds the screen's input, and gives it back as it goes.
TEST_F(RateUsTest, GateOverAScreenHoldsItsInputAndGivesItBack) {
    setGate(true);
    int passed = 0;
    GrownUpGate::ask([&] { ++passed; });
    EXPECT_TRUE(isReviewRunning);
    Level_Screen& s = *screen<Level_Screen>();
    tapNode(*s.nextButton);
    wait(0.6);
    EXPECT_EQ(s.currentPage, 1);
    tapNode(*gate()->closeButton);
    EXPECT_EQ(passed, 0);
    EXPECT_FALSE(isReviewRunning);
    tapNode(*s.nextButton);
    EXPECT_EQ(s.currentPage, 2);

    GrownUpGate::ask([&] { ++passed; });
    answerGateRight();
    EXPECT_EQ(passed, 1);
    EXPECT_FALSE(isReviewRunning);

    setGate(false);
    GrownUpGate::ask([&] { ++passed; });
    EXPECT_EQ(passed, 2) << "switched off, the gate goes on at once";
    EXPECT_EQ(gate(), nullptr);
}

// The ad mediation's rate-us turn comes at the loading screen's interstitial opportunity; the popup waits
// for the next main menu or level selection and comes up there once they take taps, never between a card
// and its experiment. Without a network the turn is lost, as the popup would be.
struct TurnCase {
    const char* name;
    const char* startOn;
    bool connected;
    const char* shownOn;  // "" for nowhere
    double shownAt;
};

class RateUsTurnTest : public GameFixture, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(RateUsTurnTest, ComesUpOnTheMenuOrLevelSelectionOnly) {
    const TurnCase& c = GetParam();
    launchedBefore();
    host->setAnswer("isConnected", c.connected);
    auto popupUp = [] { return vx::director().runningScene()->childByName("RatePopup") != nullptr; };
    if (std::string(c.startOn) == "Loading_Screen") {
        start("Loading_Screen");
        wait(2.3);  // the opportunity: here the mediation's turn falls
        CommanBridge::getInstance()->offerReviewPopUp();
        EXPECT_FALSE(popupUp()) << "not over the loading screen";
    } else {
        CommanBridge::getInstance()->offerReviewPopUp();
        start(c.startOn);
    }
    for (double t = vx::director().time(); t < 6; t = vx::director().time()) {
        const bool expected = *c.shownOn && t >= c.shownAt - 1e-6;
        ASSERT_EQ(popupUp(), expected) << "at " << t << " on " << screenName();
        if (expected) {
            EXPECT_EQ(screenName(), c.shownOn);
            break;
        }
        wait(1.0 / 60);
    }
    if (!*c.shownOn) {
        // The turn is gone: a later level selection opens without it.
        host->setAnswer("isConnected", true);
        start("Level_Screen");
        wait(1.1);
        EXPECT_FALSE(popupUp());
    }
}

INSTANTIATE_TEST_SUITE_P(Turns, RateUsTurnTest,
                         ::testing::Values(TurnCase{"AtTheLoadingScreen", "Loading_Screen", true,
                                                    "Level_Screen", 4.0},
                                           TurnCase{"BeforeTheMenu", "Main_Scrren", true, "Main_Scrren", 2.0},
                                           TurnCase{"Offline", "Loading_Screen", false, "", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// At every shape of the fit table the popup and the gate sit in the middle of the visible area and their
// dim covers all of it (the popup hangs on the scene, not on a centred game layer).
class PopupPlacementTest : public GameFixture, public ::testing::WithParamInterface<vx::Size> {};

TEST_P(PopupPlacementTest, PopupAndGateAreCentredAndDimTheWholeScreen) {
    vx::director().setWindowSize(GetParam());
    launchedBefore();
    start("Level_Screen");
    host->setAnswer("isConnected", true);
    CommanBridge::getInstance()->showReviewPopUp();
    auto* popup = dynamic_cast<RatePopup*>(vx::director().runningScene()->childByName("RatePopup"));
    ASSERT_NE(popup, nullptr);
    GrownUpGate::ask([] {});
    ASSERT_NE(GrownUpGate::current(), nullptr);

    const vx::Size visible = vx::director().visibleSize();
    const vx::Vec2 middle{visible.width / 2, visible.height / 2};
    auto expectCentredOverDim = [&](const vx::Node& panel, const vx::Node& dim, const char* what) {
        const vx::Size p = panel.contentSize();
        const vx::Vec2 centre = panel.convertToWorldSpace({p.width / 2, p.height / 2});
        EXPECT_NEAR(centre.x, middle.x, 0.5) << what;
        EXPECT_NEAR(centre.y, middle.y, 0.5) << what;
        const vx::Size d = dim.contentSize();
        const vx::Vec2 low = dim.convertToWorldSpace({0, 0}),
                       high = dim.convertToWorldSpace({d.width, d.height});
        EXPECT_LE(low.x, 0) << what;
        EXPECT_LE(low.y, 0) << what;
        EXPECT_GE(high.x, visible.width) << what;
        EXPECT_GE(high.y, visible.height) << what;
    };
    expectCentredOverDim(*popup->panel, *popup->backdropItem, "rate-us popup");
    expectCentredOverDim(*GrownUpGate::current()->panel, *GrownUpGate::current()->backdrop, "gate");

    // docs/screens/README.md: the pictures of the popup and the gate at each shape come from here.
    if (const char* folder = std::getenv("VX_SCREENSHOT_DIR")) {
        const std::string shape =
            std::to_string(int(GetParam().width)) + "x" + std::to_string(int(GetParam().height));
        auto shot = [&](const std::string& name) {
            vx::DrawList list;
            vx::director().buildDrawList(list);
            EXPECT_TRUE(vx::writePng(std::filesystem::path(folder) / (name + "_" + shape + ".png"),
                                     vx::renderDrawList(list)));
        };
        shot("gate");
        // Two of the three numbers typed; then a wrong third, twice more a wrong number, and the gate only
        // says to wait.
        GrownUpGate& gate = *GrownUpGate::current();
        for (std::size_t i = 0; i < 2; ++i) tapNode(*gate.keys[std::size_t(gate.asked()[i])]);
        shot("gate_typing");
        tapNode(*gate.keys[std::size_t((gate.asked()[2] + 1) % 10)]);
        for (int again = 1; again < GrownUpGate::kTries; ++again)
            for (int i = 0; i < GrownUpGate::kDigitCount; ++i)
                tapNode(*gate.keys[std::size_t((gate.asked()[std::size_t(i)] + 1) % 10)]);
        shot("gate_wait");
        backKey();
        tapNode(*popup->starButtons[4]);
        shot("rate_us");
    }
}

INSTANTIATE_TEST_SUITE_P(FitTable, PopupPlacementTest,
                         ::testing::Values(vx::Size{2048, 1536}, vx::Size{1136, 640}, vx::Size{1920, 1080},
                                           vx::Size{2160, 1080}, vx::Size{2532, 1170}),
                         [](const auto& info) {
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

}  // namespace
}  // namespace game::testing
