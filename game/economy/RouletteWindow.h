#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/SequenceHandle.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The window around the roulette: its own coin counter, shown with the window, and a "+N"
// pop-up for every coin gain anywhere in the game for as long as the window exists.
class RouletteWindow : public engine::Component {
public:
    static void Describe(engine::Schema<RouletteWindow>& s);

    engine::Handle<engine::GameObject> moneyView;
    engine::Handle<engine::Text> textMoney;
    engine::Handle<engine::Text> textCountAddMoney;
    float upPositionAddMoneyView = -10.0f;    // anchored y the pop-up leaves to
    float downPositionAddMoneyView = -47.0f;  // anchored y the pop-up shows at

    void ShowCountAddMoney(int count);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::SequenceHandle sequence;
};
