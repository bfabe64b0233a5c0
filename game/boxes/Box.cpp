/*
 * Runs one prize box slot, from the moment it is filled until its prize has been shown. The save
 * holds whether the slot is full and the UTC second it unlocks; `timer` is worked out from that
 * second, and zero means ready. Spawn fills the slot and Show drops the box in, Update counts
 * down, and Tap lifts the box to the camera. A ready box then opens by itself, while a locked one
 * waits for OpenForAds or goes back through MoveDown. Open settles and stores the prize before its
 * animation plays, Reveal shows what was stored, and HideSpawnedRewardObject clears up.
 * BoxesManager's current box keeps a second tap out, and each new movement first kills the tweens
 * left on the transform.
 */
#include "game/boxes/Box.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Clock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/boxes/BoxRewardScreen.h"
#include "game/boxes/BoxesManager.h"
#include "game/characters/PlayerInput.h"
#include "game/core/GameTrace.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/economy/MoneyManager.h"
#include "game/match/CameraPosition.h"
#include "game/match/GameManager.h"
#include "game/match/MainScreen.h"
#include "game/services/AdMob.h"
#include "game/services/AnalyticsEventer.h"
#include "game/services/LocalizationBase.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrateManager.h"
#include "game/shop/CharacterSkin.h"
#include "game/shop/ShopManager.h"
#include "game/ui/UIManager.h"

namespace {

// Shared by the drop-in, the hide and the first wait of the ready hop, so a change here shifts all
// three.
constexpr float kShowSeconds = 0.5f;
constexpr float kPrizeTurnSeconds = 3.0f;
constexpr float kReadyHopHeight = 0.35f;
constexpr float kReadyHopPause = 1.2f;
constexpr float kPrizeBurstSeconds = 2.5f;
// Some 35 000 years of seconds: any stored moment is held below it.
constexpr int64_t kFarFuture = int64_t{1} << 40;

// Pads 0 to 9 and leaves longer numbers whole: 7 gives "07" and 125 gives "125", so an hour count
// past 99 is not cut. Expects a value that is not negative.
std::string TwoDigits(long long value) {
    if (value == 0) {
        return "00";
    }
    if (value > 9) {
        return std::to_string(value);
    }
    return "0" + std::to_string(value);
}

// Local time, needed just to read the older saves' timestamps; the running countdown goes by
// NowUtc. A clock registered with the world comes first, otherwise a default one is used.
engine::LocalDateTime Now(engine::World& world) {
    const engine::Clock* clock = world.services.Get<engine::Clock>();
    return (clock ? *clock : engine::Clock()).Now();
}

void ShowScreen(engine::GameObject* screen) {
    // No top-bar states: back, coins and settings stay hidden over the box screens.
    UIManager::ShowScreen(screen, std::nullopt, std::nullopt, std::nullopt);
}

}  // namespace

void Box::Describe(engine::Schema<Box>& s) {
    s.Field("id", &Box::id);
    // `timer` is described like the settings, but OnEnable reloads it from the save, so a value
    // set through the schema does not outlast enabling.
    s.Field("timer", &Box::timer);
    s.Field("defaultPositionY", &Box::defaultPositionY);
    s.Field("defaultRotateY", &Box::defaultRotateY);
    s.Field("endPositionY", &Box::endPositionY);
    s.Field("moveTime", &Box::moveTime);
    s.Field("prependScaleTime", &Box::prependScaleTime);
    s.Field("scaleTime", &Box::scaleTime);
    s.Field("spawnPositionY", &Box::spawnPositionY);
    s.Field("effect", &Box::effect);
    s.Field("timerView", &Box::timerView);
    s.Field("buttonTap", &Box::buttonTap);
}

// The save keys depend on `id` alone, so two boxes sharing an id would read and write the same
// slot.
std::string Box::KeyHeld() const {
    return SaveKeys::Box(id);
}

std::string Box::KeyTimer() const {
    return SaveKeys::BoxTimer(id);
}

std::string Box::KeyLastTime() const {
    return SaveKeys::BoxLastTime(id);
}

std::string Box::KeyUnlockAt() const {
    return SaveKeys::BoxUnlockAt(id);
}

// Asks the save, not the object: a full slot may belong to a hidden box, and an opened box counts
// as gone while its animation still plays. A missing key means empty.
bool Box::IsSpawn() const {
    return SaveManager::GetKey(KeyHeld(), false);
}

