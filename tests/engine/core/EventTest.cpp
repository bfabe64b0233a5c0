/*
 * Pins down the order in which an event calls its listeners and what a change to the list does
 * during a Raise: a removal counts at once, an addition from the next Raise on.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(EventList, RaisesInSubscriptionOrderWithArgument) {
    Event<int> event;
    std::vector<int> seen;
    event.Subscribe([&](int v) { seen.push_back(v); });
    const ListenerId second = event.Subscribe([&](int v) { seen.push_back(v * 10); });
    event.Raise(3);
    event.Unsubscribe(second);
    event.Raise(4);
    EXPECT_EQ(seen, (std::vector<int>{3, 30, 4}));
}

TEST(EventList, SubscribingAndUnsubscribingDuringRaiseIsSafe) {
    Event<> event;
    std::vector<std::string> seen;
    ListenerId selfId = 0;
    ListenerId victim = 0;
    selfId = event.Subscribe([&] {
        seen.push_back("self");
        // The callback goes on using its captures after removing itself, so the event must keep it
        // alive until it returns. selfId is captured by reference because Subscribe hands it out
        // after the lambda is made.
        event.Unsubscribe(selfId);
        event.Unsubscribe(victim);
        event.Subscribe([&] { seen.push_back("added"); });
    });
    victim = event.Subscribe([&] { seen.push_back("victim"); });
    event.Raise();
    EXPECT_EQ(seen, (std::vector<std::string>{"self"}));
    event.Raise();
    EXPECT_EQ(seen, (std::vector<std::string>{"self", "added"}));
    EXPECT_EQ(event.ListenerCount(), 1u);
}

}  // namespace
}  // namespace engine
