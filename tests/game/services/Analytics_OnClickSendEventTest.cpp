/*
 * Checks that the button component sends its configured event both when clicked and when LogEvent
 * is called directly.
 */
#include "game/services/Analytics_OnClickSendEvent.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/services/AnalyticsTestWorld.h"

namespace {

using Json = nlohmann::ordered_json;

TEST(Analytics_OnClickSendEventTest, ClickAndLogEventSendTheConfiguredEvent) {
    for (const bool viaClick : {true, false}) {
        SCOPED_TRACE(viaClick ? "OnClick" : "LogEvent");
        AnalyticsTestWorld fixture;
        engine::AnalyticsService& service = fixture.InstallService();
        fixture.AddAnalytics();
        // Name and parameters are filled in before the component wakes, as authored content would
        // do.
        auto* button = fixture.Add<Analytics_OnClickSendEvent>("Button", [](Analytics_OnClickSendEvent& b) {
            b.eventName = "CloseRateWindow";
            b.parameters = {{"Screen", "rate"}};
        });

        // No frame runs between this call and reading the file, so the event must be written
        // during the call itself.
        viaClick ? button->OnClick() : button->LogEvent();

        const std::vector<Json> lines = AnalyticsTestWorld::Lines(service.EventsPath());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["event"], "CloseRateWindow");
        EXPECT_EQ(lines[0]["params"].dump(), R"({"Screen":"rate"})");
    }
}

}  // namespace