// Gives hours, minutes and seconds with fractions cut off: 3725.9 is 62 whole minutes and 5
// seconds, shown as "01:02:05".
std::string Box::TimerText(float seconds) {
    const double t = seconds;
    const long long minutes = static_cast<long long>(t / 60.0);
    const long long secondsShown = static_cast<long long>(std::fmod(t, 60.0));
    return TwoDigits(minutes / 60) + ":" + TwoDigits(minutes % 60) + ":" + TwoDigits(secondsShown);
}

void Box::Awake() {
    if (engine::Button* button = buttonTap.Get()) {
        // Subscribed here and not in OnEnable, which runs again whenever the box is shown and
        // would add one more Tap per click each time.
        button->onClick.Subscribe([this] { Tap(); });
    }
}

// Whole seconds, at least 0. Without a manager, or with a negative setting, it is 0 and a box is
// ready as soon as it is spawned.
int Box::Cooldown() const {
    const BoxesManager* manager = BoxesManager::Find();
    return manager ? std::max(0, manager->cooldownSeconds) : 0;
}

int64_t Box::NowUtc() {
    const engine::Clock* clock = GetWorld().services.Get<engine::Clock>();
    return (clock ? *clock : engine::Clock()).UtcSeconds();
}

// Sets the field and the save together so they cannot drift apart. The moment is stored as decimal
// text, the form LoadTimer parses back.
void Box::StoreUnlockAt(int64_t at) {
    unlockAt = at;
    SaveManager::SetKey(KeyUnlockAt(), std::to_string(at));
}

// Stored seconds less the local time passed since they were stored: 600 stored 200 s ago gives
// 400, 900 s ago gives -300. The result can be negative or too long, so the caller clamps it.
// Without a timestamp the stored count stands as it is.
float Box::LegacySecondsLeft() {
    float left = SaveManager::GetKey(KeyTimer(), 0.0f);
    if (!SaveManager::HasKey(KeyLastTime())) {
        return left;
    }
    const std::string stored = SaveManager::GetKey(KeyLastTime(), std::string());
    if (const auto then = engine::LocalDateTime::Parse(stored)) {
        // A local time later than now (a clock put back, a time zone crossed) counts as none passed.
        left -= static_cast<float>(std::max<int64_t>(0, Now(GetWorld()).SecondsSince(*then)));
    } else if (!unreadableTimeLogged) {
        // Neither open at once nor lock for ever: count it as no time passed.
        unreadableTimeLogged = true;
        std::fprintf(stderr, "Box %d: stored time \"%s\" is unreadable; counting no time passed\n", id,
                     stored.c_str());
        GameTrace("box-time-unreadable", {{"id", id}, {"stored", stored}});
    }
    return left;
}

// Rebuilds `unlockAt` and `timer` from the save, on enabling and on return from a pause, so time
// spent hidden or in the background counts. An empty slot gets a zero timer and no countdown text.
void Box::LoadTimer() {
    const int64_t now = NowUtc();
    const int cooldown = Cooldown();  // an older save's timer never counts for more
    if (!IsSpawn()) {
        unlockAt = now;
        timer = 0.0f;
        ShowSecondsLeft();
        return;
    }
    const std::string stored = SaveManager::GetKey(KeyUnlockAt(), std::string());
    int64_t at = 0;
    const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), at);
    // The whole text must be a number: for "123abc" from_chars stops at the "a" without an error,
    // and the end check catches it. A missing key reads as empty and leads to the older save's
    // values instead of the warning.
    if (stored.empty() || error != std::errc() || end != stored.data() + stored.size()) {
        if (!stored.empty()) {
            spdlog::warn("Box {}: stored unlock time \"{}\" is unreadable; the box waits one cooldown", id,
                         stored);
            at = now + cooldown;
        } else {
            // A save from before the UTC time: its timer and local time, read once.
            const float left = std::clamp(LegacySecondsLeft(), 0.0f, static_cast<float>(cooldown));
            // Rounded up, so 12.3 s left becomes 13 and the conversion does not open the box
            // early.
            at = now + static_cast<int64_t>(std::ceil(left));
        }
        // The UTC key goes in together with the removal of the two old ones, so later loads take
        // the plain path above.
        const SaveTransaction transaction;
        StoreUnlockAt(at);
        SaveManager::DeleteKey(KeyTimer());
        SaveManager::DeleteKey(KeyLastTime());
    }
    // Held to a range whose differences cannot overflow; what lies beyond it is capped below.
    unlockAt = std::clamp<int64_t>(at, 0, kFarFuture);
    timer = SecondsLeft(now);
    ShowSecondsLeft();
}

