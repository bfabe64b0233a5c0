/*
 * Draws a colour pair for the two sides and fades their tower materials to it. ChangeCurrentPair
 * stores the pair in CurrentColor at once and then starts a fade per material through FadeTo, so
 * CurrentColor is ahead of the screen while a fade runs. LookAlike is a separate test of whether
 * two colours are hard to tell apart.
 */
#include "game/match/ColorsManager.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

void ColorsManager::ColorsPair::Describe(engine::Schema<ColorsPair>& s) {
    s.Field("firstColor", &ColorsPair::firstColor, engine::FieldRange::Unit());
    s.Field("secondColor", &ColorsPair::secondColor, engine::FieldRange::Unit());
}

void ColorsManager::Describe(engine::Schema<ColorsManager>& s) {
    s.Field("pairs", &ColorsManager::pairs);
    s.Field("playerTowerMaterial", &ColorsManager::playerTowerMaterial);
    s.Field("enemyTowerMaterial", &ColorsManager::enemyTowerMaterial);
    s.Field("timeChangeColor", &ColorsManager::timeChangeColor, engine::FieldRange::Between(0.0, 60.0));
}

void ColorsManager::ChangeCurrentPair() {
    if (pairs.empty()) {
        // A scene error; the match still runs in the colours it has.
        if (!reportedNoPairs) {
            spdlog::error("ColorsManager on '{}' has no colour pairs; keeping the current colours",
                          GetGameObject().PathName());
            reportedNoPairs = true;
        }
        return;
    }
    engine::Random& random = GetWorld().random;
    const ColorsPair& entry = pairs[static_cast<size_t>(random.Range(0, static_cast<int>(pairs.size())))];
    // A draw below 50 swaps the pair, so either of its colours can fall to the player.
    if (random.Range(0, 100) < 50) {
        CurrentColor = ColorsPair{entry.secondColor, entry.firstColor};
    } else {
        CurrentColor = entry;
    }
    // A fade still running from the previous draw would fight the new one.
    engine::TweenManager::Of(GetWorld()).KillTarget(*this);
    // Both fades have this component as their target, so the kill must come before the first one;
    // placed between them it would stop the player's fade too.
    FadeTo(playerTowerMaterial, CurrentColor.firstColor);
    FadeTo(enemyTowerMaterial, CurrentColor.secondColor);
}

void ColorsManager::FadeTo(const engine::Asset<engine::Material>& material, engine::Color colour) {
    if (!material) {
        return;
    }
    if (timeChangeColor <= 0.0f) {
        material->SetColor(colour);
        return;
    }
    // The material's colour is live shared state: every tower drawn with it follows the fade.
    const std::shared_ptr<const engine::Material> shared = material.Shared();
    // The callbacks share ownership of the material, which keeps it alive until the fade lets go
    // of them.
    engine::TweenManager::Of(GetWorld())
        .To<glm::vec4>(
            *this, [shared] { return shared->Color(); },
            [shared](const glm::vec4& value) { shared->SetColor(value); }, colour, timeChangeColor);
}

bool ColorsManager::LookAlike(engine::Color a, engine::Color b) {
    // The "red mean" approximation of perceived distance, on a 0..255 scale.
    constexpr float kAlikeBelow = 130.0f;
    const float meanRed = (a.r + b.r) * 0.5f * 255.0f;
    const glm::vec3 d = (glm::vec3(a) - glm::vec3(b)) * 255.0f;
    // Alpha plays no part. Greys of 0.5 and 0.6 differ by 25.5 per channel, a distance of about
    // 76, and count as alike; 0.5 and 0.7 give about 153 and do not.
    const float distance = std::sqrt((2.0f + meanRed / 256.0f) * d.r * d.r + 4.0f * d.g * d.g +
                                     (2.0f + (255.0f - meanRed) / 256.0f) * d.b * d.b);
    return distance < kAlikeBelow;
}
