#pragma once

#include "engine/content/Color.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/SequenceHandle.h"
#include "game/ui/UIManager.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

// The bar at the top: the coin balance (with the get-coins button when a screen asks for it),
// the "+N" label when coins come in, a flash when a price is not covered, and the settings
// button. What shows follows the requests each shown screen publishes.
class UpBarManager : public engine::Component {
public:
    static void Describe(engine::Schema<UpBarManager>& s);

    engine::Handle<engine::Button> buttonSettings;
    engine::Handle<engine::GameObject> settingsWindow;
    engine::Handle<engine::GameObject> moneyParent;
    engine::Handle<engine::Button> buttonGetMoney;
    engine::Handle<engine::GameObject> getMoneyWindow;
    engine::Handle<engine::Text> textCountMoney;
    engine::Handle<engine::Text> textCountAddMoney;
    engine::Handle<engine::Image> backgroundMoney;
    engine::Color notEnoughMoneyColor{1.0f};
    float timeSwapColor = 0.05f;              // seconds per colour change of the flash
    float upPositionAddMoneyView = -10.0f;    // anchored y the label leaves to
    float downPositionAddMoneyView = -47.0f;  // anchored y the label shows at

    void ButtonSettings();
    void ButtonGetMoney();
    void UpdateViewButtonSettings(const UIManager::Request& state);
    void UpdateViewMoney(const UIManager::Request& state);
    void ShowCountAddMoney(int count);

    void Awake() override;
    void Start() override;

private:
    void FlashNotEnough();

    engine::SequenceHandle sequence;
};
