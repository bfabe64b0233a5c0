/*
 * Applies the shop's selected looks to the scene and stages the shop's three tabs. The save store
 * holds ownership and selection under keys built from a tab's prefix, and SelectedIndex turns the
 * stored number into a usable index for the Load methods, which pass the item's parts to the
 * SetItem methods. Each Select method moves the camera and sets currentData, which ShowOffPurchase
 * later reads to choose its effect. The ball tab also owns a temporary display ball, held in
 * spawnedBall from its selection to its deselection.
 */
#include "game/shop/ShopManager.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/characters/AnimationController.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/match/CameraPosition.h"
#include "game/match/ColorsManager.h"
#include "game/match/GameManager.h"
#include "game/shop/CharacterSkin.h"

namespace {

// Shared by the turn on entering the character tab and the turn back on leaving it, so both take
// equally long.
constexpr float kTurnSeconds = 0.5f;

}  // namespace

void ShopManager::Describe(engine::Schema<ShopManager>& s) {
    s.Field("ballData", &ShopManager::ballData);
    s.Field("ballTemplate", &ShopManager::ballTemplate);
    s.Field("spawnPosition", &ShopManager::spawnPosition);
    s.Field("spawnScale", &ShopManager::spawnScale, engine::FieldRange::Above(0.0));
    s.Field("characterData", &ShopManager::characterData);
    s.Field("player", &ShopManager::player);
    s.Field("playerSkin", &ShopManager::playerSkin);
    s.Field("characterTemplate", &ShopManager::characterTemplate);
    s.Field("purchaseEffect", &ShopManager::purchaseEffect);
    s.Field("areaData", &ShopManager::areaData);
    s.Field("areaMeshes", &ShopManager::areaMeshes);
    s.Field("gateMeshes", &ShopManager::gateMeshes);
    s.Field("background", &ShopManager::background);
    s.Field("aimMaterial", &ShopManager::aimMaterial);
    s.Field("timersViews", &ShopManager::timersViews);
    s.Field("cameraPosition", &ShopManager::cameraPosition);
}

std::string ShopManager::KeySelected(std::string_view prefix) {
    return SaveKeys::IndexSelected(prefix);
}

std::string ShopManager::KeyOwned(std::string_view prefix, int index) {
    return SaveKeys::ShopItem(prefix, index);
}

std::string ShopManager::KeyAdsLeft(std::string_view prefix, int index) {
    return SaveKeys::ItemAds(prefix, index);
}

// The names are matched by save prefix against the running shop's data. Without a shop, or for an
// unknown prefix, the prefix itself is returned, so a trace still tells the tabs apart.
std::string ShopManager::TabName(const ShopManager* shop, std::string_view prefix) {
    if (shop && prefix == shop->ballData.savePrefix) {
        return "balls";
    }
    if (shop && prefix == shop->characterData.savePrefix) {
        return "characters";
    }
    if (shop && prefix == shop->areaData.savePrefix) {
        return "areas";
    }
    return std::string(prefix);
}

// Reads the selection and checks it against the group that owns the prefix. With 5 items, a stored
// 7 or -1 gives 0 and a stored 4 stays 4. The store is not corrected, so the bad value is met
// again on the next call.
int ShopManager::SelectedIndex(std::string_view prefix) {
    const int stored = SaveManager::GetKey(KeySelected(prefix), 0);
    const ShopManager* shop = Find();
    const TabData* group = nullptr;
    if (shop) {
        // The three groups are different types, so the casts give the braced list the single
        // element type it needs.
        for (const TabData* candidate :
             {static_cast<const TabData*>(&shop->ballData), static_cast<const TabData*>(&shop->characterData),
              static_cast<const TabData*>(&shop->areaData)}) {
            if (candidate->savePrefix == prefix) {
                group = candidate;
            }
        }
    }
    // Without the catalogue there is nothing to hold the index against.
    if (!group || group->Count() == 0 || (stored >= 0 && stored < static_cast<int>(group->Count()))) {
        return stored;
    }
    if (shop->FirstReport(KeySelected(prefix))) {
        spdlog::warn("Stored selection {} of the {} group is not in its {} items; item 0 is selected", stored,
                     prefix, group->Count());
    }
    return 0;
}

// Item 0 is owned without any stored key, so SelectedIndex falling back to 0 always lands on an
// owned item.
bool ShopManager::IsOwned(std::string_view prefix, int index) {
    return index == 0 || SaveManager::GetKey(KeyOwned(prefix, index), false);
}

// The ball is not dressed here: its look goes on a renderer that the caller hands to LoadBallItem,
// and the display ball exists only once its tab is selected.
void ShopManager::Start() {
    LoadCharacterItem();
    LoadAreaItem();
}

void ShopManager::LoadCharacterItem() {
    // For an empty group SelectedIndex returns the stored number unchecked, so this relies on Get
    // answering null for an index outside the group.
    if (const CharacterItem* item =
            characterData.Get(static_cast<size_t>(SelectedIndex(characterData.savePrefix)))) {
        SetItemCharacter(item->head, item->material);
    }
}

