#pragma once

#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Prefab.h"
#include "engine/content/Schema.h"
#include "engine/core/Handle.h"
#include "game/core/Singleton.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class Box;
struct TabData;

// The menu's reward-box slots: a won level fills the first free one, the boxes show and hide
// with the menu, and the prize tables say what an opened box gives.
class BoxesManager : public Singleton<BoxesManager> {
public:
    struct BoxReward {
        static void Describe(engine::Schema<BoxReward>& s);

        int percentGetBall = 30;
        int percentGetCharacter = 30;
        int minGetCountMoney = 50;
        int maxGetCountMoney = 150;  // never drawn itself
    };

    enum class EnPrize { BALL, CHARACTER, MONEY };
    struct Prize {
        EnPrize kind = EnPrize::MONEY;
        int index = 0;  // the item for a ball or character
    };

    static void Describe(engine::Schema<BoxesManager>& s);

    std::vector<engine::Handle<Box>> boxes;
    engine::Handle<engine::GameObject> boxAdsScreen;
    engine::Handle<engine::GameObject> emptyScreen;
    engine::Handle<engine::GameObject> getBoxRewardScreen;
    // The camera pose that looks at an opened box, as if the box stood at x = 0 and z = boxViewZ:
    // it moves along with the box's x and z.
    engine::Handle<engine::Transform> boxCameraPosition;
    float boxViewZ = 0.0f;
    engine::Asset<engine::Prefab> moneyTemplate;
    engine::Asset<engine::Prefab> prizeEffect;  // the burst a revealed prize pops out of
    float characterPrizeDrop = 0.0f;            // metres a character prize stands below the box's centre
    int cooldownSeconds = 1800;
    BoxReward rewardFree;
    BoxReward rewardAds;

    Box* CurrentBox() const;
    void SetCurrentBox(Box* box);
    bool IsShow() const { return isShow; }
    bool CanAddBox() const;

    void AddBox();
    void ShowBoxes();
    void HideBoxes();

    // The items 1..n-1 of a group that are not owned yet, in ascending order.
    static std::vector<int> Unowned(const TabData& group);
    // The prize for draw `r` in [0, 100) and `pick` choosing among the unowned items of the kind.
    static Prize DrawPrize(const BoxReward& table, const std::vector<int>& unownedBalls,
                           const std::vector<int>& unownedCharacters, int r, int pick);
    // A draw from the free or the video table against the shop's groups.
    Prize DrawPrize(bool free);
    // The coins of a coins prize, in [min, max).
    int DrawMoney(bool free);

    void Start() override;

private:
    engine::Handle<Box> currentBox;
    bool isShow = false;
};
