/*
 * Checks how an analytics event is built, either from authored text parameters or from typed
 * values. Authored text is converted by its declared type, and one value that does not convert
 * rejects the entire event with a logged error. Typed values skip the conversion and are appended
 * in call order.
 */
#include "game/services/AnalitycsEvent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/game/services/AnalyticsTestWorld.h"

namespace {

using Tolvar::AnalitycsEvent;
using Tolvar::AnalitycsParameter;
using Tolvar::ParameterValueType;
using Value = engine::AnalyticsParameter::Value;

TEST(AnalitycsEventTest, AuthoredParametersConvertByTheirType) {
    struct Case {
        ParameterValueType type;
        std::string text;
        std::optional<Value> expected;  // nullopt: the text is not a number of that type
    };
    // The Long rows sit on both edges of the 64-bit range: 9223372036854775807 converts, while one
    // more overflows and is refused instead of being clamped. Spaces around a number and a single
    // leading plus are accepted, but leftover characters, as in "12abc" or "4.5", are not. Doubles
    // need a point as separator and must be finite.
    const Case cases[] = {
        {ParameterValueType::String, "12", Value(std::string("12"))},
        {ParameterValueType::String, "", Value(std::string())},
        {ParameterValueType::Long, "42", Value(int64_t{42})},
        {ParameterValueType::Long, " -7 ", Value(int64_t{-7})},
        {ParameterValueType::Long, "+3", Value(int64_t{3})},
        {ParameterValueType::Long, "9223372036854775807", Value(std::numeric_limits<int64_t>::max())},
        {ParameterValueType::Long, "-9223372036854775808", Value(std::numeric_limits<int64_t>::min())},
        {ParameterValueType::Long, "9223372036854775808", std::nullopt},
        {ParameterValueType::Long, "4.5", std::nullopt},
        {ParameterValueType::Long, "12abc", std::nullopt},
        {ParameterValueType::Long, "abc", std::nullopt},
        {ParameterValueType::Long, "", std::nullopt},
        {ParameterValueType::Long, "+-1", std::nullopt},
        {ParameterValueType::Double, "0.25", Value(0.25)},
        {ParameterValueType::Double, "-1e3", Value(-1000.0)},
        {ParameterValueType::Double, "7", Value(7.0)},
        {ParameterValueType::Double, "0,25", std::nullopt},
        {ParameterValueType::Double, "nan", std::nullopt},
        {ParameterValueType::Double, "inf", std::nullopt},
        {ParameterValueType::Double, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::EnumToName(c.type)) + " \"" + c.text + "\"");
        AnalyticsTestWorld fixture;  // captures the log
        // The tested parameter stands between two plain strings, so a success shows that its
        // neighbours keep their places, and a failure shows that good neighbours do not save the
        // event.
        const auto event = AnalitycsEvent::FromParameters(
            "Score", {{"First", "a"}, {c.type, "Value", c.text}, {"Last", "z"}});
        if (c.expected) {
            ASSERT_TRUE(event);
            ASSERT_EQ(event->GetParameters().size(), 3u);
            EXPECT_EQ(event->GetParameters()[1], engine::AnalyticsParameter("Value", *c.expected));
            EXPECT_EQ(event->GetParameters()[2].name, "Last");
            // A successful conversion must leave the log empty.
            EXPECT_EQ(fixture.Log(), std::vector<std::string>{});
        } else {
            EXPECT_FALSE(event);
            const std::vector<std::string> log = fixture.Log();
            // Exactly one error line, naming both the event and the parameter so that an author
            // can find the bad value.
            ASSERT_EQ(log.size(), 1u);
            const std::string& line = log.front();
            EXPECT_TRUE(line.starts_with("error|")) << line;
            EXPECT_NE(line.find("\"Score\""), std::string::npos) << line;
            EXPECT_NE(line.find("\"Value\""), std::string::npos) << line;
        }
    }
}

TEST(AnalitycsEventTest, ParametersKeepTheOrderTheyWereAddedIn) {
    // The three ways of adding are mixed here: constructor list, single parameter and vector.
    // Joining the names gives one string that shows order, losses and duplicates at once.
    AnalitycsEvent event("Rate", {{"A", int64_t{1}}, {"B", 2.0}});
    event.AddParameter({"C", std::string("c")});
    event.AddParameter(std::vector<engine::AnalyticsParameter>{{"D", int64_t{4}}, {"E", std::string("e")}});

    std::string names;
    for (const engine::AnalyticsParameter& parameter : event.GetParameters()) {
        names += parameter.name;
    }
    EXPECT_EQ(names, "ABCDE");
    EXPECT_EQ(event.GetParameters()[1].value, Value(2.0));
    EXPECT_TRUE(AnalitycsEvent("OpenAdsBox").GetParameters().empty());
}

}  // namespace
