/*
 * Drives ColorsManager inside a small engine world and checks how it draws a colour pair, fades
 * two tower materials to it, loads from content and compares shades. ColorsScene supplies the
 * world, the component and the materials; a test calls ChangeCurrentPair, then ticks frames and
 * reads the colours back. The draw shows in CurrentColor at once, while the materials need ticks
 * to follow, so fade tests depend on how many frames have run. Draws come from the world's random
 * source, which the scene seeds before any draw so that results repeat.
 */
#include "game/match/ColorsManager.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"

namespace {

// Seconds per tick. The fade tests count in these: 7 frames are 0.14 s, 15 are 0.3 s.
constexpr double kFrame = 0.02;

using Pair = ColorsManager::ColorsPair;

const engine::Color kRed(1, 0, 0, 1);
const engine::Color kBlue(0, 0, 1, 1);
const engine::Color kGreen(0, 1, 0, 1);
const engine::Color kYellow(1, 1, 0, 1);
const engine::Color kGrey(0.5f, 0.5f, 0.5f, 1);

// A colours manager with its two tower materials, both grey at first.
class ColorsScene {
public:
    // The seed goes in before the component exists, so no draw can come from an unseeded source.
    // Each material gets its own CreateRuntime call: with a shared one, the player's and the
    // enemy's fades would write to the same colour and the two sides could not be told apart.
    explicit ColorsScene(std::vector<Pair> pairs, uint64_t seed = 3) {
        world.random.SetSeed(seed);
        colors = world.CreateObject("Colors")->AddComponent<ColorsManager>();
        colors->pairs = std::move(pairs);
        colors->playerTowerMaterial =
            engine::Asset<engine::Material>("", engine::Material::CreateRuntime(kGrey));
        colors->enemyTowerMaterial =
            engine::Asset<engine::Material>("", engine::Material::CreateRuntime(kGrey));
    }

    engine::Color PlayerColour() const { return colors->playerTowerMaterial->Color(); }
    engine::Color EnemyColour() const { return colors->enemyTowerMaterial->Color(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Tick(kFrame);
        }
    }

    engine::World world;
    // Points at the component on the world's object, so it is good only while the scene lives.
    ColorsManager* colors = nullptr;
};

// Routes spdlog into memory for the duration of a test.
class LogCapture {
public:
    // The current default logger is remembered before it is replaced, so the destructor can put it
    // back. The ring holds the last 16 lines, which is ample for a test that expects one.
    LogCapture()
        : sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16)), previous(spdlog::default_logger()) {
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("colors-test", sink));
    }
    ~LogCapture() { spdlog::set_default_logger(previous); }
    // A copy would restore the old logger when it died, ending the capture while the first object
    // was still in use.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const { return sink->last_formatted(); }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink;
    std::shared_ptr<spdlog::logger> previous;
};

// Turns an ordered pair into a map key, so red then blue counts apart from blue then red. Alpha is
// left out: two colours that differ only there would share a key.
std::string Key(const engine::Color& first, const engine::Color& second) {
    auto name = [](const engine::Color& c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    };
    return name(first) + "|" + name(second);
}

TEST(ColorsManagerDraw, EveryPairComesInBothAssignmentsEquallyOften) {
    struct Case {
        const char* name;
        std::vector<Pair> pairs;
    };
    for (const Case& c :
         {Case{"one pair", {Pair{kRed, kBlue}}},
          Case{"three pairs", {Pair{kRed, kBlue}, Pair{kGreen, kYellow}, Pair{kGrey, kRed}}}}) {
        SCOPED_TRACE(c.name);
        ColorsScene scene(c.pairs);
        constexpr int kDraws = 6000;
        std::map<std::string, int> seen;
        for (int i = 0; i < kDraws; ++i) {
            scene.colors->ChangeCurrentPair();
            ++seen[Key(scene.colors->CurrentColor.firstColor, scene.colors->CurrentColor.secondColor)];
        }
        // Each pair can come out two ways round, so one pair gives 6000 / 2 = 3000 expected per
        // key and three pairs give 6000 / 6 = 1000. The tolerances are then about 274 and 158.
        const double expected = static_cast<double>(kDraws) / static_cast<double>(2 * c.pairs.size());
        // Has to come before the loop below, because seen[key] inserts a zero for a missing key
        // and would change the size. It also catches a draw that mixes colours from two different
        // pairs.
        EXPECT_EQ(seen.size(), 2 * c.pairs.size());
        for (const Pair& pair : c.pairs) {
            for (const std::string& key :
                 {Key(pair.firstColor, pair.secondColor), Key(pair.secondColor, pair.firstColor)}) {
                SCOPED_TRACE(key);
                // Five standard deviations of the binomial count either way.
                EXPECT_NEAR(seen[key], expected, 5.0 * std::sqrt(expected));
            }
        }
    }
}

