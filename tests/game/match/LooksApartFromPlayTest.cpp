#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/content/Prefab.h"
#include "engine/ui/UiSystem.h"
#include "game/autoplay/AutopilotSkill.h"
#include "game/autoplay/PlayerAutopilot.h"
#include "tests/game/match/GameSceneFixture.h"

namespace {

// One autoplayed stretch of the real game scene, built by the game scene fixture's set-up, on
// a level with obstacles, a sliding goal and goalkeepers, with or without a stream of extra
// effects (a block crash every quarter of a second in mid-field).
class AutoplayedRun : public GameSceneFixture {
public:
    struct Outcome {
        std::string trace;
        int nextGameDraw = 0;
        int nextLooksDraw = 0;
    };

    explicit AutoplayedRun(bool withExtraEffects) : extraEffects(withExtraEffects) {}

    Outcome Play(double seconds) {
        SetUp();
        engine::UiSystem::Install(world)->SetWindowSize({540.0f, 960.0f});
        PlayerAutopilot pilot(AutopilotSkill{}, 11);
        const auto effect = engine::ContentLibrary::Of(world)->Load<engine::Prefab>("Effects/CrashBig");
        EXPECT_NE(effect, nullptr);
        double nextEffect = 0.0;
        while (world.time.time < seconds) {
            if (extraEffects && effect && world.time.time >= nextEffect) {
                nextEffect += 0.25;
                world.Destroy(effect->Instantiate(world, glm::vec3(0.0f, 0.4f, 1.0f), std::nullopt), 1.5f);
            }
            pilot.BeforeFrame(world);
            world.Tick(kFrame);
        }
        Outcome outcome{trace.str(), world.random.Range(0, 1 << 30), world.effectsRandom.Range(0, 1 << 30)};
        TearDown();
        return outcome;
    }

    void TestBody() override {}

protected:
    void BeforeSceneLoad() override { store->SetInt("TBLevel", 5); }

private:
    bool extraEffects;
};

// The first trace line where two runs part, or empty when they never do.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream left(a);
    std::istringstream right(b);
    std::string x;
    std::string y;
    for (int line = 1;; ++line) {
        const bool moreLeft = static_cast<bool>(std::getline(left, x));
        const bool moreRight = static_cast<bool>(std::getline(right, y));
        if (!moreLeft && !moreRight) {
            return {};
        }
        if (moreLeft != moreRight || x != y) {
            return "line " + std::to_string(line) + ":\n  " + x + "\n  " + y;
        }
    }
}

// Effects are looks: adding them leaves every game draw, and so the whole match, as it was.
TEST(LooksApartFromPlay, ExtraEffectsLeaveTheMatchAsItWas) {
    const AutoplayedRun::Outcome plain = AutoplayedRun(false).Play(40.0);
    const AutoplayedRun::Outcome busy = AutoplayedRun(true).Play(40.0);
    ASSERT_NE(plain.trace.find("towerCrushed"), std::string::npos) << "the stretch should see play";
    EXPECT_EQ(FirstDifference(busy.trace, plain.trace), "");
    EXPECT_EQ(busy.nextGameDraw, plain.nextGameDraw);
    EXPECT_NE(busy.nextLooksDraw, plain.nextLooksDraw) << "the extra effects drew nothing";
}

}  // namespace