// Whole seconds from 0 to the cooldown. With a cooldown of 3600, an unlock 5000 s ahead is moved
// to 3600 s ahead and gives 3600; one 20 s in the past gives 0. Not a pure query: the cap rewrites
// the save. The log appears once per box object, while the cap applies whenever it is needed.
float Box::SecondsLeft(int64_t now) {
    const int cooldown = Cooldown();
    if (unlockAt - now > cooldown) {
        // A hand-edited store or a clock put back: never locked longer than one cooldown from now.
        if (!farFutureLogged) {
            farFutureLogged = true;
            spdlog::warn("Box {}: stored unlock time lies {} s ahead, past the {} s cooldown; capped", id,
                         unlockAt - now, cooldown);
            GameTrace("boxTimeCapped", {{"slot", id}, {"ahead", unlockAt - now}, {"cooldown", cooldown}});
        }
        StoreUnlockAt(now + cooldown);
    }
    return static_cast<float>(std::clamp<int64_t>(unlockAt - now, 0, cooldown));
}

// Comparing a float with zero is exact here, because SecondsLeft converts whole seconds clamped at
// 0. The rest of the class relies on the same test for "ready".
void Box::ShowSecondsLeft() {
    ShowTimerView(timer != 0.0f);
    if (engine::Text* view = timerView.Get()) {
        view->text = TimerText(timer);
    }
}

// The tap button is a game object of its own, so it has to be switched on and off along with the
// box.
void Box::OnEnable() {
    LoadTimer();
    if (engine::Button* button = buttonTap.Get()) {
        button->GetGameObject().SetActive(true);
    }
}

void Box::OnDisable() {
    if (engine::Button* button = buttonTap.Get()) {
        button->GetGameObject().SetActive(false);
    }
    ShowTimerView(false);
    // The hop loops without end, so it has to be stopped by hand when the box goes.
    readyHop.Kill();
}

void Box::OnApplicationPause(bool paused) {
    // Nothing needs saving on the way into a pause: the unlock moment was stored when it was set.
    // Only the return has to catch up.
    if (!paused) {
        LoadTimer();
    }
}

void Box::Update() {
    // Leaving at zero makes the step to ready below happen once per countdown, and keeps Update
    // from touching the text while the box opens.
    if (timer == 0.0f) {
        return;
    }
    // Off the clock, not summed frame times: a slow or paused frame loses nothing.
    timer = SecondsLeft(NowUtc());
    if (timer == 0.0f) {
        ShowTimerView(false);
        // A box up on the video offer keeps its look; it says it is ready once it is back down.
        if (const BoxesManager* manager = BoxesManager::Find(); !manager || manager->CurrentBox() != this) {
            ShowReady(true);
        }
        return;
    }
    if (engine::Text* view = timerView.Get()) {
        view->text = TimerText(timer);
    }
}

void Box::ShowTimerView(bool show) {
    if (engine::Text* view = timerView.Get()) {
        view->GetGameObject().SetActive(show);
    }
}

// Switches the ready look: highlight, label and hop. The label borrows the countdown's text
// object, so callers set ShowTimerView first; the other order would hide the label again. Passing
// false leaves the text alone, which is why Hide and MoveUp turn it off themselves.
void Box::ShowReady(bool ready) {
    readyHop.Kill();
    if (engine::GameObject* highlight = effect.Get()) {
        highlight->SetActive(ready);
    }
    if (!ready) {
        return;
    }
    if (engine::Text* view = timerView.Get()) {
        view->text = LocalizationBase::GetTranslate("Box.Ready").value_or("OPEN!");
        view->GetGameObject().SetActive(true);
    }
    // Hops after the landing bounce, then every little while until it is tapped.
    engine::Transform& self = GetGameObject().GetTransform();
    // The opening wait is part of the loop, so one round lasts 0.5 + 0.18 + 0.4 + 1.2 = 2.28 s and
    // the box rests about 1.7 s between hops.
    readyHop = engine::Tweens::NewSequence();
    readyHop.AppendInterval(kShowSeconds)
        .Append(engine::Tweens::MoveY(self, defaultPositionY + kReadyHopHeight, 0.18f)
                    .SetEase(engine::EnEase::OUT_QUAD))
        .Append(engine::Tweens::MoveY(self, defaultPositionY, 0.4f).SetEase(engine::EnEase::OUT_BOUNCE))
        .AppendInterval(kReadyHopPause);
    readyHop.SetLoops(-1);
    // Everything that moves the box kills the tweens on its transform, this one with them.
    readyHop.SetTarget(self);
}

