#pragma once

#include <string>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Handle.h"
#include "engine/tween/TweenHandle.h"
#include "game/missions/MissionView.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace MissionSystem {

// A mission row: picture, translated title with "done/target", bar, claim marks and the reward
// that lights up once the mission can be claimed. Fades in and out on its own group.
class MissionViewUI : public MissionView {
public:
    static constexpr float kFadeSeconds = 0.5f;

    static void Describe(engine::Schema<MissionViewUI>& s);

    engine::Handle<engine::Text> header;
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Image> bar;
    std::vector<engine::Handle<engine::GameObject>> canPickUpChecks;
    std::string headerString;
    engine::Handle<engine::Image> backgroundReward;
    engine::Handle<engine::Image> iconReward;
    engine::Handle<engine::Text> textReward;
    engine::Handle<engine::CanvasGroup> canvasGroup;

    // "{title} {done}/{target}", numbers with up to 7 significant digits and no trailing zeros.
    static std::string HeaderText(const std::string& title, float value, float target);

    void UpdateView() override;
    void Show() override;
    void Hide(std::function<void()> func) override;
    MissionView& SetIcon(const std::string& sprite) override;
    // Looks the title up by key; a key without a text shows the key itself.
    MissionView& SetName(const std::string& name) override;
    MissionView& SetRewards(const std::string& sprite) override;

    void Awake() override;

private:
    void FadeTo(float alpha, std::function<void()> then);
    engine::TweenHandle fade;
};

}  // namespace MissionSystem
