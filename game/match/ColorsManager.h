#pragma once

#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Color.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"

// The colours that tell the two halves apart. Each level draws one pair, gives one colour to the
// player and the other to the enemy at random, and fades the two shared tower materials to them;
// the ball reads the pair when it is created.
class ColorsManager : public engine::Component {
public:
    struct ColorsPair {
        static void Describe(engine::Schema<ColorsPair>& s);

        engine::Color firstColor{1.0f};
        engine::Color secondColor{1.0f};
    };

    static void Describe(engine::Schema<ColorsManager>& s);

    std::vector<ColorsPair> pairs;
    // firstColor is the player's, secondColor the enemy's.
    ColorsPair CurrentColor;
    engine::Asset<engine::Material> playerTowerMaterial;
    engine::Asset<engine::Material> enemyTowerMaterial;
    float timeChangeColor = 0.3f;  // seconds

    // Draws a pair and a side assignment; CurrentColor changes at once, the materials fade.
    void ChangeCurrentPair();

    // Whether two colours would pass for one another on a phone at arm's length (a weighted RGB
    // distance that follows the eye's greater sensitivity to green): an opponent dressed in a
    // colour that looks like the player's side reads as a team mate.
    static bool LookAlike(engine::Color a, engine::Color b);

private:
    void FadeTo(const engine::Asset<engine::Material>& material, engine::Color colour);

    bool reportedNoPairs = false;
};