void ShopManager::LoadAreaItem() {
    if (const AreaItem* item = areaData.Get(static_cast<size_t>(SelectedIndex(areaData.savePrefix)))) {
        SetItemArea(item->areaMaterial, item->gateMaterial, item->background, item->aimColor,
                    item->timerColor);
    }
}

void ShopManager::LoadBallItem(engine::MeshRenderer* ball) const {
    const BallItem* item = ballData.Get(static_cast<size_t>(SelectedIndex(ballData.savePrefix)));
    // An item without a material leaves the ball with the one it already has.
    if (ball && item && item->material) {
        ball->SetSharedMaterial(item->material);
    }
}

void ShopManager::SetItemCharacter(const engine::MeshAsset& head,
                                   const engine::Asset<engine::Material>& material) {
    if (CharacterSkin* skin = playerSkin.Get()) {
        skin->Wear(head, material);
    }
}

// Changes only the display ball. When none is shown nothing happens here, and the stored selection
// takes effect the next time LoadBallItem runs.
void ShopManager::SetItemBall(const engine::Asset<engine::Material>& material) {
    engine::GameObject* ball = spawnedBall.Get();
    if (!ball || !material) {
        return;
    }
    if (engine::MeshRenderer* renderer = ball->GetComponentInChildren<engine::MeshRenderer>()) {
        renderer->SetSharedMaterial(material);
    }
}

void ShopManager::SetItemArea(const engine::Asset<engine::Material>& areaMaterial,
                              const engine::Asset<engine::Material>& gateMaterial,
                              const std::string& backgroundSprite, engine::Color aimColor,
                              engine::Color timerColor) {
    // A missing floor or gate material keeps the current one, whereas the background sprite and
    // the two colours below are always overwritten.
    if (areaMaterial) {
        for (const auto& handle : areaMeshes) {
            if (engine::MeshRenderer* renderer = handle.Get()) {
                renderer->SetSharedMaterial(areaMaterial);
            }
        }
    }
    if (gateMaterial) {
        for (const auto& handle : gateMeshes) {
            engine::MeshRenderer* renderer = handle.Get();
            if (!renderer) {
                continue;
            }
            // Only the second material is the gate's look; the frame keeps the first.
            std::vector<std::shared_ptr<const engine::Material>> list = renderer->SharedMaterials();
            // Slot 1 must exist before it is written. A renderer with one material keeps it in
            // slot 0; one with none gets an empty slot 0.
            if (list.size() < 2) {
                list.resize(2);
            }
            list[1] = gateMaterial.Shared();
            // The list is a copy, so the change reaches the renderer only when it is set back.
            renderer->SetSharedMaterials(list);
        }
    }
    if (engine::Image* image = background.Get()) {
        image->sprite = backgroundSprite;
    }
    if (aimMaterial) {
        aimMaterial->SetColor(aimColor);
    }
    for (const auto& handle : timersViews) {
        if (engine::Text* text = handle.Get()) {
            text->color = timerColor;
        }
    }
}

// Steps past the player's own character. With 5 characters, r = 2 and selected = 2 give 3, while r
// = 4 and selected = 4 wrap to 0. With a single character the result is that same one.
int ShopManager::OpponentCharacter(int r, int selected, int count) {
    if (r != selected) {
        return r;
    }
    return selected + 1 < count ? selected + 1 : 0;
}

// Walks once round the catalogue from r and takes the first character that is neither selected nor
// marked. With 4 characters, r = 2, selected = 3 and marks on 0 and 2, it rejects 2, 3 and 0 and
// returns 1.
int ShopManager::OpponentCharacter(int r, int selected, const std::vector<bool>& looksLikePlayersSide) {
    const int count = static_cast<int>(looksLikePlayersSide.size());
    for (int step = 0; step < count; ++step) {
        const int index = (r + step) % count;
        if (index != selected && !looksLikePlayersSide[static_cast<size_t>(index)]) {
            return index;
        }
    }
    // No character passed both tests, so the colour test is given up and only the player's own
    // choice is avoided. An empty list also ends here, without reaching the modulo.
    return OpponentCharacter(r, selected, count);
}

void ShopManager::SetRandomCharacterItem(engine::GameObject& character) {
    const int count = static_cast<int>(characterData.Count());
    if (count == 0) {
        return;
    }
    // Without a game or its colours every mark stays false, and the choice then only avoids the
    // selected character.
    std::vector<bool> looksLikePlayersSide(static_cast<size_t>(count), false);
    const GameManager* game = GameManager::Find();
    if (const ColorsManager* colours = game ? game->colorsManager.Get() : nullptr) {
        for (int i = 0; i < count; ++i) {
            const CharacterItem* item = characterData.Get(static_cast<size_t>(i));
            looksLikePlayersSide[static_cast<size_t>(i)] =
                item && item->material &&
                ColorsManager::LookAlike(item->material->Color(), colours->CurrentColor.firstColor);
        }
    }
    // One draw whatever the colours: the game's random sequence goes on as it did.
    const int r = GetWorld().random.Range(0, count);
    const int index = OpponentCharacter(r, SelectedIndex(characterData.savePrefix), looksLikePlayersSide);
    const CharacterItem* item = characterData.Get(static_cast<size_t>(index));
    CharacterSkin* skin = character.GetComponentInChildren<CharacterSkin>(true);
    if (item && skin) {
        skin->Wear(item->head, item->material);
    }
}

