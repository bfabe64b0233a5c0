/*
 * Decides what a mission chest wins and plays the scene that shows it. DecideReward stores the
 * prize first; SelectAnimation then takes that prize and leads to OpenAnimation, which leads to
 * BackAnimation, each started by a callback at the end of the sequence before it. The three share
 * the sequence, shownPrize and func members, so only one chest can be shown at a time. Tween
 * callbacks hold handles and look their object up again on each call, because it may be destroyed
 * while a tween runs.
 */
#include "game/missions/MissionChestAnimation.h"

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameTrace.h"
#include "game/core/SaveManager.h"
#include "game/economy/MoneyManager.h"
#include "game/missions/MissionProgressViewManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrateManager.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopScreen.h"

namespace MissionSystem {

namespace {

engine::TweenHandle Fade(const engine::Handle<engine::CanvasGroup>& group, float alpha, float seconds) {
    // Without a group this is a plain wait of the same length, so the steps after it in a sequence
    // keep their timing.
    if (!group) {
        return engine::Tweens::NewSequence().AppendInterval(seconds);
    }
    return engine::Tweens::To<float>(
        *group.Get(), [group] { return group ? group->alpha : 0.0f; },
        [group](const float& value) {
            if (engine::CanvasGroup* g = group.Get()) {
                g->alpha = value;
            }
        },
        alpha, seconds);
}

engine::TweenHandle MoveTo(const engine::Handle<engine::RectTransform>& rect, glm::vec2 position,
                           float seconds) {
    // A missing rect also becomes a wait of equal length.
    if (!rect) {
        return engine::Tweens::NewSequence().AppendInterval(seconds);
    }
    return engine::Tweens::To<glm::vec2>(
        *rect.Get(), [rect] { return rect ? rect->anchoredPosition : glm::vec2(0.0f); },
        [rect](const glm::vec2& value) {
            if (engine::RectTransform* r = rect.Get()) {
                r->anchoredPosition = value;
            }
        },
        position, seconds);
}

engine::TweenHandle ScaleY(engine::Transform& transform, float y, float seconds) {
    engine::Handle<engine::Transform> scaled(&transform);
    return engine::Tweens::To<float>(
        transform, [scaled] { return scaled ? scaled->LocalScale().y : 1.0f; },
        [scaled](const float& value) {
            if (engine::Transform* t = scaled.Get()) {
                // Reads x and z back at each step, so only the height is changed by this tween.
                t->SetLocalScale({t->LocalScale().x, value, t->LocalScale().z});
            }
        },
        y, seconds);
}

engine::RectTransform* RectOf(const engine::Handle<engine::CanvasGroup>& group) {
    return group ? group->GetGameObject().GetComponent<engine::RectTransform>() : nullptr;
}

// Indices 1.. of a tab not yet owned; the first item of a tab is everyone's from the start.
std::vector<int> Candidates(const TabData& tab) {
    std::vector<int> found;
    // In a tab of four items with item 2 owned, this finds 1 and 3. A tab with one item or none
    // gives an empty list.
    for (int i = 1; i < static_cast<int>(tab.Count()); ++i) {
        if (!ShopManager::IsOwned(tab.savePrefix, i)) {
            found.push_back(i);
        }
    }
    return found;
}

}  // namespace

// The positions, the animator and the rect transform that Start and OpenAnimation fill at run time
// are not content fields.
void MissionChestAnimation::Describe(engine::Schema<MissionChestAnimation>& s) {
    s.Field("background", &MissionChestAnimation::background);
    s.Field("rewardBackground", &MissionChestAnimation::rewardBackground);
    s.Field("finishLine", &MissionChestAnimation::finishLine);
    s.Field("iconReward", &MissionChestAnimation::iconReward);
    s.Field("rewardSpawnOffset", &MissionChestAnimation::rewardSpawnOffset);
    s.Field("shopScreen", &MissionChestAnimation::shopScreen);
}

// Has to run before SelectAnimation: until then rectTransform is empty and the move to the middle
// would be only a wait. The position kept here is the one BackAnimation returns the chest to.
void MissionChestAnimation::Start() {
    rectTransform.Reset(GetGameObject().GetComponent<engine::RectTransform>());
    if (rectTransform) {
        startPosition = rectTransform->anchoredPosition;
    }
    animator.Reset(GetGameObject().GetComponent<engine::Animator>());
    IdleAnimation();
}

void MissionChestAnimation::IdleAnimation() {
    if (engine::Animator* a = animator.Get()) {
        a->SetTrigger("idle");
    }
}

void MissionChestAnimation::BlockInput(bool state) {
    if (engine::CanvasGroup* group = background.Get()) {
        group->blocksRaycasts = state;
    }
}

// The shares lie end to end from 0. With 30 for balls and 20 for characters, draws 0 to 29 win a
// ball, 30 to 49 a character and 50 to 99 coins. A share of 0 can't be hit.
MissionChestAnimation::EnPrize MissionChestAnimation::PrizeFor(int r, int ballShare, int characterShare) {
    if (r < ballShare) {
        return EnPrize::BALL;
    }
    if (r < ballShare + characterShare) {
        return EnPrize::CHARACTER;
    }
    return EnPrize::COINS;
}

// Overwrites the prize and callback of the previous showing, so the caller must wait for that one
// to end. The finish line fades for 0.5 s, then the layer and the chest's move run together for 1
// s, which adds up to kSelectSeconds.
void MissionChestAnimation::SelectAnimation(MissionProgressViewManager* viewManager, Prize prize,
                                            std::function<void()> done) {
    manager.Reset(viewManager);
    shownPrize = std::move(prize);
    func = std::move(done);
    const engine::Handle<MissionChestAnimation> self(this);
    sequence = engine::Tweens::NewSequence();
    sequence.Append(Fade(finishLine, 0.0f, 0.5f))
        .AppendCallback([self] {
            if (MissionChestAnimation* chest = self.Get()) {
                // Input is blocked before the layer starts to fade in, so it already catches
                // touches while still transparent.
                chest->BlockInput(true);
            }
        })
        .Append(Fade(background, 1.0f, 1.0f))
        .Join(MoveTo(rectTransform, glm::vec2(0.0f), 1.0f))
        .AppendCallback([self] {
            if (MissionChestAnimation* chest = self.Get()) {
                if (engine::Animator* a = chest->animator.Get()) {
                    a->SetTrigger("select");
                }
                chest->OpenAnimation();
            }
        });
    sequence.SetUpdate(true).SetTarget(*this);
}

void MissionChestAnimation::OpenAnimation() {
    // The kind decides here, and this optional then steers both the opening callback and the panel
    // steps further down.
    const std::optional<std::string> item =
        shownPrize.kind == EnPrize::COINS ? std::nullopt : std::optional<std::string>(shownPrize.sprite);
    // Moves the coins out of the member, so from here the callback's copy keeps them alive.
    std::shared_ptr<CoinsOnTheWay> coins = std::move(shownPrize.coins);
    if (const engine::RectTransform* panel = RectOf(rewardBackground)) {
        // Taken at each opening, before the panel moves, so BackAnimation can put it back.
        rewardStartPosition = panel->anchoredPosition;
    }
    const engine::Handle<MissionChestAnimation> self(this);
    engine::Transform& chest = GetTransform();
    sequence = engine::Tweens::NewSequence();
    // The shake and the squash to 0.9 fill the first second, and the return to full height takes
    // the remaining 1.05 - 1.0 = 0.05 s, so the open trigger fires at kOpenAt.
    sequence
        .Append(engine::Tweens::ShakeRotation(chest, 1.0f, glm::vec3(0.0f, 0.0f, 10.0f), 20.0f, 30.0f, false))
        .Join(ScaleY(chest, 0.9f, 1.0f))
        .Append(ScaleY(chest, 1.0f, kOpenAt - 1.0f))
        .AppendCallback([self, item, coins] {
            MissionChestAnimation* open = self.Get();
            if (!open) {
                return;
            }
            if (engine::Animator* a = open->animator.Get()) {
                a->SetTrigger("open");
            }
            if (item) {
                if (engine::Image* icon = open->iconReward.Get()) {
                    icon->sprite = *item;
                }
                return;
            }
            const engine::RectTransform* rect = open->rectTransform.Get();
            // The coins are already credited; this only flies them in from the chest. With no
            // coins object, or one holding 0, nothing is shown.
            if (MoneyManager* money = MoneyManager::Instance(); money && coins && coins->Coins() > 0) {
                money->ShowWithAnimation(
                    coins, rect ? std::optional<glm::vec2>(rect->WorldPosition()) : std::nullopt, false);
            }
        });
    // Only an item uses the reward panel. Its 0.3 s puts the open sound at 1.35 s instead of 1.05
    // s for coins, and after the 2 s pause the way back starts at 3.35 s or 3.05 s.
    if (item) {
        engine::Handle<engine::RectTransform> panel(RectOf(rewardBackground));
        sequence.Append(Fade(rewardBackground, 1.0f, kItemShownSeconds))
            .Join(MoveTo(panel, rewardStartPosition + rewardSpawnOffset, kItemShownSeconds));
    }
    sequence
        .AppendCallback([] {
            SoundManager::Play("open");
            VibrateManager::VibratePop();
        })
        .AppendInterval(kOpenedPause)
        .AppendCallback([self] {
            if (MissionChestAnimation* open = self.Get()) {
                open->BackAnimation();
            }
        });
    sequence.SetUpdate(true).SetTarget(*this);
}

void MissionChestAnimation::BackAnimation() {
    // Touches pass again as soon as the way back begins, while the layer is still fading.
    BlockInput(false);
    const engine::Handle<MissionChestAnimation> self(this);
    engine::Transform& chest = GetTransform();
    sequence = engine::Tweens::NewSequence();
    // Steps sit at fixed times. The chest has shrunk to nothing by 0.5 s, the callback at 1 s
    // moves it home unseen, and it grows back by 1.5 s, which is kBackSeconds.
    sequence.Insert(0.0f, Fade(background, 0.0f, 1.0f))
        .Insert(0.0f, Fade(rewardBackground, 0.0f, 1.0f))
        .Insert(0.0f, engine::Tweens::Scale(chest, 0.0f, 0.5f))
        .InsertCallback(1.0f,
                        [self] {
                            MissionChestAnimation* back = self.Get();
                            if (!back) {
                                return;
                            }
                            // The panel has faded out by now, so its jump back isn't visible.
                            if (engine::RectTransform* panel = RectOf(back->rewardBackground)) {
                                panel->anchoredPosition = back->rewardStartPosition;
                            }
                            // Calls a copy because done may start the next chest, and
                            // SelectAnimation then assigns func while the old function is still
                            // running.
                            if (const std::function<void()> done = back->func) {
                                done();
                            }
                            if (engine::Animator* a = back->animator.Get()) {
                                a->SetTrigger("reset");
                            }
                            if (engine::RectTransform* rect = back->rectTransform.Get()) {
                                rect->anchoredPosition = back->startPosition;
                            }
                        })
        .Insert(1.0f, engine::Tweens::Scale(chest, 1.0f, 0.5f))
        .Insert(1.0f, Fade(finishLine, 1.0f, 0.5f));
    sequence.SetUpdate(true).SetTarget(*this);
}

// Both lists are built before the draw, because an empty one takes its share out of the odds.
// Without a shop both are empty and the prize is coins.
MissionChestAnimation::Prize MissionChestAnimation::DecideReward(MissionProgressViewManager& viewManager) {
    ShopManager* shop = ShopManager::Find();
    const std::vector<int> balls = shop ? Candidates(shop->ballData) : std::vector<int>{};
    const std::vector<int> characters = shop ? Candidates(shop->characterData) : std::vector<int>{};
    engine::Random& random = GetWorld().random;
    const int r = random.Range(0, 100);
    // A lost share goes to coins: with 30 and 20 but no balls left, draws 0 to 19 win a character
    // and 20 to 99 coins.
    const int ballShare = balls.empty() ? 0 : viewManager.percentGetBall;
    const int characterShare = characters.empty() ? 0 : viewManager.percentGetCharacter;
    Prize prize;
    prize.kind = PrizeFor(r, ballShare, characterShare);
    if (prize.kind == EnPrize::COINS) {
        const int coins = viewManager.DrawRewardMoney();
        // Without a money manager prize.coins stays null, and the opening then flies nothing in.
        if (MoneyManager* money = MoneyManager::Instance()) {
            prize.coins = money->CreditLater(coins, MoneySource::Chest);
        }
        GameTrace("chestOpened", {{"prize", "coins"}, {"coins", coins}});
        return prize;
    }
    const bool ball = prize.kind == EnPrize::BALL;
    const std::vector<int>& pool = ball ? balls : characters;
    // The pool can't be empty here, since a kind without candidates had a share of 0. For the same
    // reason shop is not null below.
    const int index = pool[static_cast<size_t>(random.Range(0, static_cast<int>(pool.size())))];
    // These calls do more than look up a picture: they store the item as owned through Unlock.
    prize.sprite = ball ? GetBallSprite(index) : GetCharacterSprite(index);
    GameTrace("chestOpened", {{"prize", "item"},
                              {"tab", ShopManager::TabName(shop, ball ? shop->ballData.savePrefix
                                                                      : shop->characterData.savePrefix)},
                              {"item", index}});
    return prize;
}

std::string MissionChestAnimation::Unlock(ShopManager& shop, bool ball, int index) {
    const TabData& tab = ball ? static_cast<const TabData&>(shop.ballData) : shop.characterData;
    // Ownership is stored before the shop screen refreshes, so the refresh can see the new item.
    SaveManager::SetKey(ShopManager::KeyOwned(tab.savePrefix, index), true);
    if (ShopScreen* screen = shopScreen.Get()) {
        screen->UpdateSelectedInAllElements();
    }
    const Item* item = tab.At(static_cast<size_t>(index));
    // An index with no item behind it gives an empty picture name.
    return item ? item->icon : std::string();
}

// Unlocks the ball as well as naming its picture, so calling it just for the picture gives the
// item away. Without a shop nothing is stored and the name is empty.
std::string MissionChestAnimation::GetBallSprite(int index) {
    ShopManager* shop = ShopManager::Find();
    return shop ? Unlock(*shop, true, index) : std::string();
}

std::string MissionChestAnimation::GetCharacterSprite(int index) {
    ShopManager* shop = ShopManager::Find();
    return shop ? Unlock(*shop, false, index) : std::string();
}

}  // namespace MissionSystem