void Box::SetPlayerControl(bool active) {
    if (GameManager* manager = GameManager::Find()) {
        if (PlayerInput* input = manager->playerInput.Get()) {
            input->GetGameObject().SetActive(active);
        }
    }
}

void Box::Spawn() {
    {
        // Both keys belong together: a full slot without an unlock moment would be taken by
        // LoadTimer for an older save, find no old timer either, and come out ready at once.
        const SaveTransaction transaction;
        SaveManager::SetKey(KeyHeld(), true);
        StoreUnlockAt(NowUtc() + Cooldown());
    }
    timer = static_cast<float>(Cooldown());
    const BoxesManager* manager = BoxesManager::Find();
    // While the boxes are not on show the slot is just recorded; a later Show brings the box in.
    if (manager && manager->IsShow()) {
        Show();
    }
}

// Drops the box in from `spawnPositionY`, growing from nothing and turning to its resting angle.
// Does nothing for an empty slot.
void Box::Show() {
    if (!IsSpawn()) {
        return;
    }
    engine::Transform& self = GetGameObject().GetTransform();
    // Also drops a Hide still under way, whose completion would otherwise switch off the object
    // just shown.
    engine::Tweens::Kill(self);
    self.SetLocalScale(glm::vec3(0.0f));
    glm::vec3 position = self.Position();
    position.y = spawnPositionY;
    self.SetPosition(position);
    // Comes before `timer` is used: enabling reloads it from the save, so the choice between
    // countdown and ready below rests on the current count.
    GetGameObject().SetActive(true);
    engine::Tweens::MoveY(self, defaultPositionY, kShowSeconds).SetEase(engine::EnEase::OUT_BOUNCE);
    engine::Tweens::Scale(self, 1.0f, kShowSeconds);
    engine::Tweens::Rotate(self, {0.0f, defaultRotateY, 0.0f}, kShowSeconds);
    if (engine::GameObject* highlight = effect.Get()) {
        highlight->SetActive(false);
    }
    ShowTimerView(timer != 0.0f);
    ShowReady(timer == 0.0f);
}

// Shrinks the box away and switches it off once the move ends. It is first put in its resting
// place at full size, so a hide that cuts into another movement still starts from a known pose.
void Box::Hide() {
    if (!IsSpawn() || !GetGameObject().ActiveSelf()) {
        return;
    }
    engine::Transform& self = GetGameObject().GetTransform();
    engine::Tweens::Kill(self);
    self.SetLocalScale(glm::vec3(1.0f));
    glm::vec3 position = self.Position();
    position.y = defaultPositionY;
    self.SetPosition(position);
    engine::GameObject* object = &GetGameObject();
    engine::Tweens::MoveY(self, spawnPositionY, kShowSeconds).OnComplete([object] {
        object->SetActive(false);
    });
    engine::Tweens::Scale(self, 0.0f, kShowSeconds);
    engine::Tweens::Rotate(self, {0.0f, 0.0f, 0.0f}, kShowSeconds);
    ShowTimerView(false);
    ShowReady(false);
}

