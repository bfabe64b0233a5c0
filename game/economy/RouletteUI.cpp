/*
 * Drives the look and sound of the roulette's spin button. OnCreate makes sure the button carries
 * a canvas group, Start connects taps and the base class's spin events to sounds and vibration,
 * and UpdateViewButtonSpin shows through that group whether a spin is left.
 */
#include "game/economy/RouletteUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrateManager.h"

void RouletteUI::Describe(engine::Schema<RouletteUI>& s) {
    DescribeRoulette(s);
    s.Field("buttonSpin", &RouletteUI::buttonSpin);
}

void RouletteUI::OnCreate() {
    Roulette::OnCreate();
    if (engine::Button* button = buttonSpin.Get()) {
        engine::GameObject& object = button->GetGameObject();
        engine::CanvasGroup* group = object.GetComponent<engine::CanvasGroup>();
        buttonSpinGroup = group ? group : object.AddComponent<engine::CanvasGroup>();
    }
}

void RouletteUI::Start() {
    if (engine::Button* button = buttonSpin.Get()) {
        button->onClick.Subscribe([this] {
            SoundManager::Play("tap");
            ButtonSpin();
        });
    }
    StartRotate().Subscribe([] { SoundManager::PlayLoop("spin"); });
    FinishRotate().Subscribe([] { SoundManager::DeleteMusic("spin"); });
    SpinNotAvailable().Subscribe([] {
        SoundManager::Play("noUse");
        VibrateManager::VibrateNope();
    });
    UpdateViewButtonSpin();
}

void RouletteUI::UpdateViewButtonSpin() {
    // Empty when no button is assigned, since OnCreate then stores no group.
    engine::CanvasGroup* group = buttonSpinGroup.Get();
    if (!group) {
        return;
    }
    if (CanSpin()) {
        group->alpha = 1.0f;
        return;
    }
    group->alpha = kExhaustedAlpha;
    // The scale goes back to 1 here as well, so a size given to the button while a spin was
    // available does not stay on the faded one.
    group->GetGameObject().GetTransform().SetLocalScale(glm::vec3(1.0f));
}
