/*
 * Times the per-frame cost of one animated character with Google Benchmark. Each benchmark builds
 * its own AnimatedCharacter, which loads the rig and controller from content into its own world,
 * and gives up with an error when `ok` is false. One then times World::Tick with the locomotion
 * blend running; the other times a tick plus pose reads over the character's whole transform tree.
 * Setup stays outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"

// One character's animation as a match has it: the content's rig and controller, running in
// the locomotion blend, at 1/60 s a frame.
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Holds a world with one character in it. `root` and `animator` point at objects made in `world`,
// so they must not outlive this object.
class AnimatedCharacter {
public:
    AnimatedCharacter() {
        engine::ComponentRegistry registry;
        // Both registrations come before the move below, which gives the registry to the library.
        engine::RegisterRenderComponents(registry);
        engine::RegisterAnimationComponents(registry);
        world.SetContent(
            std::make_unique<engine::ContentLibrary>(TOWERBALL_CONTENT_DIR, std::move(registry)));
        engine::ContentLibrary& content = *engine::ContentLibrary::Of(world);
        world.BeginBatch();
        root = world.CreateObject("Character");
        const auto model = content.Load<engine::Prefab>("Characters/CharacterModel");
        if (model) {
            model->Instantiate(world, root);
        }
        animator = root->AddComponent<engine::Animator>();
        animator->controller = engine::Asset<engine::AnimatorController>(
            "Animations/Character", content.Load<engine::AnimatorController>("Animations/Character"));
        world.EndBatch();
        // A missing model still leaves an animator on a bare root, so this flag is what tells a
        // usable character from an empty one.
        ok = model && animator->controller;
    }

    engine::World world;
    engine::GameObject* root = nullptr;
    engine::Animator* animator = nullptr;
    bool ok = false;
};

// Animator update of one character running diagonally: every motion of the blend contributes.
void BM_AnimatorLocomotion(benchmark::State& state) {
    AnimatedCharacter character;
    if (!character.ok) {
        state.SkipWithError("the character rig or controller did not load");
        return;
    }
    character.animator->SetFloat("inputX", 0.7f);
    character.animator->SetFloat("inputY", 1.3f);
    character.animator->SetFloat("speed", 1.0f);
    // 120 frames of 1/60 s give the controller 2 s to reach the blend before timing starts.
    for (int i = 0; i < 120; ++i) {
        character.world.Tick(kFrame);
    }
    if (character.animator->CurrentStateName() != "Locomotion") {
        state.SkipWithError("the controller did not reach its locomotion blend");
        return;
    }
    for (auto _ : state) {
        character.world.Tick(kFrame);
    }
}
BENCHMARK(BM_AnimatorLocomotion)->Unit(benchmark::kMicrosecond);

// World pose reads of every part of the rig after the animator moved it, as renderers and
// physics do them each frame.
void BM_RigWorldPoseReads(benchmark::State& state) {
    AnimatedCharacter character;
    if (!character.ok) {
        state.SkipWithError("the character rig or controller did not load");
        return;
    }
    // Collects the root and its descendants with an explicit stack, before timing, so the timed
    // loop only runs over a flat list.
    std::vector<engine::Transform*> parts;
    std::vector<engine::Transform*> open{&character.root->GetTransform()};
    while (!open.empty()) {
        engine::Transform* t = open.back();
        open.pop_back();
        parts.push_back(t);
        for (size_t i = 0; i < t->ChildCount(); ++i) {
            open.push_back(t->GetChild(i));
        }
    }
    for (auto _ : state) {
        // The tick is inside the timing, so the result covers the update as well as the reads.
        character.world.Tick(kFrame);
        for (engine::Transform* t : parts) {
            // DoNotOptimize keeps these reads from being dropped, as nothing uses their results.
            benchmark::DoNotOptimize(t->LocalToWorldMatrix());
            benchmark::DoNotOptimize(t->Rotation());
            benchmark::DoNotOptimize(t->Version());
        }
    }
    // Includes the root: with two childless children it would report 3.
    state.counters["parts"] = static_cast<double>(parts.size());
}
BENCHMARK(BM_RigWorldPoseReads)->Unit(benchmark::kMicrosecond);

}  // namespace
