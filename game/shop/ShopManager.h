#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/Asset.h"
#include "engine/content/Color.h"
#include "engine/content/Prefab.h"
#include "engine/content/Schema.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/MeshAsset.h"
#include "game/core/Singleton.h"
#include "game/shop/AreaItem.h"
#include "game/shop/BallItem.h"
#include "game/shop/CharacterItem.h"
#include "game/shop/TabData.h"

namespace engine {
class GameObject;
class Image;
class MeshRenderer;
class Text;
class Transform;
}  // namespace engine
class CameraPosition;
class CharacterSkin;

// The catalogue's three groups, which item of each is selected and owned, and how an item is put
// on the scene: the ball's material, the player's head and suit, the arena's look. Also the 3D
// showcase behind the shop (a camera pose per tab, the display ball, the player turned round) and
// the dress of the opponents, who never wear the player's character while there are two or more.
class ShopManager : public Singleton<ShopManager> {
public:
    static void Describe(engine::Schema<ShopManager>& s);

    TabDataOf<BallItem> ballData;
    engine::Asset<engine::Prefab> ballTemplate;
    glm::vec3 spawnPosition{0.0f};
    // The ball on show at this scale of the template, which is also a box's prize, seen from afar.
    float spawnScale = 1.0f;
    engine::Handle<engine::GameObject> spawnedBall;
    TabDataOf<CharacterItem> characterData;
    engine::Handle<engine::Transform> player;
    engine::Handle<CharacterSkin> playerSkin;
    engine::Asset<engine::Prefab> characterTemplate;
    TabDataOf<AreaItem> areaData;
    std::vector<engine::Handle<engine::MeshRenderer>> areaMeshes;
    std::vector<engine::Handle<engine::MeshRenderer>> gateMeshes;
    engine::Handle<engine::Image> background;
    engine::Asset<engine::Material> aimMaterial;
    std::vector<engine::Handle<engine::Text>> timersViews;
    engine::Handle<CameraPosition> cameraPosition;
    engine::Asset<engine::Prefab> purchaseEffect;  // the burst a bought item shows off in

    // The group of the open shop tab; null until a tab has been opened.
    const TabData* GetCurrentData() const { return currentData; }

    // Store keys and reads shared by the shop, the boxes and the chest.
    static std::string KeySelected(std::string_view prefix);
    static std::string KeyOwned(std::string_view prefix, int index);
    static std::string KeyAdsLeft(std::string_view prefix, int index);
    // The selected item of a group; an index the group does not have selects item 0 (logged
    // once per group).
    static int SelectedIndex(std::string_view prefix);
    // True the first time a stored key is reported as holding what the content does not allow.
    bool FirstReport(std::string_view key) const { return reportedKeys.insert(std::string(key)).second; }
    // "balls", "characters" or "areas" for a group's prefix (the prefix itself for another).
    static std::string TabName(const ShopManager* shop, std::string_view prefix);
    // Item 0 is always owned and its key never read.
    static bool IsOwned(std::string_view prefix, int index);

    void LoadCharacterItem();
    void LoadAreaItem();
    void LoadBallItem(engine::MeshRenderer* ball) const;

    void SetItemCharacter(const engine::MeshAsset& head, const engine::Asset<engine::Material>& material);
    void SetItemBall(const engine::Asset<engine::Material>& material);
    void SetItemArea(const engine::Asset<engine::Material>& areaMaterial,
                     const engine::Asset<engine::Material>& gateMaterial, const std::string& backgroundSprite,
                     engine::Color aimColor, engine::Color timerColor);

    // Dresses a bot or goalkeeper in a random character other than the selected one (the only one
    // there is when there is one), and never in a suit that looks like the player's side colour.
    void SetRandomCharacterItem(engine::GameObject& character);
    // The index that draw `r` in [0, count) becomes for an opponent of a player wearing `selected`.
    static int OpponentCharacter(int r, int selected, int count);
    // The same, passing over the suits marked in `looksLikePlayersSide` (one entry per character):
    // the first from `r` on, round the catalogue, that is neither the player's nor marked. When
    // every other suit is marked, the plain rule above decides.
    static int OpponentCharacter(int r, int selected, const std::vector<bool>& looksLikePlayersSide);

    // A purchase's moment in the showcase: a burst at the open tab's item, the display ball
    // bouncing round or the player cheering.
    void ShowOffPurchase();

    void SelectBallTab();
    void DeselectBallTab();
    void SelectCharacterTab();
    void DeselectCharacterTab();
    void SelectAreaTab();
    void DeselectAreaTab();

    void Start() override;

private:
    void MoveCameraTo(const TabData& data);

    const TabData* currentData = nullptr;
    // Stored keys already logged for holding what the content does not allow.
    mutable std::set<std::string, std::less<>> reportedKeys;
};