// Lifts the box, unless one is already up. A ready box opens after the lift on the free odds; a
// locked one shakes under the video offer until OpenForAds or MoveDown.
void Box::Tap() {
    BoxesManager* manager = BoxesManager::Find();
    if (!manager || manager->CurrentBox()) {
        return;
    }
    engine::Transform& self = GetGameObject().GetTransform();
    if (timer != 0.0f) {
        ShowScreen(manager->boxAdsScreen.Get());
        MoveUp();
        // Added after MoveUp, which kills the transform's tweens, and delayed by `moveTime` so
        // that it does not fight the lift's spin over the rotation.
        engine::Tweens::ShakeRotation(self, 2.0f, glm::vec3(5.0f), 2.0f, 90.0f, false)
            .SetEase(engine::EnEase::LINEAR)
            .SetLoops(-1)
            .SetDelay(moveTime);
    } else {
        currentStateIsFree = true;
        ShowScreen(manager->emptyScreen.Get());
        MoveUp();
        // Kept in a member so that MoveDown can kill it: a box sent back down during the lift must
        // not open.
        sequence = engine::Tweens::NewSequence();
        sequence.AppendInterval(moveTime).AppendCallback([this] {
            Open();
            AnalyticsEventer::AddLog("OpenFreeBox");
        });
    }
    // Has to follow MoveUp, which turns the highlight off through ShowReady.
    if (engine::GameObject* highlight = effect.Get()) {
        highlight->SetActive(true);
    }
    manager->SetCurrentBox(this);
    SetPlayerControl(false);
}

void Box::MoveUp() {
    SoundManager::Play("zoomBox");
    ShowTimerView(false);
    ShowReady(false);
    engine::Transform& self = GetGameObject().GetTransform();
    engine::Tweens::Kill(self);
    // Down from a hop, if it was in one: the box flies up from where it stands.
    glm::vec3 standing = self.Position();
    standing.y = defaultPositionY;
    self.SetPosition(standing);
    engine::Tweens::MoveY(self, endPositionY, moveTime);
    // Two full turns on top of the present angles; the rotate mode keeps the 720 degrees from
    // being reduced to the shortest way round, which would be no turn at all.
    engine::Tweens::Rotate(self, self.EulerAngles() + glm::vec3(0.0f, 720.0f, 0.0f), moveTime,
                           engine::EnRotateMode::FAST_BEYOND_360);
    engine::Transform* transform = &self;
    const float half = moveTime * 0.5f;
    // Narrows to half width in the first half of the lift and widens again in the second. Killing
    // the transform's tweens midway leaves it narrow, so MoveDown sets the scale back.
    engine::Tweens::Scale(self, glm::vec3(0.5f, 1.0f, 0.5f), half).OnComplete([transform, half] {
        engine::Tweens::Scale(*transform, 1.0f, half);
    });
    const BoxesManager* manager = BoxesManager::Find();
    CameraPosition* camera = GameManager::Find() ? GameManager::Find()->cameraPosition.Get() : nullptr;
    if (manager && camera) {
        if (const engine::Transform* pose = manager->boxCameraPosition.Get()) {
            // How far the box stands from x 0 and `boxViewZ`: at x 2 and z 7 with a `boxViewZ` of
            // 5 it is (2, 0, 2). The lift changes the height alone, so x and z are already final
            // here.
            const glm::vec3 offset(self.Position().x, 0.0f, self.Position().z - manager->boxViewZ);
            camera->MoveToView(*pose, offset);
        }
    }
}

void Box::OpenForAds() {
    // The video may end after the box has been destroyed, so the callback holds a handle and
    // checks it instead of keeping `this`.
    engine::Handle<Box> self(this);
    AdMob::ShowRewardedVideo([self] {
        Box* box = self.Get();
        if (!box) {
            return;
        }
        AnalyticsEventer::AddLog("OpenAdsBox");
        box->currentStateIsFree = false;
        box->Open();
    });
}

// Puts an unopened box back. The countdown kept running while it was up, so which look it gets,
// time left or ready, is decided on landing.
void Box::MoveDown() {
    engine::Transform& self = GetGameObject().GetTransform();
    engine::Tweens::Kill(self);
    sequence.Kill();
    self.SetLocalScale(glm::vec3(1.0f));
    engine::Tweens::MoveY(self, defaultPositionY, moveTime).OnComplete([this] {
        ShowTimerView(timer != 0.0f);
        ShowReady(timer == 0.0f);
    });
    engine::Tweens::Rotate(self, {0.0f, defaultRotateY, 0.0f}, moveTime);
    if (engine::GameObject* highlight = effect.Get()) {
        highlight->SetActive(false);
    }
    if (BoxesManager* manager = BoxesManager::Find()) {
        manager->SetCurrentBox(nullptr);
    }
}

