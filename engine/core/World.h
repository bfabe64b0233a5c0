#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"

namespace engine {

class Component;
class FrameSystem;
class PhysicsService;
class SceneLoadOperation;
class SceneSource;
class StagedScene;

// The running scene and its services: owns every object, runs the frame loop and the clocks.
//
// One frame (Tick): input is already polled; pending Starts run; fixed physics steps run while
// the accumulated game time allows (FixedUpdate, step, contact events); frame systems see
// pointer events; Update; routines and tweens advance; LateUpdate; end-of-frame routines,
// destruction and scene loads; render.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world whose scene is running: what static game operations reach. During a frame the
    // world being ticked, otherwise the newest world still alive.
    static World* Current();

    Time time;
    // The game's draws: everything that can change how a match plays.
    Random random;
    // The looks' draws (particles, shakes): nothing of play reads them, so an effect added,
    // removed or retuned leaves the game's draws, and so the game, as they were. Seeded apart.
    Random effectsRandom;
    Input input;
    Services services;

    // --- objects
    // A new, empty, active object (a root when parent is null).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Requests destruction at the end of this frame, or after `delay` seconds of game time.
    void Destroy(GameObject* object, float delay = 0.0f);
    void Destroy(Component* component);
    // Destroys right away, calling OnDisable/OnDestroy; for tools and tear-down, not game code.
    void DestroyImmediate(GameObject* object);
    // Marks a root object (or the root of the given object) to survive scene loads.
    void DontDestroyOnLoad(GameObject* object);

    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots; }
    // First object with that name among active objects, or a slash path from a root.
    GameObject* Find(std::string_view pathOrName) const;
    GameObject* FindWithTag(std::string_view tag) const;

    // First component of type T on an active object in the loaded scene (scene order).
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& root : roots) {
            if (root->IsDestroying()) {
                continue;
            }
            if (T* found = root->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& root : roots) {
            if (!root->IsDestroying()) {
                root->GetComponentsInChildren<T>(out, includeInactive);
            }
        }
        return out;
    }

    // While a batch is open, new components do not wake; closing the outermost batch wakes them
    // all in creation order. Instantiation uses it so references are wired before Awake.
    void BeginBatch();
    void EndBatch();

    // --- frame
    // Runs one frame of `realDeltaSeconds` real time.
    void Tick(double realDeltaSeconds);
    // Broadcasts OnApplicationPause to every awake, active component.
    void SetApplicationPaused(bool paused);

    // Either setter applies the content's project physics settings to the physics once both are set.
    void SetPhysics(std::unique_ptr<PhysicsService> physics);
    PhysicsService* Physics() const { return physics.get(); }
    void AddSystem(FrameSystem* system);
    // Adds a system the world owns until it closes.
    FrameSystem* AddSystem(std::unique_ptr<FrameSystem> system);
    void RemoveSystem(FrameSystem* system);
    // The first system of exactly type T, or null.
    template <class T>
    T* FindSystem() const {
        for (FrameSystem* system : systems) {
            if (typeid(*system) == typeid(T)) {
                return static_cast<T*>(system);
            }
        }
        return nullptr;
    }

    // Whether anything looks at animated bone poses. A run that draws nothing and whose rules
    // read no bone clears it: animators then keep their states, times, transitions and events
    // exactly, but sample and write no pose, so the bones stay where they are.
    bool bonePosesWanted = true;
    // Whether anything looks at particles. No rule of the game reads one, and they draw only from
    // `effectsRandom`: when cleared, particle systems keep their playback (cycles, bursts, Play and
    // Stop) exactly but make no particle, so a run that draws nothing spends nothing on them.
    bool particlesWanted = true;

    // Grows whenever a transform of this world moves (or is reparented): a cheap way for a
    // service to tell that nothing moved since it last looked.
    uint64_t PoseChanges() const { return poseChanges; }
    // Grows whenever the tree changes: an object is created, reparented, activated or deactivated
    // in the hierarchy, marked for destruction or destroyed, or a component is added or removed.
    // What a service found by walking the tree holds while this stays the same.
    uint64_t HierarchyChanges() const { return hierarchyChanges; }

    // --- routines
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(const Component& owner);
    size_t RunningRoutineCount() const;

    // --- scenes and content
    // The content scenes come from (the content library, from above the core).
    void SetContent(std::unique_ptr<SceneSource> content);
    SceneSource* Content() const { return content.get(); }
    // Loads a scene document by name at the end of this frame: every object not marked to
    // survive is destroyed, then the scene's objects are created and woken. Errors are reported
    // through SceneLoadFailed and leave the world empty but running.
    void LoadScene(std::string name);
    // The same, immediately; returns false (with the error logged) if the scene is broken.
    bool LoadSceneNow(const std::string& name);
    // Loads a scene in the background: from the next frame on its objects are created a budget
    // per frame, hidden and asleep, while the current scene keeps running; the frame after the
    // last one is created, the current scene is destroyed (objects marked to survive stay) and
    // the new one is wired and woken as one batch. A broken scene leaves the current one in
    // place and reports through LastSceneError. A later load of either kind replaces this one.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string name);
    // The background load in progress, null when none.
    const std::shared_ptr<SceneLoadOperation>& PendingSceneLoad() const { return asyncLoad; }
    // Objects a background load creates per frame (at least one).
    void SetSceneLoadBudget(size_t objectsPerFrame) { sceneLoadBudget = objectsPerFrame; }
    size_t SceneLoadBudget() const { return sceneLoadBudget; }
    // Wall-clock seconds a frame's background load may go on past its first budget of objects, in
    // budgets (0, the default: one budget a frame). A real-time frame loop hands the load its spare
    // time, so a load is bound by its work rather than by the frame count; a virtual-clock run
    // keeps the object budget alone and repeats exactly.
    void SetSceneLoadSeconds(double seconds) { sceneLoadSeconds = std::max(0.0, seconds); }
    // Wall-clock seconds the background load took in the last frame.
    double LastSceneLoadSeconds() const { return lastSceneLoadSeconds; }
    // Budgets of objects the background load made in the last frame (0 with no load going).
    int LastSceneLoadBudgets() const { return lastSceneLoadBudgets; }
    // Makes a frame's background load run exactly this many budgets (at least one), whatever the
    // wall clock says: a replay gives each frame the budgets its recording ran. None: as the
    // seconds above say.
    void SetSceneLoadBudgets(std::optional<int> budgets) { fixedSceneLoadBudgets = budgets; }
    const std::string& ActiveSceneName() const { return activeScene; }
    // The active scene's position in the project's build order, -1 when it has none.
    int ActiveSceneIndex() const;
    // Raised once a scene has loaded and its objects are awake, with the scene's name.
    Event<const std::string&> sceneLoaded;
    // The last content error met while loading a scene, empty when none.
    const std::string& LastSceneError() const { return lastSceneError; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct RoutineEntry;
    struct DelayedDestroy {
        Handle<GameObject> object;
        double when;
    };

    GameObject* FindFirstActive(const std::function<bool(const GameObject&)>& matches) const;
    void OnComponentAttached(Component& component);
    void WakeComponent(Component& component);
    void ActivateComponent(Component& component);
    void DeactivateComponent(Component& component);
    void EnableChanged(Component& component);
    void QueueStart(Component& component);
    void RunPendingStarts();
    void MarkDestroying(GameObject& object);
    void ProcessDestroys();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void UnregisterComponent(Component& component);
    void ResumeRoutines(bool endOfFrame);
    void CompactBehaviours();
    // Runs the frame callback of phase index `index` on the components that use it.
    template <class Call>
    void RunFramePhase(size_t index, Call call);
    static uint8_t FramePhaseBit(size_t index);
    // Calls `call` on each frame system as the list stands now: one added or removed by a call
    // leaves this walk as it was. The copy sits on the stack unless the world has many systems.
    template <class Call>
    void ForEachSystem(Call call) {
        constexpr size_t kOnStack = 16;
        const size_t count = systems.size();
        if (count > kOnStack) {
            for (FrameSystem* system : std::vector<FrameSystem*>(systems)) {
                call(*system);
            }
            return;
        }
        std::array<FrameSystem*, kOnStack> copy{};
        std::copy(systems.begin(), systems.end(), copy.begin());
        for (size_t i = 0; i < count; ++i) {
            call(*copy[i]);
        }
    }
    // Puts a started component that may now run on the run lists of the phases it uses.
    void ListForFramePhases(Component& component);
    void UnlistFromFramePhases(Component& component);
    std::unique_ptr<GameObject> Detach(GameObject& object);
    void AttachTo(std::unique_ptr<GameObject> object, GameObject* parent,
                  size_t index = static_cast<size_t>(-1));
    void PerformSceneLoad(const std::string& name);
    // The project's layer collision settings, once both content and physics are there.
    void ApplyProjectPhysics();
    void DestroySceneObjects();
    void AdvanceAsyncLoad();
    void ActivateAsyncLoad();
    void CancelAsyncLoad(const std::string& reason);

    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<Component*> behaviours;  // every non-transform component, in creation order
    size_t behaviourHoles = 0;           // slots of destroyed components, closed up now and then
    uint64_t nextCreationOrder = 0;
    // Per frame callback (Update, FixedUpdate, LateUpdate), the components that may run it, in
    // creation order: started, and neither found to leave it unused nor seen disabled, inactive
    // or dying since they were listed. Most components are idle at any time (pooled, hidden,
    // overriding no callback), so the frame walks only these. A component goes back on when it
    // is enabled, its object activated, or it starts; entries found idle are dropped.
    struct PhaseEntry {
        uint64_t order;
        Component* component;  // null once destroyed or dropped, until the list is closed up
    };
    static constexpr size_t kFramePhaseCount = 3;
    std::array<std::vector<PhaseEntry>, kFramePhaseCount> phaseRuns;
    std::array<bool, kFramePhaseCount> phaseRunHoles{};
    // The phase being walked and the walk's position, so a listing meanwhile keeps its place.
    size_t walkedPhase = kFramePhaseCount;
    size_t walkPosition = 0;
    // Bumped whenever a component may stop running its frame callbacks (enabled, activation or
    // destroy marking changes): while it stands still, a callback has left its own runner as is.
    uint64_t runStateChanges = 0;
    std::vector<Handle<Component>> startQueue;
    std::vector<Handle<Component>> pendingAwake;
    int batchDepth = 0;

    std::vector<Handle<GameObject>> destroyQueue;
    std::vector<Handle<Component>> componentDestroyQueue;
    std::vector<DelayedDestroy> delayedDestroys;

    std::vector<std::unique_ptr<RoutineEntry>> routines;
    RoutineId lastRoutineId = 0;

    double fixedAccumulator = 0.0;
    uint64_t poseChanges = 0;
    uint64_t hierarchyChanges = 0;
    std::unique_ptr<PhysicsService> physics;
    std::vector<FrameSystem*> systems;
    std::vector<std::unique_ptr<FrameSystem>> ownedSystems;
    std::unique_ptr<SceneSource> content;

    std::string activeScene;
    std::string pendingScene;
    std::string lastSceneError;

    static constexpr size_t kDefaultSceneLoadBudget = 8;
    size_t sceneLoadBudget = kDefaultSceneLoadBudget;
    double sceneLoadSeconds = 0.0;
    double lastSceneLoadSeconds = 0.0;
    int lastSceneLoadBudgets = 0;
    std::optional<int> fixedSceneLoadBudgets;
    std::shared_ptr<SceneLoadOperation> asyncLoad;
    std::unique_ptr<StagedScene> asyncStaging;
    std::unique_ptr<GameObject> asyncHolder;  // inactive, outside the roots
};

}  // namespace engine
