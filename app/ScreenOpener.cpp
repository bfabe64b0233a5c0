#include "app/ScreenOpener.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/InterstitialAd.h"
#include "engine/ui/CanvasGroup.h"
#include "game/boxes/Box.h"
#include "game/boxes/BoxesManager.h"
#include "game/economy/RouletteUI.h"
#include "game/match/GameManager.h"
#include "game/match/MainScreen.h"
#include "game/missions/MissionsManager.h"
#include "game/services/AdMob.h"
#include "game/shop/ShopScreen.h"
#include "game/ui/UIManager.h"

std::vector<std::string> ScreenOpener::Names() {
    return {"main",          "game",
            "win",           "lose",
            "after-level",   "video",
            "interstitial",  "roulette-spin",
            "shop",          "shop-characters",
            "shop-areas",    "boxes",
            "box-ads",       "box-reward",
            "missions",      "missions-claimable",
            "missions-fade", "missions-chest"};
}

bool ScreenOpener::IsKnown(const std::string& name) {
    const std::vector<std::string> names = Names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The mission screen as the main screen's button opens it: "-claimable" with the first mission
// done, "-fade" with it claimed once the screen is up (its row fading), "-chest" with the claim
// that fills the strip.
void ScreenOpener::OpenMissions(GameManager& manager, const std::string& name) {
    using MissionSystem::MissionsManager;
    MissionsManager* missions = MissionsManager::Find();
    const bool claim = name == "missions-fade" || name == "missions-chest";
    if (missions && !missions->Missions().empty() && name != "missions") {
        MissionSystem::Mission& first = *missions->Missions()[0];
        first.SetCurrentValue(first.GetTargetValue());
        if (name == "missions-chest") {
            missions->SetCountCompleteMissions(missions->countCompleteMissionsForReward - 1);
        }
    }
    const MainScreen* main = manager.mainScreen.Get();
    UIManager::ShowScreen(main ? main->missionScreen.Get() : nullptr, std::nullopt,
                          UIManager::ElementState().SetShow(UIManager::ElementState::EnTypeShow::SHOW),
                          std::nullopt);
    if (!claim || !missions) {
        return;
    }
    manager.Invoke(
        1.0f,
        [] {
            if (MissionsManager* open = MissionsManager::Find(); open && !open->Missions().empty()) {
                open->Missions()[0]->GetReward(std::nullopt);
            }
        },
        true);
}

void ScreenOpener::OpenShop(GameManager& manager, int tab) {
    MainScreen* main = manager.mainScreen.Get();
    if (!main) {
        return;
    }
    main->ButtonShop();
    // The shop opens its first tab when it starts; the others once it has.
    if (tab != 0) {
        engine::Handle<engine::GameObject> screen(main->shopScreen.Get());
        manager.Invoke(
            0.2f,
            [screen, tab] {
                if (engine::GameObject* object = screen.Get()) {
                    if (ShopScreen* shop = object->GetComponent<ShopScreen>()) {
                        shop->ButtonTab(tab);
                    }
                }
            },
            true);
    }
}

void ScreenOpener::OpenBoxes(GameManager& manager, const std::string& name) {
    BoxesManager* boxes = manager.boxesManager.Get();
    if (!boxes) {
        return;
    }
    while (boxes->CanAddBox()) {
        boxes->AddBox();
    }
    if (name == "boxes") {
        return;
    }
    // The middle box, once it has landed: locked for the video offer, run out for the prize.
    const bool free = name == "box-reward";
    engine::Handle<BoxesManager> shown(boxes);
    manager.Invoke(
        0.8f,
        [shown, free] {
            BoxesManager* owner = shown.Get();
            Box* box = owner && owner->boxes.size() > 1 ? owner->boxes[1].Get() : nullptr;
            if (!box) {
                return;
            }
            if (free) {
                box->timer = 0.0f;
            }
            box->Tap();
        },
        true);
}

bool ScreenOpener::Open(const std::string& name) {
    GameManager* manager = GameManager::Find();
    const UIManager* ui = UIManager::Find();
    if (!IsKnown(name) || !manager || !ui || !ui->CurrentScreen()) {
        return false;
    }
    // The main screen's own appearance must be over, or the next change would be dropped.
    if (const engine::CanvasGroup* group = ui->MainCanvasGroup(); group && !group->interactable) {
        return false;
    }
    // The ads wait for their load: the test video over the lost sublevel, the interstitial over
    // the menu as after a level.
    AdMob* ads = AdMob::Instance();
    if (name == "video" && !(ads && ads->IsRewardedVideoAvailable())) {
        return false;
    }
    if (name == "interstitial") {
        if (!ads || !ads->Interstitial() || !ads->Interstitial()->IsLoaded()) {
            return false;
        }
        ads->ShowInterstitial();
        return true;
    }
    const UIManager::Request money = UIManager::ElementState();
    if (name == "roulette-spin") {
        // The daily roulette, its free spin started once the window has popped in.
        engine::GameObject* window = engine::World::Current()->Find("/UI/Windows/RouletteWindow");
        RouletteUI* roulette = window ? window->GetComponent<RouletteUI>() : nullptr;
        if (!roulette) {
            return false;
        }
        UIManager::ShowWindow(window);
        engine::Handle<RouletteUI> spun(roulette);
        manager->Invoke(
            ui->timeAnimationWindow + 0.1f,
            [spun] {
                if (RouletteUI* r = spun.Get()) {
                    r->ButtonSpin();
                }
            },
            true);
        return true;
    }
    if (name == "video") {
        return Open("lose") &&
               manager->Invoke(
                   ui->timeAnimationScreen * 2 + 0.5f, [] { AdMob::ShowRewardedVideo([] {}); }, true) != 0;
    }
    if (name == "win" || name == "lose") {
        manager->SetSublevel(manager->countSublevelsInLevel - 1);  // the last sublevel: no tutorial hint
    }
    if (name == "game" || name == "win" || name == "lose") {
        manager->StartGame();
    }
    if (name == "win" || name == "lose") {
        // Once the game screen has appeared, as after a real goal.
        const bool win = name == "win";
        engine::Handle<GameManager> shown(manager);
        // The sublevel ends as a real one does (the goal's moment, the close-up, the screen's steps).
        manager->Invoke(
            ui->timeAnimationScreen + 0.1f,
            [shown, win] {
                if (GameManager* game = shown.Get()) {
                    game->FinishGame(win ? EnPlayingSide::ENEMY : EnPlayingSide::PLAYER);
                }
            },
            true);
    } else if (name.starts_with("missions")) {
        OpenMissions(*manager, name);
    } else if (name == "after-level") {
        UIManager::ShowScreen(manager->rewardAfterLevelScreen.Get(), std::nullopt, money, std::nullopt);
    } else if (name.starts_with("shop")) {
        OpenShop(*manager, name == "shop-characters" ? 1 : name == "shop-areas" ? 2 : 0);
    } else if (name.starts_with("box")) {
        OpenBoxes(*manager, name);
    }
    return true;
}
