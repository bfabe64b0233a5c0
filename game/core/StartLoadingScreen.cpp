/*
 * Runs the background scene load and turns its reported progress into a smoothed percentage and
 * bar. Start resets the shown value and launches LoadAsync, which passes the operation's progress
 * to UpdateProgress once a frame until the load is done. The shown value lives in the component
 * between frames, so it can trail the real one.
 */
#include "game/core/StartLoadingScreen.h"

#include <algorithm>

#include "engine/core/SceneLoadOperation.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void StartLoadingScreen::Describe(engine::Schema<StartLoadingScreen>& s) {
    s.Field("progress", &StartLoadingScreen::progress);
    s.Field("bar", &StartLoadingScreen::bar);
    s.Field("nextSceneName", &StartLoadingScreen::nextSceneName);
}

void StartLoadingScreen::Start() {
    currentValueProgress = 0.0f;
    StartRoutine(LoadAsync());
}

engine::Routine StartLoadingScreen::LoadAsync() {
    // Let the screen be drawn once before the work starts.
    co_await engine::Wait::NextFrame();
    operation = GetWorld().LoadSceneAsync(nextSceneName);
    while (!operation->IsDone()) {
        UpdateProgress(operation->Progress());
        co_await engine::Wait::NextFrame();
    }
}

void StartLoadingScreen::UpdateProgress(float loadProgress) {
    targetValueProgress = loadProgress;
    // A step per frame, not per second: the bar fills at the same pace on every device.
    if (currentValueProgress < targetValueProgress) {
        // The min stops the step from overshooting: a load that jumps to 0.35 shows 0.1, 0.2, 0.3,
        // then 0.35.
        currentValueProgress = std::min(targetValueProgress, currentValueProgress + kStepPerFrame);
    } else {
        currentValueProgress = std::max(targetValueProgress, currentValueProgress - kStepPerFrame);
    }
    if (progress) {
        // The cast cuts off the fraction, so 0.999 still reads 99%.
        progress->text = std::to_string(static_cast<int>(currentValueProgress * 100.0f)) + "%";
    }
    if (bar) {
        bar->SetFillAmount(currentValueProgress);
    }
}
