/*
 * Checks the static entry point through which game code sends events by name with text parameters.
 * A call looks up the live analytics object; without one it does nothing, and with one the event
 * goes on to the service, which writes it as a JSON line. The tests read that file back, along
 * with the captured log.
 */
#include "game/services/AnalyticsEventer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/services/Analytics.h"
#include "tests/game/services/AnalyticsTestWorld.h"

namespace {

using Json = nlohmann::ordered_json;

TEST(AnalyticsEventerTest, WithoutALiveAnalyticsObjectNothingIsSentOrLogged) {
    for (const bool addedThenDestroyed : {false, true}) {
        SCOPED_TRACE(addedThenDestroyed ? "analytics destroyed" : "no analytics ever");
        AnalyticsTestWorld fixture;
        engine::AnalyticsService& service = fixture.InstallService();
        if (addedThenDestroyed) {
            // Debug is on so that any message sent through a destroyed object would show up in the
            // log.
            Tolvar::Analytics* analytics =
                fixture.AddAnalytics([](Tolvar::Analytics& a) { a.isDebug = true; });
            fixture.Frames(3);
            fixture.World().Destroy(&analytics->GetGameObject());
            // One more frame lets the destruction take effect before the calls below.
            fixture.Frames(1);
        }
        // Drops what initialisation logged, so the log check below covers only the two AddLog
        // calls.
        fixture.ClearLog();

        AnalyticsEventer::AddLog("LevelComplete", {{"Index", "4"}});
        AnalyticsEventer::AddLog("SecondChance");

        EXPECT_EQ(service.EventsReceived(), 0u);
        EXPECT_TRUE(AnalyticsTestWorld::Lines(service.EventsPath()).empty());
        EXPECT_EQ(fixture.Log(), std::vector<std::string>{});
    }
}

TEST(AnalyticsEventerTest, ParametersBecomeOneLineOfTextValuesInTheirOrder) {
    AnalyticsTestWorld fixture;
    engine::AnalyticsService& service = fixture.InstallService();
    fixture.AddAnalytics();
    fixture.Frames(3);

    // The names are deliberately out of alphabetical order: Zeta before Alpha would be swapped by
    // a container that sorts its keys.
    AnalyticsEventer::AddLog("BuyItemBall", {{"Index", "12"}, {"Zeta", "z"}, {"Alpha", "a"}});

    const std::vector<Json> lines = AnalyticsTestWorld::Lines(service.EventsPath());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "BuyItemBall");
    // The number 12 must come out in quotes, because this entry point carries text only. Comparing
    // the dumped string also fixes the key order.
    EXPECT_EQ(lines[0]["params"].dump(), R"({"Index":"12","Zeta":"z","Alpha":"a"})")
        << "every value is text, in the order given";
}

TEST(AnalyticsEventerTest, EmptyParameterListIsSentByNameAloneEvenBeforeInitialisation) {
    AnalyticsTestWorld fixture;
    engine::AnalyticsService& service = fixture.InstallService();
    const Tolvar::Analytics* analytics = fixture.AddAnalytics();

    AnalyticsEventer::AddLog("OpenFreeBox", {});  // no frame has run: the check has not even started
    EXPECT_FALSE(analytics->analyticsInitialized);

    const std::vector<Json> lines = AnalyticsTestWorld::Lines(service.EventsPath());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "OpenFreeBox");
    // An event without parameters still has a "params" field, holding an empty object.
    EXPECT_EQ(lines[0]["params"], Json::object());
}

TEST(AnalyticsEventerTest, DebugSwitchLogsTheEventAndEachParameter) {
    struct Case {
        const char* what;
        bool isDebug;
        std::vector<AnalyticsEventer_Parameter> parameters;
        std::vector<std::string> expectedLog;
    };
    // The event and its parameters form one log message with line breaks inside, so the expected
    // list has a single entry even with two parameters.
    const Case cases[] = {
        {"debug with parameters",
         true,
         {{"CountStars", "5"}, {"Source", "menu"}},
         {"info|EventName = Rate\nName = CountStars    ,    Value = 5\nName = Source    ,    Value = menu"}},
        {"debug without parameters", true, {}, {"info|EventName = Rate"}},
        {"debug off", false, {{"CountStars", "5"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnalyticsTestWorld fixture;
        fixture.InstallService();
        fixture.AddAnalytics([&](Tolvar::Analytics& a) { a.isDebug = c.isDebug; });
        fixture.Frames(3);
        // With debug on, initialisation writes messages of its own, which would break the exact
        // comparison below.
        fixture.ClearLog();

        AnalyticsEventer::AddLog("Rate", c.parameters);

        EXPECT_EQ(fixture.Log(), c.expectedLog);
    }
}

}  // namespace