// Celebrates on the tab named by currentData, so a Select method must have run first. The display
// ball gets a tween and the character a cheer. An area purchase gets only the burst, placed at the
// player, or at the origin when there is no player.
void ShopManager::ShowOffPurchase() {
    constexpr float kBurstSeconds = 2.5f;
    glm::vec3 at(0.0f);
    if (currentData == &ballData && spawnedBall) {
        engine::Transform& shown = spawnedBall->GetTransform();
        at = shown.Position();
        // A second purchase can arrive while the last tween still runs. Killing it and restoring
        // the scale makes the new one start from spawnScale and not from a half-grown ball.
        engine::Tweens::Kill(shown);
        shown.SetLocalScale(glm::vec3(spawnScale));
        // The ball swells and then settles while it spins: 0.15 s plus 0.45 s matches the 0.6 s
        // turn. A spawnScale of 2 peaks at 2.6. The turn ends at the angle it began with, so it
        // needs the rotate mode that keeps the full 360 degrees. SetTarget ties the sequence to
        // the transform that Kill is given above.
        engine::Tweens::NewSequence()
            .Append(engine::Tweens::Scale(shown, 1.3f * spawnScale, 0.15f).SetEase(engine::EnEase::OUT_QUAD))
            .Join(engine::Tweens::LocalRotate(shown, shown.LocalEulerAngles() + glm::vec3(0.0f, 360.0f, 0.0f),
                                              0.6f, engine::EnRotateMode::FAST_BEYOND_360))
            .Append(engine::Tweens::Scale(shown, spawnScale, 0.45f).SetEase(engine::EnEase::OUT_BOUNCE))
            .SetTarget(shown);
    } else if (engine::Transform* character = player.Get()) {
        at = character->Position() + glm::vec3(0.0f, 1.2f, 0.0f);
        if (currentData == &characterData) {
            if (auto* animation = character->GetGameObject().GetComponentInChildren<AnimationController>()) {
                animation->Cheer();
            }
        }
    }
    if (purchaseEffect) {
        engine::GameObject* burst =
            purchaseEffect->Instantiate(GetWorld(), at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // The burst is removed after its time, or each purchase would leave another object in the
        // world.
        GetWorld().Destroy(burst, kBurstSeconds);
    }
}

void ShopManager::MoveCameraTo(const TabData& data) {
    CameraPosition* camera = cameraPosition.Get();
    const engine::Transform* pose = data.cameraPosition.Get();
    // A tab without a camera pose leaves the camera where it is.
    if (camera && pose) {
        camera->MoveToView(*pose);
    }
}

void ShopManager::SelectBallTab() {
    if (ballTemplate) {
        // Selecting the tab twice in a row must not leave two balls, so the old one goes before
        // the new one is made.
        if (engine::GameObject* old = spawnedBall.Get()) {
            GetWorld().Destroy(old);
        }
        engine::GameObject* ball =
            ballTemplate->Instantiate(GetWorld(), spawnPosition, glm::quat(1, 0, 0, 0));
        // Set before the look is loaded, and also when no ball was made, so the handle never keeps
        // pointing at the old one.
        spawnedBall.Reset(ball);
        if (ball) {
            ball->GetTransform().SetLocalScale(glm::vec3(spawnScale));
            LoadBallItem(ball->GetComponentInChildren<engine::MeshRenderer>());
        }
    }
    MoveCameraTo(ballData);
    // Points into this manager's own data; ShowOffPurchase compares the address, not the content.
    currentData = &ballData;
}

void ShopManager::DeselectBallTab() {
    if (engine::GameObject* ball = spawnedBall.Get()) {
        GetWorld().Destroy(ball);
    }
    // Clearing the handle makes SetItemBall and ShowOffPurchase treat the ball as gone at once,
    // whenever the destruction itself takes place.
    spawnedBall.Reset(nullptr);
}

void ShopManager::SelectCharacterTab() {
    if (engine::Transform* transform = player.Get()) {
        engine::Tweens::Rotate(*transform, {0.0f, 180.0f, 0.0f}, kTurnSeconds);
    }
    MoveCameraTo(characterData);
    currentData = &characterData;
}

// Undoes the half turn of SelectCharacterTab. The target is a fixed zero rotation, not the one the
// player had before. currentData stays as it is until another tab is selected.
void ShopManager::DeselectCharacterTab() {
    if (engine::Transform* transform = player.Get()) {
        engine::Tweens::Rotate(*transform, {0.0f, 0.0f, 0.0f}, kTurnSeconds);
    }
}

void ShopManager::SelectAreaTab() {
    MoveCameraTo(areaData);
    currentData = &areaData;
}

// The area tab spawns and turns nothing, so there is nothing to undo.
void ShopManager::DeselectAreaTab() {}
