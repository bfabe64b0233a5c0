/*
 * Keeps the level numbers and sublevel markers in step with the game manager. Start subscribes to
 * its two events and then pulls the current values through the same update methods, so the strip
 * is right before the first change. Without a manager the strip keeps its authored look.
 */
#include "game/match/ProgressLevel.h"

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/match/GameManager.h"

void ProgressLevel::Describe(engine::Schema<ProgressLevel>& s) {
    s.Field("currentLevelView", &ProgressLevel::currentLevelView);
    s.Field("nextLevelView", &ProgressLevel::nextLevelView);
    s.Field("levelsPoints", &ProgressLevel::levelsPoints);
}

void ProgressLevel::Start() {
    GameManager* manager = GameManager::Instance();
    if (!manager) {
        return;
    }
    // The manager outlives the strip only within one scene; the handle keeps a late raise safe.
    const engine::Handle<ProgressLevel> self(this);
    manager->ChangeLevelEvent().Subscribe([self](int level) {
        if (ProgressLevel* strip = self.Get()) {
            strip->UpdateLevelView(level);
        }
    });
    manager->ChangeSublevelEvent().Subscribe([self](int sublevel) {
        if (ProgressLevel* strip = self.Get()) {
            strip->UpdateSublevelView(sublevel);
        }
    });
    UpdateLevelView(manager->Level());
    UpdateSublevelView(manager->Sublevel());
}

void ProgressLevel::UpdateLevelView(int level) {
    if (currentLevelView) {
        // Levels are stored from zero: level 4 shows "5" here and "6" as the next one.
        currentLevelView->text = std::to_string(static_cast<int64_t>(level) + 1);
    }
    if (nextLevelView) {
        nextLevelView->text = std::to_string(static_cast<int64_t>(level) + 2);
    }
}

void ProgressLevel::UpdateSublevelView(int sublevel) {
    for (size_t i = 0; i < levelsPoints.size(); ++i) {
        if (engine::GameObject* point = levelsPoints[i].Get()) {
            // Sublevel 1 lights markers 0 and 1 and darkens the rest, so a drop back to 0 also
            // clears old marks.
            point->SetActive(static_cast<int>(i) <= sublevel);
        }
    }
}