// Starts the opening animation and settles the prize in the same call. `currentStateIsFree` must
// be set beforehand, since it picks the odds. Without a manager just the animation is started:
// nothing is drawn or stored, and the slot stays full.
void Box::Open() {
    BoxesManager* manager = BoxesManager::Find();
    if (manager) {
        ShowScreen(manager->emptyScreen.Get());
    }
    engine::Transform& self = GetGameObject().GetTransform();
    engine::Tweens::Kill(self);
    sequence.Kill();
    sequence = engine::Tweens::NewSequence();
    // Swells and shakes for `prependScaleTime`, shrinks to nothing over `scaleTime`, then calls
    // Reveal, by which time the prize below has long been stored.
    sequence.Append(engine::Tweens::Scale(self, 1.1f, prependScaleTime))
        .Join(engine::Tweens::ShakeRotation(self, prependScaleTime, glm::vec3(10.0f), 10.0f, 90.0f, false))
        .Append(engine::Tweens::Scale(self, 0.0f, scaleTime))
        .AppendCallback([this] { Reveal(); });
    timer = 0.0f;
    ShowTimerView(false);
    readyHop.Kill();
    if (!manager) {
        return;
    }
    // The prize is decided and stored with the emptied slot before any of it is shown: a quit
    // during the opening finds the box either still there or opened and paid.
    ShopManager* shop = ShopManager::Find();
    const SaveTransaction transaction;
    prize = manager->DrawPrize(currentStateIsFree);
    spawnedIsMoney = prize.kind == BoxesManager::EnPrize::MONEY;
    prizeCoins = 0;
    nlohmann::json opened{{"slot", id}, {"how", currentStateIsFree ? "free" : "video"}};
    if (spawnedIsMoney) {
        const int coins = manager->DrawMoney(currentStateIsFree);
        prizeCoins = coins;
        opened["prize"] = "coins";
        opened["coins"] = coins;
        MoneyManager* money = MoneyManager::Instance();
        coinsOnTheWay = money ? money->CreditLater(coins, MoneySource::Box) : nullptr;
    } else if (shop) {
        const bool ball = prize.kind == BoxesManager::EnPrize::BALL;
        const std::string& prefix = ball ? shop->ballData.savePrefix : shop->characterData.savePrefix;
        // A won item is marked as owned and also becomes the selected one of its kind.
        SaveManager::SetKey(ShopManager::KeyOwned(prefix, prize.index), true);
        SaveManager::SetKey(ShopManager::KeySelected(prefix), prize.index);
        opened["prize"] = "item";
        opened["tab"] = ShopManager::TabName(shop, prefix);
        opened["item"] = prize.index;
    }
    // Empties the slot, so the next LoadTimer finds no box and starts no countdown.
    SaveManager::SetKey(KeyHeld(), false);
    SaveManager::DeleteKey(KeyUnlockAt());
    GameTrace("boxOpened", opened);
}

// Hands the pending coins over once: the move leaves the member null, so a second call gets null
// until another coin prize is drawn.
std::shared_ptr<CoinsOnTheWay> Box::TakeCoinsOnTheWay() {
    return std::move(coinsOnTheWay);
}