// Each run builds a new scene with seed 42, so the second run starts from the same random state
// rather than carrying on from the first.
TEST(ColorsManagerDraw, ASeedGivesTheSameSequence) {
    const std::vector<Pair> pairs{Pair{kRed, kBlue}, Pair{kGreen, kYellow}};
    std::vector<std::string> runs[2];
    for (auto& run : runs) {
        ColorsScene scene(pairs, 42);
        for (int i = 0; i < 20; ++i) {
            scene.colors->ChangeCurrentPair();
            run.push_back(Key(scene.colors->CurrentColor.firstColor, scene.colors->CurrentColor.secondColor));
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
}

// timeChangeColor is left at its default here, so the frame counts rely on that default lying
// between 0.14 s and 0.3 s.
TEST(ColorsManagerFade, MaterialsFadeOverTheTimeWhileTheCurrentPairChangesAtOnce) {
    ColorsScene scene({Pair{kRed, kBlue}});
    scene.colors->ChangeCurrentPair();
    const Pair drawn = scene.colors->CurrentColor;
    ASSERT_TRUE(drawn.firstColor == kRed || drawn.firstColor == kBlue);

    // Mid-fade: the materials are on their way, yet a ball made now already reads the new pair.
    scene.Frames(7);
    EXPECT_EQ(scene.colors->CurrentColor.firstColor, drawn.firstColor);
    for (const auto& [now, target] : {std::pair{scene.PlayerColour(), drawn.firstColor},
                                      std::pair{scene.EnemyColour(), drawn.secondColor}}) {
        // Grey is about 0.87 away from red or blue, so 0.05 from both ends means the fade has
        // clearly begun and clearly not finished.
        EXPECT_GT(glm::distance(now, kGrey), 0.05f);
        EXPECT_GT(glm::distance(now, target), 0.05f);
    }

    scene.Frames(8);  // 0.3 s in all
    EXPECT_EQ(scene.PlayerColour(), drawn.firstColor);
    EXPECT_EQ(scene.EnemyColour(), drawn.secondColor);
}

// The slow fade runs for 5 frames (0.1 s) of its 1 s, then a 0.2 s fade replaces it. The last
// check comes 0.4 s later, when the quick fade is over but the slow one would still be writing.
TEST(ColorsManagerFade, ANewDrawDuringASlowFadeWinsOverTheOldOne) {
    ColorsScene scene({Pair{kRed, kBlue}, Pair{kGreen, kYellow}}, 5);
    scene.colors->timeChangeColor = 1.0f;
    scene.colors->ChangeCurrentPair();
    const Pair first = scene.colors->CurrentColor;
    scene.Frames(5);
    // A quicker fade to another pair, which would be overwritten if the slow one kept running.
    scene.colors->timeChangeColor = 0.2f;
    Pair second = first;
    // A redraw may give the same pair the same way round, so it repeats until the first colour
    // differs, at most 50 times. No frame passes between draws, so the fades do not advance
    // meanwhile.
    for (int i = 0; i < 50 && second.firstColor == first.firstColor; ++i) {
        scene.colors->ChangeCurrentPair();
        second = scene.colors->CurrentColor;
    }
    ASSERT_NE(second.firstColor, first.firstColor);
    scene.Frames(20);  // 0.5 s in all, half the slow fade
    EXPECT_EQ(scene.PlayerColour(), second.firstColor);
    EXPECT_EQ(scene.EnemyColour(), second.secondColor);
}

TEST(ColorsManagerDraw, NoPairsIsReportedOnceAndKeepsTheColours) {
    // Declared before the scene so that the logger is in place when the component is created and
    // until it is destroyed.
    LogCapture log;
    ColorsScene scene({});
    // Colours that differ from the grey materials, so a draw that reset the pair or started a fade
    // would show up in one of the checks below.
    scene.colors->CurrentColor = Pair{kGreen, kYellow};
    scene.colors->ChangeCurrentPair();
    scene.colors->ChangeCurrentPair();
    scene.Frames(20);
    EXPECT_EQ(scene.colors->CurrentColor.firstColor, kGreen);
    EXPECT_EQ(scene.colors->CurrentColor.secondColor, kYellow);
    EXPECT_EQ(scene.PlayerColour(), kGrey);
    EXPECT_EQ(scene.EnemyColour(), kGrey);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Colors"), std::string::npos);
    EXPECT_NE(lines[0].find("no colour pairs"), std::string::npos);
}

TEST(ColorsManagerContent, ADocumentGivesThePairsMaterialsAndFadeTime) {
    engine::ComponentRegistry registry;
    registry.Register<ColorsManager>("ColorsManager");
    // The registry is moved into the library, so the component type must be registered before this
    // line.
    engine::ContentLibrary library(TOWERBALL_TEST_DATA_DIR "/ball", std::move(registry));
    const auto prefab = library.Load<engine::Prefab>("Managers/Colors");
    ASSERT_TRUE(prefab) << (library.Errors().empty() ? "" : library.Errors().front().ToString());
    engine::World world;
    const auto* colors = prefab->Instantiate(world)->GetComponent<ColorsManager>();
    ASSERT_NE(colors, nullptr);
    EXPECT_FLOAT_EQ(colors->timeChangeColor, 0.5f);
    ASSERT_EQ(colors->pairs.size(), 2u);
    EXPECT_EQ(colors->pairs[0].firstColor, engine::Color(1, 0, 0, 1));
    // An alpha of 128 out of 255 is about 0.502, hence the tolerance instead of an exact match.
    EXPECT_NEAR(colors->pairs[0].secondColor.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(colors->pairs[1].secondColor, engine::Color(0.4f, 0.5f, 0.6f, 1));
    EXPECT_EQ(colors->playerTowerMaterial.Path(), "Materials/PlayerTower");
    EXPECT_EQ(colors->enemyTowerMaterial.Path(), "Materials/EnemyTower");
}

}  // namespace

TEST(ColorsManagerLookAlike, NearShadesAreAlikeAndSidesOfAPairAreNot) {
    // The parse result is dereferenced directly, so each text in the table must be one that
    // ParseHexColor accepts.
    const auto hex = [](const char* text) { return *engine::ParseHexColor(text); };
    struct Case {
        const char* a;
        const char* b;
        bool alike;
    };
    const Case cases[] = {
        {"#2F80ED", "#3D7BFF", true},   // two blues
        {"#0FB9E0", "#00C2C7", true},   // cyan and teal
        {"#00B894", "#38C172", true},   // two greens
        {"#EB5757", "#FF5A5F", true},   // two reds
        {"#2F80ED", "#EB5757", false},  // a pair: blue against red
        {"#F2994A", "#6C5CE7", false},  // orange against violet
        {"#00B894", "#E84393", false},  // green against pink
        {"#F6B100", "#1F2A44", false},  // gold against navy
        {"#FFFFFF", "#222222", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorsManager::LookAlike(hex(c.a), hex(c.b)), c.alike) << c.a << " " << c.b;
        // The answer must not depend on which colour is passed first.
        EXPECT_EQ(ColorsManager::LookAlike(hex(c.b), hex(c.a)), c.alike) << "either way round";
    }
}
