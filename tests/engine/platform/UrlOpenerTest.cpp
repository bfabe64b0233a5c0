/*
 * Checks which addresses the opener accepts and that its list holds just the accepted ones, in
 * call order. An address must be well formed before the gate is asked, and the gate's answer then
 * decides both the return value and the list. Each test builds its own opener, so neither list nor
 * gate carries over.
 */
#include "engine/platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(UrlOpenerTest, HandsOnWellFormedAddressesAndRefusesTheRest) {
    struct Case {
        const char* address;
        bool opened;
    };
    // A scheme alone is not enough: "https:" has nothing after its colon, and "1http" starts with
    // a digit.
    const Case cases[] = {
        {"https://example.com/privacy", true},
        {"market://details?id=com.example.game", true},
        {"mailto:team@example.com", true},
        {"", false},
        {"example.com", false},
        {"https:", false},
        {"://nothing", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n; rm -rf ~", false},
        {"1http://example.com", false},
    };
    UrlOpener opener;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(opener.Open(c.address), c.opened);
        if (c.opened) {
            expected.emplace_back(c.address);
        }
    }
    EXPECT_EQ(opener.Opened(), expected);
    EXPECT_FALSE(opener.IsSystem());
}

TEST(UrlOpenerTest, AGateAnswersInThePlatformsPlace) {
    // As on replay: the recorded answers count, whatever the platform would say.
    UrlOpener opener;
    // The two well-formed calls take false and true from the front, so one answer must remain at
    // the end.
    std::vector<bool> answers = {false, true, true};
    opener.SetGate([&](const std::function<bool()>&) {
        const bool answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    EXPECT_FALSE(opener.Open("https://example.com/refused"));
    EXPECT_TRUE(opener.Open("https://example.com/taken"));
    EXPECT_EQ(opener.Opened(), std::vector<std::string>{"https://example.com/taken"});
    // A malformed address never reaches the gate.
    EXPECT_FALSE(opener.Open("no address"));
    EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
}  // namespace engine
