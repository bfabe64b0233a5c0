/*
 * Checks the life of the analytics component: start-up, failure, typed events and which instance
 * is found. Initialisation is spread over frames: the component asks for a dependency check, the
 * answer arrives later, and only a good answer enables collection, sets the user properties and
 * raises the init event. Sending does not wait for this, so some tests add an event without
 * running a frame. The instance lookup depends on the survive setting and on which world is
 * running.
 */
#include "game/services/Analytics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/services/AnalyticsEventer.h"
#include "tests/game/services/AnalyticsTestWorld.h"

namespace {

using Json = nlohmann::ordered_json;
using Status = engine::AnalyticsService::EnDependencyStatus;

// Matches whole lines in the captured "level|text" form, so the level counts as part of the match.
size_t CountLog(const std::vector<std::string>& log, const std::string& line) {
    return static_cast<size_t>(std::count(log.begin(), log.end(), line));
}

TEST(AnalyticsTest, InitialisesOnALaterFrameAndRaisesOnAnalyticsInitOnce) {
    AnalyticsTestWorld fixture;
    engine::AnalyticsService& service = fixture.InstallService();
    // Collection is switched off first; finding it on at the end then proves that initialisation
    // turned it on.
    service.SetAnalyticsCollectionEnabled(false);
    std::vector<uint64_t> raisedIn;
    // The listener is in place before the component is added, so no raise can be missed. Storing
    // frame numbers shows both how often and when it ran.
    Tolvar::Analytics::OnAnalyticsInit(fixture.World()).Subscribe([&] {
        raisedIn.push_back(fixture.World().time.frameCount);
    });
    const Tolvar::Analytics* analytics = fixture.AddAnalytics([](Tolvar::Analytics& a) { a.isDebug = true; });

    fixture.Frames(1);  // Start asks for the check
    EXPECT_FALSE(analytics->analyticsInitialized);
    EXPECT_TRUE(raisedIn.empty()) << "the answer never comes in the frame that asked";

    fixture.Frames(10);
    // Ten further frames leave room for a second raise, which would make this list longer.
    ASSERT_EQ(raisedIn.size(), 1u);
    EXPECT_GT(raisedIn[0], 1u);
    EXPECT_TRUE(analytics->analyticsInitialized);
    EXPECT_EQ(analytics->dependencyStatus, Status::AVAILABLE);
    EXPECT_TRUE(service.IsCollectionEnabled());
    EXPECT_EQ(service.UserProperty(engine::AnalyticsService::kUserPropertySignUpMethod),
              engine::AnalyticsService::PlatformName());
    EXPECT_EQ(service.SessionTimeout(), std::chrono::minutes(30));

    // Log() returns a copy, so it is stored once: the two iterators can be compared only if they
    // point into the same vector.
    const std::vector<std::string> log = fixture.Log();
    const auto enabling = std::find(log.begin(), log.end(), "info|Enabling data collection.");
    const auto properties = std::find(log.begin(), log.end(), "info|Set user properties.");
    ASSERT_NE(enabling, log.end());
    ASSERT_NE(properties, log.end());
    EXPECT_LT(enabling, properties);
}

TEST(AnalyticsTest, WithoutDebugInitialisationIsSilent) {
    AnalyticsTestWorld fixture;
    fixture.InstallService();
    const Tolvar::Analytics* analytics = fixture.AddAnalytics();
    fixture.Frames(5);
    ASSERT_TRUE(analytics->analyticsInitialized);
    EXPECT_EQ(fixture.Log(), std::vector<std::string>{});
}

TEST(AnalyticsTest, FailedDependencyLeavesAnalyticsUninitialisedAndStillHandsEventsOver) {
    for (const bool withService : {true, false}) {
        SCOPED_TRACE(withService ? "folder under a regular file" : "no analytics service");
        AnalyticsTestWorld fixture;
        // Stays null in the second case, where the world has no analytics service. Both cases must
        // end in the same status.
        engine::AnalyticsService* service =
            withService ? &fixture.InstallService(fixture.UnwritableFolder()) : nullptr;
        bool raised = false;
        Tolvar::Analytics::OnAnalyticsInit(fixture.World()).Subscribe([&] { raised = true; });
        const Tolvar::Analytics* analytics = fixture.AddAnalytics();

        fixture.Frames(10);
        EXPECT_FALSE(analytics->analyticsInitialized);
        EXPECT_FALSE(raised);
        EXPECT_EQ(analytics->dependencyStatus, Status::UNAVAILABLE_OTHER);
        // A count of one over ten frames shows that the failure is reported once and not on every
        // frame.
        EXPECT_EQ(
            CountLog(fixture.Log(), "error|Could not resolve all analytics dependencies: UNAVAILABLE_OTHER"),
            1u);

        // Sending after a failed start must not crash, with or without a service. With one, the
        // event is still received although its data folder cannot be created.
        AnalyticsEventer::AddLog("LoseSublevel", {{"Index", "2"}});
        if (service) {
            EXPECT_EQ(service->EventsReceived(), 1u);
            // User properties belong to successful initialisation, so this one must remain unset.
            EXPECT_FALSE(service->UserProperty(engine::AnalyticsService::kUserPropertySignUpMethod));
        }
    }
}

TEST(AnalyticsTest, TypedEventKeepsItsKinds) {
    AnalyticsTestWorld fixture;
    engine::AnalyticsService& service = fixture.InstallService();
    Tolvar::Analytics* analytics = fixture.AddAnalytics();
    // The three-part form names a type, while the two-part form gives text. That is why "7" stays
    // a string although it looks like a number.
    const auto event = Tolvar::AnalitycsEvent::FromParameters(
        "Score", {{"Text", "7"},
                  {Tolvar::ParameterValueType::Long, "Count", "42"},
                  {Tolvar::ParameterValueType::Double, "Ratio", "0.25"}});
    ASSERT_TRUE(event);

    analytics->AddLog(*event);

    const std::vector<Json> lines = AnalyticsTestWorld::Lines(service.EventsPath());
    ASSERT_EQ(lines.size(), 1u);
    // Count and Ratio come out without quotes, so the converted types survive all the way to the
    // file.
    EXPECT_EQ(lines[0]["params"].dump(), R"({"Text":"7","Count":42,"Ratio":0.25})");
}

TEST(AnalyticsTest, InstanceFollowsTheSurviveSetting) {
    for (const bool dntDestroyOnLoad : {true, false}) {
        SCOPED_TRACE(dntDestroyOnLoad ? "survives loads" : "scene-bound");
        AnalyticsTestWorld fixture;
        const auto configure = [&](Tolvar::Analytics& a) { a.dntDestroyOnLoad = dntDestroyOnLoad; };
        Tolvar::Analytics* first = fixture.AddAnalytics(configure);
        Tolvar::Analytics* second = fixture.AddAnalytics(configure);
        // Handles turn false once their object is destroyed. The raw pointers cannot tell this, so
        // after the frame they are only compared, never dereferenced.
        const engine::Handle<Tolvar::Analytics> firstHandle(first);
        const engine::Handle<Tolvar::Analytics> secondHandle(second);
        // Gives a duplicate that destroys itself the frame it needs to go.
        fixture.Frames(1);

        if (dntDestroyOnLoad) {
            EXPECT_EQ(Tolvar::Analytics::Instance(), first);
            EXPECT_TRUE(firstHandle);
            EXPECT_FALSE(secondHandle) << "a later instance destroys itself";
        } else {
            // When scene-bound, the newest instance takes over and the older one stays alive, just
            // no longer found.
            EXPECT_EQ(Tolvar::Analytics::Instance(), second);
            EXPECT_TRUE(firstHandle);
            EXPECT_TRUE(secondHandle);
        }
    }
}

TEST(AnalyticsTest, InstanceBelongsToItsWorld) {
    AnalyticsTestWorld fixture;
    engine::AnalyticsService& service = fixture.InstallService();
    Tolvar::Analytics* analytics = fixture.AddAnalytics();
    engine::World other;  // constructed later, so it is now the running world

    EXPECT_EQ(Tolvar::Analytics::Instance(), nullptr);
    AnalyticsEventer::AddLog("OpenFreeBox");
    // The event is dropped, although the first world still has a working service and instance,
    // because the lookup goes through the running world.
    EXPECT_EQ(service.EventsReceived(), 0u);

    // While the first world runs its frame, its own instance is the one found.
    const Tolvar::Analytics* foundInFrame = nullptr;
    // With zero delay the callback runs inside the next tick of the first world. The same lookup
    // that failed outside the frame now has to succeed.
    analytics->Invoke(0.0f, [&] {
        foundInFrame = Tolvar::Analytics::Instance();
        AnalyticsEventer::AddLog("OpenAdsBox");
    });
    fixture.Frames(1);
    EXPECT_EQ(foundInFrame, analytics);
    const std::vector<Json> lines = AnalyticsTestWorld::Lines(service.EventsPath());
    // One line only: the event sent while the other world was running was not kept for later.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "OpenAdsBox");
}

}  // namespace
