/*
 * Shows a mission as a list row and fades it in and out. UpdateView reads the value and target
 * from the mission and derives the header, the bar, the claim marks and the reward pictures from
 * them, so a refresh can be repeated at will. Show and Hide both go through FadeTo, which moves
 * the alpha of the row's CanvasGroup and then runs a callback. The row stops being interactable
 * before it fades out and becomes so again only after it has faded in.
 */
#include "game/missions/MissionViewUI.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/missions/Mission.h"
#include "game/services/LocalizationBase.h"

namespace MissionSystem {

void MissionViewUI::Describe(engine::Schema<MissionViewUI>& s) {
    s.Field("header", &MissionViewUI::header);
    s.Field("icon", &MissionViewUI::icon);
    s.Field("bar", &MissionViewUI::bar);
    s.Field("canPickUpChecks", &MissionViewUI::canPickUpChecks);
    s.Field("headerString", &MissionViewUI::headerString);
    s.Field("backgroundReward", &MissionViewUI::backgroundReward);
    s.Field("iconReward", &MissionViewUI::iconReward);
    s.Field("textReward", &MissionViewUI::textReward);
}

void MissionViewUI::Awake() {
    canvasGroup.Reset(GetGameObject().GetComponent<engine::CanvasGroup>());
    // Wired at once rather than at Start: a row made while its screen is hidden still answers.
    if (engine::Button* button = GetGameObject().GetComponent<engine::Button>()) {
        button->onClick.Subscribe([this] { Tap(); });
    }
}

std::string MissionViewUI::HeaderText(const std::string& title, float value, float target) {
    // A title of "Wins" with 2.5 of 10 gives "Wins 2.5/10", and 3.0 is written as 3.
    return fmt::format("{} {:.7g}/{:.7g}", title, value, target);
}

void MissionViewUI::UpdateView() {
    if (!data) {
        return;
    }
    const MissionData& definition = data->Data();
    const float value = data->CurrentValue();
    const float target = data->GetTargetValue();
    const bool claimable = value >= target;
    if (engine::Text* text = header.Get()) {
        text->text = HeaderText(headerString, value, target);
    }
    if (engine::Image* image = bar.Get()) {
        // 3 of 4 fills the bar to 0.75. A target of 0 or less shows a full bar, which also keeps
        // the division away from zero.
        image->fillAmount = target > 0.0f ? value / target : 1.0f;
    }
    for (const engine::Handle<engine::GameObject>& check : canPickUpChecks) {
        if (engine::GameObject* object = check.Get(); object && object->ActiveSelf() != claimable) {
            object->SetActive(claimable);
        }
    }
    if (engine::Image* image = backgroundReward.Get()) {
        image->sprite = claimable ? definition.iconBackgroundActiveReward : definition.iconBackgroundReward;
    }
    if (engine::Image* image = iconReward.Get()) {
        image->sprite = claimable ? definition.iconActiveReward : definition.iconReward;
    }
    if (engine::Text* text = textReward.Get()) {
        text->text = data->GetRewardString();
    }
}

void MissionViewUI::FadeTo(float alpha, std::function<void()> then) {
    engine::CanvasGroup* group = canvasGroup.Get();
    if (!group) {
        if (then) {
            // Without a group there is nothing to fade, but the callback must still run: the list
            // refills a row from the callback it gives to Hide.
            then();
        }
        return;
    }
    // The earlier fade is stopped first, or two tweens would write the same alpha when Hide
    // follows closely on Show.
    fade.Kill(false);
    // The tween holds a handle and checks it at each step, since the group can be destroyed during
    // the fade.
    engine::Handle<engine::CanvasGroup> faded(group);
    fade = engine::Tweens::To<float>(
               *group, [faded] { return faded ? faded->alpha : 0.0f; },
               [faded](const float& value) {
                   if (engine::CanvasGroup* g = faded.Get()) {
                       g->alpha = value;
                   }
               },
               alpha, kFadeSeconds)
               .SetUpdate(true)
               .OnComplete(std::move(then));
}

void MissionViewUI::Show() {
    FadeTo(1.0f, [self = engine::Handle<MissionViewUI>(this)] {
        if (MissionViewUI* view = self.Get(); view && view->canvasGroup) {
            view->canvasGroup->interactable = true;
        }
    });
}

void MissionViewUI::Hide(std::function<void()> func) {
    if (engine::CanvasGroup* group = canvasGroup.Get()) {
        group->interactable = false;
    }
    FadeTo(0.0f, std::move(func));
}

MissionView& MissionViewUI::SetIcon(const std::string& sprite) {
    if (engine::Image* image = icon.Get()) {
        image->sprite = sprite;
    }
    return *this;
}

MissionView& MissionViewUI::SetName(const std::string& name) {
    // Only stored here; the header text changes at the next UpdateView.
    headerString = LocalizationBase::GetTranslate(name).value_or(name);
    return *this;
}

MissionView& MissionViewUI::SetRewards(const std::string& sprite) {
    if (engine::Image* image = iconReward.Get()) {
        // A first picture only: UpdateView picks between the plain and the active one by whether
        // the mission can be claimed.
        image->sprite = sprite;
    }
    return *this;
}

}  // namespace MissionSystem
