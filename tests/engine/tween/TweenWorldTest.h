#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

// A world with one object to tween, stepped by fixed frames.
class TweenWorldTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.02;

    void Frames(int count, double dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            world.Tick(dt);
        }
    }

    // Ticks until `done` holds and returns that frame's number (1-based), or 0 if it never did.
    int FrameWhen(const std::function<bool()>& done, double dt = kFrame, int maxFrames = 1000) {
        for (int frame = 1; frame <= maxFrames; ++frame) {
            world.Tick(dt);
            if (done()) {
                return frame;
            }
        }
        return 0;
    }

    engine::World world;
    engine::GameObject* object = world.CreateObject("Tweened");
    engine::Transform& transform = object->GetTransform();
    engine::TweenManager& tweens = engine::TweenManager::Of(world);
};