// Puts the stored prize on show where the box stood, and draws nothing anew. The reward screen
// follows when the prize has grown to full size, or at once if there is no object to grow.
void Box::Reveal() {
    VibrateManager::VibratePop();
    SoundManager::Play("open");
    BoxesManager* manager = BoxesManager::Find();
    ShopManager* shop = ShopManager::Find();
    if (!manager) {
        return;
    }
    const engine::Transform& self = GetGameObject().GetTransform();
    // Shows the prize Open() stored.
    engine::GameObject* shown = nullptr;
    std::string prizeKey = "Box.PrizeCoins";
    if (prize.kind == BoxesManager::EnPrize::BALL && shop) {
        if (shop->ballTemplate) {
            prizeKey = "Box.PrizeBall";
            shown = shop->ballTemplate->Instantiate(GetWorld(), self.Position(), self.Rotation());
            const BallItem* item = shop->ballData.Get(static_cast<size_t>(prize.index));
            engine::MeshRenderer* renderer =
                shown ? shown->GetComponentInChildren<engine::MeshRenderer>() : nullptr;
            if (renderer && item && item->material) {
                renderer->SetSharedMaterial(item->material);
            }
        }
    } else if (prize.kind == BoxesManager::EnPrize::CHARACTER && shop) {
        const CharacterItem* item = shop->characterData.Get(static_cast<size_t>(prize.index));
        prizeKey = "Box.PrizeCharacter";
        if (shop->characterTemplate) {
            // Standing below the box's centre, so the whole figure is in the frame the box was.
            const glm::vec3 at = self.Position() - glm::vec3(0.0f, manager->characterPrizeDrop, 0.0f);
            shown = shop->characterTemplate->Instantiate(GetWorld(), at, self.Rotation());
            CharacterSkin* skin = shown ? shown->GetComponentInChildren<CharacterSkin>(true) : nullptr;
            if (skin && item) {
                skin->Wear(item->head, item->material);
            }
        }
        // Outside the template check, so the won character is passed to the shop even when there
        // is no model to show.
        if (item) {
            shop->SetItemCharacter(item->head, item->material);
        }
    } else if (manager->moneyTemplate) {
        shown = manager->moneyTemplate->Instantiate(GetWorld(), self.Position(), self.Rotation());
    }
    // Remembered so that HideSpawnedRewardObject can remove it; null when nothing was spawned.
    spawnedRewardObject.Reset(shown ? &shown->GetTransform() : nullptr);
    engine::GameObject* rewardScreen = manager->getBoxRewardScreen.Get();
    if (BoxRewardScreen* screen = rewardScreen ? rewardScreen->GetComponent<BoxRewardScreen>() : nullptr) {
        screen->ShowPrize(BoxRewardScreen::PrizeText(prizeKey, prizeCoins));
    }
    ShowPrizeBurst(self.Position());
    if (shown) {
        engine::Transform& prizeTransform = shown->GetTransform();
        prizeTransform.SetLocalScale(glm::vec3(0.0f));
        // A full turn at even speed ends at the angle it began with, so the endless loop shows no
        // seam.
        engine::Tweens::LocalRotate(prizeTransform,
                                    prizeTransform.LocalEulerAngles() + glm::vec3(0.0f, 360.0f, 0.0f),
                                    kPrizeTurnSeconds, engine::EnRotateMode::FAST_BEYOND_360)
            .SetEase(engine::EnEase::LINEAR)
            .SetLoops(-1);
        engine::Tweens::Scale(prizeTransform, 1.0f, scaleTime).OnComplete([rewardScreen] {
            ShowScreen(rewardScreen);
        });
    } else {
        ShowScreen(rewardScreen);
    }
    if (GameManager* game = GameManager::Find()) {
        if (MainScreen* main = game->mainScreen.Get()) {
            main->ShowIconNewInShop();
        }
    }
    engine::Tweens::Kill(GetGameObject().GetTransform());
}

void Box::ShowPrizeBurst(const glm::vec3& at) {
    const BoxesManager* manager = BoxesManager::Find();
    if (!manager || !manager->prizeEffect) {
        return;
    }
    // glm takes w first, so this quaternion means no rotation. The burst is left to the world to
    // destroy after 2.5 s and needs no member.
    engine::GameObject* burst =
        manager->prizeEffect->Instantiate(GetWorld(), at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    GetWorld().Destroy(burst, kPrizeBurstSeconds);
}

// Ends the showing: the prize shrinks and is destroyed, while the box is switched off at once and
// put back in its resting pose for the next Show.
void Box::HideSpawnedRewardObject() {
    if (engine::Transform* prize = spawnedRewardObject.Get()) {
        // Stops the endless turn before the shrink. The callback captures the world and the
        // object, not `this`, and the handle is cleared straight after, so a second call does not
        // start another shrink.
        engine::Tweens::Kill(*prize);
        engine::GameObject* object = &prize->GetGameObject();
        engine::World* world = &GetWorld();
        engine::Tweens::Scale(*prize, 0.0f, 0.5f).OnComplete([world, object] { world->Destroy(object); });
    }
    spawnedRewardObject.Reset(nullptr);
    engine::Transform& self = GetGameObject().GetTransform();
    engine::Tweens::Kill(self);
    GetGameObject().SetActive(false);
    self.SetLocalScale(glm::vec3(1.0f));
    glm::vec3 position = self.Position();
    position.y = defaultPositionY;
    self.SetPosition(position);
}
