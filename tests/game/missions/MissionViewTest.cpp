/*
 * Checks how missions look and respond on screen, from one hand-wired row up to the real scene
 * played by pointer. RowWorld connects a row to a mission's update event, so a change of progress
 * reaches the header, bar and reward icons without touching the row. The scene fixtures load the
 * game, open the missions screen by tapping and step frames through a claim and its fade. Two
 * further fixtures prepare the language or the stored slots before the scene loads, because both
 * have to be in place by then. The last tests cover title layout in both languages and what a
 * finished match reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/autoplay/ScreenButtons.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/economy/MoneyManager.h"
#include "game/missions/MissionViewManager.h"
#include "game/missions/MissionViewUI.h"
#include "game/missions/MissionsManager.h"
#include "game/services/LocalizationBase.h"
#include "game/ui/UIManager.h"
#include "tests/game/match/GameSceneFixture.h"
#include "tests/game/missions/MissionTestWorld.h"

using MissionSystem::Mission;
using MissionSystem::MissionData;
using MissionSystem::MissionsManager;
using MissionSystem::MissionViewUI;

namespace {

// A row wired as the template wires it, showing the one mission "Score5Goals" (5 goals, 100 coins).
struct RowWorld : missiontest::MissionWorld {
    // The localization and the manager come first, because the row needs a title to look up and a
    // mission to show when it is set up at the end.
    RowWorld() {
        auto data = std::make_shared<MissionData>();
        data->id = "Score5Goals";
        data->rewardCash = {};
        data->rewardCash.targetValue = 5.0f;
        data->rewardCash.reward = 100;
        data->iconReward = "sprites/Coin.png";
        data->iconActiveReward = "sprites/CoinLit.png";
        data->iconBackgroundReward = "sprites/Plate.png";
        data->iconBackgroundActiveReward = "sprites/PlateLit.png";
        world.BeginBatch();
        auto* texts = world.CreateObject("Localization")->AddComponent<LocalizationBase>();
        // The key is "Mission_" followed by the definition's id, then the Russian and the English
        // text. The tests here expect the English one.
        texts->elements = {{"Mission_Score5Goals", "Забей 5 голов", "Score 5 goals"}};
        world.EndBatch();
        // One definition for one slot leaves the draw no choice, so Missions()[0] is known to be
        // Score5Goals.
        manager = Manager({engine::Asset<MissionData>("Missions/Score5Goals", data)}, 1);
        engine::GameObject* object = world.CreateObject("Row");
        object->AddComponent<engine::CanvasGroup>();
        row = object->AddComponent<MissionViewUI>();
        row->header.Reset(world.CreateObject("Header", object)->AddComponent<engine::Text>());
        row->bar.Reset(world.CreateObject("Bar", object)->AddComponent<engine::Image>());
        check = world.CreateObject("Check", object);
        row->canPickUpChecks = {engine::Handle<engine::GameObject>(check)};
        row->backgroundReward.Reset(world.CreateObject("Plate", object)->AddComponent<engine::Image>());
        row->iconReward.Reset(world.CreateObject("Coin", object)->AddComponent<engine::Image>());
        row->textReward.Reset(world.CreateObject("Amount", object)->AddComponent<engine::Text>());
        // Called by hand once the header, bar, check and reward parts are connected, so that it
        // runs on a fully wired row.
        row->Awake();
        Mission& mission = *manager->Missions()[0];
        row->SetData(manager->Missions()[0])
            .SetName("Mission_Score5Goals")
            .SetRewards(mission.Data().iconReward);
        // This link is what makes the row follow its mission: AddLevel raises the event and the
        // row redraws. Without it the row would keep the state it was given here.
        row->SetUpdateEvent(mission.UpdateViewEvent());
    }
    MissionsManager* manager = nullptr;
    MissionViewUI* row = nullptr;
    engine::GameObject* check = nullptr;
};

// Adds 2 and then 3 towards a target of 5. The bar shows the ratio, 2 / 5 = 0.4 and then 1.0, and
// the check and the lit sprites appear only when the target is reached.
TEST(MissionViewUI, ARowShowsProgressAndLightsItsRewardOnceClaimable) {
    RowWorld scene;
    MissionsManager::AddLevel("Score5Goals", 2.0f);
    EXPECT_EQ(scene.row->header->text, "Score 5 goals 2/5");
    EXPECT_FLOAT_EQ(scene.row->bar->fillAmount, 0.4f);
    EXPECT_FALSE(scene.check->ActiveSelf());
    EXPECT_EQ(scene.row->iconReward->sprite, "sprites/Coin.png");
    EXPECT_EQ(scene.row->backgroundReward->sprite, "sprites/Plate.png");
    EXPECT_EQ(scene.row->textReward->text, "100");

    MissionsManager::AddLevel("Score5Goals", 3.0f);
    EXPECT_EQ(scene.row->header->text, "Score 5 goals 5/5");
    EXPECT_FLOAT_EQ(scene.row->bar->fillAmount, 1.0f);
    EXPECT_TRUE(scene.check->ActiveSelf());
    EXPECT_EQ(scene.row->iconReward->sprite, "sprites/CoinLit.png");
    EXPECT_EQ(scene.row->backgroundReward->sprite, "sprites/PlateLit.png");
}

// Whole numbers print without a fraction and 2.5 keeps its one. The seven-digit case guards
// against formats with six significant digits, which would turn 1234567 into an exponent form; a
// float still holds that number exactly.
TEST(MissionViewUI, ProgressPrintsWithoutTrailingZeros) {
    struct Case {
        float value;
        float target;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{3, 5, "T 3/5"},
                                           {0, 100, "T 0/100"},
                                           {2.5f, 10, "T 2.5/10"},
                                           {1234567, 2000000, "T 1234567/2000000"}}) {
        EXPECT_EQ(MissionViewUI::HeaderText("T", c.value, c.target), c.text);
    }
}

// The real scene, played by pointer: the missions button, a claim, the row's fade.
class MissionScreenScene : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        // The window size fixes where buttons land, and the frames after it let the loaded scene
        // settle before the first tap. If no manager is found, the fatal assertion keeps the test
        // body from running.
        engine::UiSystem::Install(world)->SetWindowSize({540.0f, 960.0f});
        Frames(30);
        missions = MissionsManager::Find();
        ASSERT_NE(missions, nullptr);
    }

    // Press and release fall in separate frames, so the UI sees the pointer go down before it
    // comes up.
    void TapAt(glm::vec2 at) {
        world.input.PressPointer(at);
        world.Tick(kFrame);
        world.input.ReleasePointer(at);
        world.Tick(kFrame);
    }

    // A missing button fails the test but returns only from this helper, so the caller carries on
    // with its next line.
    void Tap(const char* name) {
        const auto found = ScreenButtons::Find(world, name);
        ASSERT_TRUE(found.has_value()) << name << " is not on screen";
        TapAt(found->centre);
    }

    // Rows come in the order the world's search returns them. A test that pairs a row with a slot
    // has to check the pairing itself, as the claim test does.
    std::vector<MissionViewUI*> Rows() const {
        std::vector<MissionViewUI*> rows;
        for (auto* row : world.FindObjectsOfType<MissionViewUI>()) {
            rows.push_back(row);
        }
        return rows;
    }

    MissionsManager* missions = nullptr;
};

TEST_F(MissionScreenScene, AClaimedRowFadesOutUntappableAndComesBackWithTheNextMission) {
    Tap("ButtonMission");
    Frames(30);
    const std::vector<MissionViewUI*> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    MissionViewUI* row = rows[0];
    ASSERT_EQ(row->data, missions->Missions()[0]);
    // Copied, because the row's data moves on to another mission later in the test.
    const std::string claimedId = row->data->Data().id;
    EXPECT_NE(row->header->text.find(" 0/"), std::string::npos) << row->header->text;
    // Setting the value does not raise the view event, so the refresh is called separately to
    // bring the row up to date before it is tapped.
    row->data->SetCurrentValue(row->data->GetTargetValue());
    row->data->UpdateView();
    glm::vec2 centre;
    // Also fills in centre. Later taps reuse that position, so they go through the pointer and
    // would reach whatever lies there, just as a player's would.
    ASSERT_TRUE(ScreenButtons::IsOnScreen(world, *row->GetComponent<engine::Button>(), centre));
    const int money = MoneyManager::Find()->Money();

    TapAt(centre);
    EXPECT_EQ(missions->CountCompleteMissions(), 1);
    EXPECT_FALSE(row->canvasGroup->interactable);
    // Still the claimed mission while it fades; a second tap does nothing.
    EXPECT_EQ(row->data->Data().id, claimedId);
    TapAt(centre);
    // The second tap took two frames, so this is 14 frames after the claim, in the middle of the
    // fade: partly transparent and still holding the claimed mission.
    Frames(12);
    EXPECT_GT(row->canvasGroup->alpha, 0.0f);
    EXPECT_LT(row->canvasGroup->alpha, 1.0f);
    EXPECT_EQ(row->data->Data().id, claimedId);
    // By now the row has switched to the slot's new mission but is still fading in, so it must not
    // accept taps yet. Another 35 frames complete the fade.
    Frames(30);
    EXPECT_EQ(row->data, missions->Missions()[0]);
    EXPECT_NE(row->data->Data().id, claimedId);
    EXPECT_FALSE(row->canvasGroup->interactable);
    Frames(35);
    EXPECT_TRUE(row->canvasGroup->interactable);
    EXPECT_FLOAT_EQ(row->canvasGroup->alpha, 1.0f);
    EXPECT_NE(row->header->text.find(" 0/"), std::string::npos) << row->header->text;
    EXPECT_EQ(missions->CountCompleteMissions(), 1);
    Frames(120);
    // The reward is looked up by the saved id because the row already shows a different mission.
    // An exact sum also proves that the second tap paid nothing.
    EXPECT_EQ(MoneyManager::Find()->Money(), money + missions->GetMissionData(claimedId)->rewardCash.reward);
    // An incomplete mission is refused.
    TapAt(centre);
    EXPECT_EQ(missions->CountCompleteMissions(), 1);
    Tap("ButtonBack");
    Frames(30);
    EXPECT_EQ(UIManager::Find()->CurrentScreen()->name, "MainScreen");
}

// Progress for an id that is not open is dropped without an error, so a misspelt or missing
// definition would go unnoticed in play. Checking each id by name brings it to light.
TEST_F(MissionScreenScene, EveryIdTheMatchReportsHasADefinitionWithATitle) {
    for (const char* id : {"Score5Goals", "Score10Goals", "Score20Goals", "Crush25Towers", "Crush50Towers",
                           "Crush100Towers", "CatchTheBall50", "CatchTheBall80", "CatchTheBall100",
                           "WinWithOpenedGate", "WinFor60Sec", "ClearWin"}) {
        SCOPED_TRACE(id);
        EXPECT_NE(missions->GetMissionData(id), nullptr);
        EXPECT_TRUE(LocalizationBase::GetTranslate(std::string("Mission_") + id).has_value());
    }
    // Every definition has its title in both languages and pays coins.
    for (const auto& data : missions->missionsData) {
        EXPECT_EQ(data->typeReward, MissionData::EnTypeReward::MONEY) << data->id;
        EXPECT_GT(data->rewardCash.reward, 0) << data->id;
        EXPECT_TRUE(LocalizationBase::GetTranslate("Mission_" + data->id).has_value()) << data->id;
    }
    // Strictly more definitions than slots, so a claimed mission can be replaced by a different
    // one. With equal numbers the same mission would come straight back.
    EXPECT_GT(missions->missionsData.size(), static_cast<size_t>(missions->countSameTimeMissions));
}

// Every mission's title with its progress, in each language, laid out in a row as the screen
// shows it: the text stays inside its box and clear of the reward plate.
class MissionRowLayout : public MissionScreenScene, public ::testing::WithParamInterface<const char*> {
protected:
    // The language service has to be set before the scene loads, so that the texts are translated
    // with it from the start. The parameter is the language code.
    void BeforeSceneLoad() override {
        world.services.Set(std::make_unique<engine::SystemLanguage>(GetParam()));
    }
};

TEST_P(MissionRowLayout, TheTitleAndProgressNeverRunUnderTheRewardPlate) {
    Tap("ButtonMission");
    Frames(30);
    const std::vector<MissionViewUI*> rows = Rows();
    ASSERT_FALSE(rows.empty());
    MissionViewUI* row = rows[0];
    const engine::Text* header = row->header.Get();
    const auto* plate = row->backgroundReward->GetComponent<engine::RectTransform>();
    ASSERT_TRUE(header && plate);
    // The box and the plate are both taken as canvas rectangles, so their edges can be compared
    // directly. If the box already reached under the plate, the checks on the text would mean
    // little, hence the fatal assertion.
    const engine::UiRect box = header->GetComponent<engine::RectTransform>()->CanvasRect();
    const engine::UiRect reward = plate->CanvasRect();
    ASSERT_LE(box.Max().x, reward.min.x) << "the header's box itself reaches under the plate";
    for (const auto& data : missions->missionsData) {
        SCOPED_TRACE(data->id);
        const std::string title = LocalizationBase::GetTranslate("Mission_" + data->id).value_or(data->id);
        // The widest progress: as many digits as the target.
        const float target = data->TargetValue();
        // Writes the text straight into the header, so every definition can be measured in the
        // same row without being drawn into a slot. The layout is fetched only after the text has
        // changed.
        row->header->text = MissionViewUI::HeaderText(title, target, target);
        const engine::TextLayout& layout = header->Layout();
        float widest = 0.0f;
        for (const engine::TextLine& line : layout.lines) {
            widest = std::max(widest, line.width);
        }
        // Width is measured from the box's left edge to the end of the longest line. The height
        // check allows half a unit for rounding, and the slash in the last line shows that
        // wrapping or shrinking has not dropped the progress.
        EXPECT_LE(box.min.x + widest, reward.min.x) << header->text << " at " << header->FittedFontSize();
        EXPECT_LE(layout.size.y, box.size.y + 0.5f) << header->text << " spills out of its box";
        EXPECT_NE(layout.lines.back().text.find('/'), std::string::npos) << "the progress is cut off";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, MissionRowLayout, ::testing::Values("en", "ru"));

// Slots chosen before the scene loads, so the open missions are known.
class MatchMissions : public MissionScreenScene {
protected:
    void BeforeSceneLoad() override {
        // Written to the store directly under the slot keys. Known ids that do not repeat are kept
        // as they are, so these three are open when the match starts.
        store->SetString("TBMission0", "Score5Goals");
        store->SetString("TBMission1", "WinFor60Sec");
        store->SetString("TBMission2", "WinWithOpenedGate");
    }
};

// Finishing with ENEMY after sixty frames credits one goal and the quick win, and leaves the gate
// mission at 0. A later finish with PLAYER adds nothing, so the goal count stays at 1.
TEST_F(MatchMissions, AQuickWonSublevelCountsGoalsAndTheQuickWinButNotAnOpenGate) {
    manager->StartGame();
    Frames(60);
    manager->FinishGame(EnPlayingSide::ENEMY);
    EXPECT_EQ(MissionsManager::GetLevel("Score5Goals"), 1.0f);
    EXPECT_EQ(MissionsManager::GetLevel("WinFor60Sec"), 1.0f);
    EXPECT_EQ(MissionsManager::GetLevel("WinWithOpenedGate"), 0.0f);
    Frames(120);
    manager->FinishGame(EnPlayingSide::PLAYER);
    EXPECT_EQ(MissionsManager::GetLevel("Score5Goals"), 1.0f);
}

}  // namespace
