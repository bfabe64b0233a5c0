/*
 * Runs a world: it owns the scene tree, drives each frame, and carries objects and components from
 * waking to destruction. Tick advances the clocks, runs starts, fixed steps, updates, routines and
 * late updates, then handles destruction and scene loads before rendering. Callbacks may create,
 * disable or destroy things at nearly any moment, so the lists they touch are queued, nulled or
 * marked first and tidied at fixed points. Handles and lifetime tokens let queued work skip what
 * has died meanwhile. Scene loads, direct or staged in the background, replace the non-persistent
 * roots through the same destruction and batch-waking steps.
 */
#include "engine/core/World.h"

#include <spdlog/spdlog.h>
#include <algorithm>
#include <chrono>

#include "engine/core/Component.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/PhysicsService.h"
#include "engine/core/SceneLoadOperation.h"
#include "engine/core/SceneSource.h"
#include "engine/core/StagedScene.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Worlds alive, oldest first; the newest is current outside of a running frame.
std::vector<World*> liveWorlds;
// The world whose frame (or tear-down) is running, if any.
World* runningWorld = nullptr;
// Slack in seconds for comparing summed clocks: repeated additions of a step can land a hair under
// the exact value, and without it a step or a wait due now would slip by one frame.
constexpr double kTimeEpsilon = 1e-6;
// These three index phaseRuns and the table in FramePhaseBit, so their order must match that
// table. The value kFramePhaseCount, one past them, means that no phase is being walked.
constexpr size_t kFixedPhase = 0;
constexpr size_t kUpdatePhase = 1;
constexpr size_t kLatePhase = 2;

// Makes `world` current for the duration of a frame, so statics reach the scene being run.
class CurrentWorldScope {
public:
    // Saves the world that was running, so scopes nest: a LoadSceneNow made inside a Tick, or one
    // world ticked from another's callback, hands the outer world back on exit.
    explicit CurrentWorldScope(World* world) : previous(runningWorld) { runningWorld = world; }
    ~CurrentWorldScope() { runningWorld = previous; }

private:
    World* previous;
};

}  // namespace

// One started routine. Entries are held by pointer, so an entry stays at its address while the
// list grows.
struct World::RoutineEntry {
    RoutineId id = 0;
    // Read it only after ownerToken has been found unexpired; the pointer alone does not tell
    // whether the component still exists.
    Component* owner = nullptr;
    std::weak_ptr<Object::Token> ownerToken;
    Routine routine;
    uint64_t waitFrame = 0;  // frame in which the current wait began
    // Clock value at which a timed wait ends: unscaled time for REAL_SECONDS, game time otherwise.
    // A wait of 0.5 s begun at game time 2.0 stores 2.5.
    double resumeAt = 0.0;
    // Stopping only sets this flag; ResumeRoutines erases the entry later, so positions hold still
    // during its pass.
    bool stopped = false;
    // True while the coroutine is on the call stack. It keeps the entry from being erased then,
    // which would destroy a coroutine frame that is still executing.
    bool running = false;
};

World::World() {
    liveWorlds.push_back(this);
}

// Tears down in order of dependence: objects go while systems, physics, content and services still
// exist, because OnDestroy may use them.
World::~World() {
    {
        // OnDestroy callbacks still reach this world through Current().
        CurrentWorldScope scope(this);
        routines.clear();
        // Walks a copy, since Closing may remove systems from the list.
        for (FrameSystem* system : std::vector<FrameSystem*>(systems)) {
            system->Closing(*this);
        }
        CancelAsyncLoad("the world was destroyed");
        // DestroyNow takes the root out of the list, so the loop shrinks it, and it also picks up
        // roots that callbacks create on the way.
        while (!roots.empty()) {
            DestroyNow(*roots.back());
        }
        // The plain pointers leave the shared list before their owners are freed, so the list
        // holds no dangling system.
        for (const auto& system : ownedSystems) {
            std::erase(systems, system.get());
        }
        ownedSystems.clear();
        physics.reset();
        content.reset();
        services.Clear();
    }
    std::erase(liveWorlds, this);
}

// A running frame wins; otherwise the most recently created living world answers, and null when
// there is none.
World* World::Current() {
    if (runningWorld) {
        return runningWorld;
    }
    return liveWorlds.empty() ? nullptr : liveWorlds.back();
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    ++hierarchyChanges;
    std::unique_ptr<GameObject> object(new GameObject(*this, std::move(name)));
    GameObject* raw = object.get();
    // Parent and active state are set before the Transform is attached, so attaching already sees
    // the object in its final place. Under an inactive parent the object starts inactive in the
    // hierarchy.
    raw->activeInHierarchy = parent ? parent->activeInHierarchy : true;
    raw->parent = parent;
    if (parent) {
        parent->children.push_back(std::move(object));
    } else {
        roots.push_back(std::move(object));
    }
    raw->transform = static_cast<Transform*>(raw->Attach(std::make_unique<Transform>(), "Transform"));
    return raw;
}

// Takes the object out of its parent's list, or the roots, and hands ownership to the caller. The
// object must be in that list, as the search result is used unchecked. Its active state is left as
// it was until AttachTo works it out again.
std::unique_ptr<GameObject> World::Detach(GameObject& object) {
    ++hierarchyChanges;
    auto& siblings = object.parent ? object.parent->children : roots;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    object.parent = nullptr;
    return owned;
}

// Puts a detached object under `parent`, or among the roots when null, at `index`; an index at or
// past the end appends. With three siblings, index 1 makes it the second and index 3 the last.
void World::AttachTo(std::unique_ptr<GameObject> object, GameObject* parent, size_t index) {
    ++hierarchyChanges;
    GameObject* raw = object.get();
    auto& siblings = parent ? parent->children : roots;
    raw->parent = parent;
    if (parent) {
        // Persistence is read from roots, so an object that gets a parent gives it up and shares
        // the fate of its new root.
        raw->persistent = false;
    }
    if (index >= siblings.size()) {
        siblings.push_back(std::move(object));
    } else {
        siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(object));
    }
    // Comes last because it can wake components, whose callbacks must find the object already in
    // its new place.
    raw->RefreshActiveInHierarchy(parent ? parent->activeInHierarchy : true);
}

// Requests destruction: the subtree is marked now and torn down in ProcessDestroys. A second
// request for a marked object does nothing.
void World::Destroy(GameObject* object, float delay) {
    if (!object || object->destroying) {
        return;
    }
    if (delay > 0.0f) {
        // A delayed object is not marked yet and keeps running until its time. The delay counts
        // game time, so it stands still while the time scale is 0.
        delayedDestroys.push_back({Handle<GameObject>(object), time.time + delay});
        return;
    }
    MarkDestroying(*object);
    destroyQueue.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroying) {
        return;
    }
    if (dynamic_cast<Transform*>(component)) {
        spdlog::warn("A Transform cannot be removed from '{}'", component->owner->PathName());
        return;
    }
    component->destroying = true;
    ++hierarchyChanges;
    // Tells a running RunFramePhase that its shortcut no longer holds and the component must be
    // asked again whether it runs.
    ++runStateChanges;
    componentDestroyQueue.emplace_back(component);
}

// Marks the whole subtree, components included, so callbacks stop for all of it at once even
// though the teardown comes later.
void World::MarkDestroying(GameObject& object) {
    ++hierarchyChanges;
    ++runStateChanges;
    object.destroying = true;
    for (const auto& c : object.components) {
        c->destroying = true;
    }
    for (const auto& child : object.children) {
        MarkDestroying(*child);
    }
}

void World::DestroyImmediate(GameObject* object) {
    if (object) {
        DestroyNow(*object);
    }
}

namespace {

void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (const auto& child : object.Children()) {
        CollectSubtree(*child, out);
    }
}

}  // namespace

// Tears down a subtree in passes: OnDisable everywhere, then OnDestroy everywhere, then
// unregistering, then freeing. A component's OnDestroy can therefore still reach its neighbours in
// the subtree, as no memory is released until the callbacks are over.
void World::DestroyNow(GameObject& object) {
    MarkDestroying(object);
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        for (const auto& c : o->components) {
            if (c->onEnableCalled) {
                // Cleared before the call, so a callback that leads back here does not get a
                // second OnDisable; `awoken` guards OnDestroy the same way.
                c->onEnableCalled = false;
                c->OnDisable();
            }
        }
    }
    for (GameObject* o : subtree) {
        for (const auto& c : o->components) {
            StopRoutinesOf(*c);
            if (c->awoken) {
                c->awoken = false;
                c->OnDestroy();
            }
        }
    }
    // Callbacks may have created children under the dying object; they die with it.
    subtree.clear();
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        for (const auto& c : o->components) {
            UnregisterComponent(*c);
        }
    }
    // Ownership leaves the sibling list first, so the destructors run when the tree no longer
    // contains the object.
    std::unique_ptr<GameObject> owned = Detach(object);
    owned.reset();
}

// Same order as for an object: OnDisable, routines stopped, OnDestroy, unregistered, freed. The
// reference is dead once the erase below has run.
void World::DestroyComponentNow(Component& component) {
    ++hierarchyChanges;
    if (component.onEnableCalled) {
        component.onEnableCalled = false;
        component.OnDisable();
    }
    StopRoutinesOf(component);
    if (component.awoken) {
        component.awoken = false;
        component.OnDestroy();
    }
    UnregisterComponent(component);
    auto& list = component.owner->components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
    if (it != list.end()) {
        list.erase(it);
    }
}

// Empties the component's slot instead of erasing it, so the other components' updateSlot values
// and any walk by index stay right. The slot is checked against the component, so one that holds
// no slot passes through unharmed.
void World::UnregisterComponent(Component& component) {
    if (component.updateSlot < behaviours.size() && behaviours[component.updateSlot] == &component) {
        behaviours[component.updateSlot] = nullptr;
        ++behaviourHoles;
    }
    component.updateSlot = static_cast<size_t>(-1);
    UnlistFromFramePhases(component);
}

// Moves due delayed requests into the ordinary queue, then drains the queues.
void World::ProcessDestroys() {
    for (size_t i = 0; i < delayedDestroys.size();) {
        // The object died some other way before its delay ran out.
        if (!delayedDestroys[i].object) {
            delayedDestroys.erase(delayedDestroys.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (time.time + kTimeEpsilon >= delayedDestroys[i].when) {
            GameObject* object = delayedDestroys[i].object.Get();
            delayedDestroys.erase(delayedDestroys.begin() + static_cast<std::ptrdiff_t>(i));
            // Only marks and queues the object; the loop below destroys it within this same call.
            Destroy(object);
        } else {
            ++i;
        }
    }
    // OnDestroy may ask for more destruction; keep going until nothing is left.
    while (!destroyQueue.empty() || !componentDestroyQueue.empty()) {
        // Each round works on its own copy of the queue, because callbacks may add requests while
        // it is walked.
        auto components = std::move(componentDestroyQueue);
        componentDestroyQueue.clear();
        for (auto& handle : components) {
            if (Component* c = handle.Get()) {
                DestroyComponentNow(*c);
            }
        }
        auto objects = std::move(destroyQueue);
        destroyQueue.clear();
        for (auto& handle : objects) {
            // An object queued together with its ancestor may already be gone with it; the handle
            // then reads null.
            if (GameObject* o = handle.Get()) {
                DestroyNow(*o);
            }
        }
    }
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) {
        return;
    }
    // Scene loads look at roots only, so the flag goes to the top of the tree and everything under
    // that root survives too.
    while (object->parent) {
        object = object->parent;
    }
    object->persistent = true;
}

// With a slash the text is a path from a root: "/Gate/Wall" loses its first slash, picks the root
// "Gate" and asks it for "Wall". Roots sharing a name are tried in turn, and an inactive root is
// not passed over. Without a slash it is a name, searched for among active objects anywhere in the
// tree.
GameObject* World::Find(std::string_view pathOrName) const {
    if (pathOrName.find('/') != std::string_view::npos) {
        std::string_view path = pathOrName;
        if (path.front() == '/') {
            path.remove_prefix(1);
        }
        const size_t slash = path.find('/');
        const std::string_view rootName = path.substr(0, slash);
        for (const auto& root : roots) {
            if (root->name == rootName && !root->destroying) {
                if (GameObject* found =
                        root->FindPath(slash == std::string_view::npos ? "" : path.substr(slash + 1))) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    return FindFirstActive([&](const GameObject& o) { return o.name == pathOrName; });
}

GameObject* World::FindWithTag(std::string_view tag) const {
    return FindFirstActive([&](const GameObject& o) { return o.tag == tag; });
}

GameObject* World::FindFirstActive(const std::function<bool(const GameObject&)>& matches) const {
    // Depth first in scene order, skipping inactive and dying subtrees.
    std::vector<GameObject*> stack;
    // Pushed in reverse so the first comes off the stack first; children are pushed the same way
    // below. For children A and B, A and its whole subtree are visited before B.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        stack.push_back(it->get());
    }
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy || o->destroying) {
            continue;
        }
        if (matches(*o)) {
            return o;
        }
        for (auto it = o->children.rbegin(); it != o->children.rend(); ++it) {
            stack.push_back(it->get());
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- component lifecycle

void World::OnComponentAttached(Component& component) {
    ++hierarchyChanges;
    // Transforms get no callbacks, so they take no slot and no creation order.
    if (dynamic_cast<Transform*>(&component)) {
        return;
    }
    component.updateSlot = behaviours.size();
    // Grows with each component and is not reused; the phase lists are sorted by it, which gives
    // the order of callbacks and permits binary search.
    component.creationOrder = nextCreationOrder++;
    behaviours.push_back(&component);
    if (component.owner->activeInHierarchy) {
        ActivateComponent(component);
    }
}

// Until the matching EndBatch, activation only queues components, so a whole scene can be built
// and wired before its first Awake. Batches nest, and the outermost end does the waking.
void World::BeginBatch() {
    ++batchDepth;
}

void World::EndBatch() {
    // An end without a begin is ignored, which keeps the depth from falling below zero. At depth 2
    // the first end leaves 1 and returns; the second reaches 0 and wakes.
    if (batchDepth == 0 || --batchDepth > 0) {
        return;
    }
    // Wake in creation order; waking may create more components, which wake at once.
    auto pending = std::move(pendingAwake);
    pendingAwake.clear();
    for (auto& handle : pending) {
        // Waking earlier entries may have destroyed or deactivated this one. If it is merely
        // inactive, activating its object later wakes it.
        if (Component* c = handle.Get(); c && c->owner->activeInHierarchy && !c->destroying) {
            ActivateComponent(*c);
        }
    }
}

void World::WakeComponent(Component& component) {
    if (component.awoken) {
        return;
    }
    // Set before the call, so Awake cannot run twice if it leads back here, and a component that
    // enables itself in Awake is handled by EnableChanged.
    component.awoken = true;
    component.Awake();
}

void World::ActivateComponent(Component& component) {
    if (dynamic_cast<Transform*>(&component) || component.destroying) {
        return;
    }
    if (batchDepth > 0) {
        pendingAwake.emplace_back(&component);
        return;
    }
    WakeComponent(component);
    // All conditions are tested after Awake, which may have disabled, deactivated or destroyed the
    // component, or already brought on its OnEnable.
    if (component.enabled && component.owner->activeInHierarchy && !component.onEnableCalled &&
        !component.destroying) {
        component.onEnableCalled = true;
        component.OnEnable();
        QueueStart(component);
    }
}

// Routines end for good when the object is deactivated; reactivation does not resume them.
// Disabling just the component, in EnableChanged, leaves them running.
void World::DeactivateComponent(Component& component) {
    StopRoutinesOf(component);
    if (component.onEnableCalled) {
        component.onEnableCalled = false;
        component.OnDisable();
    }
}

void World::EnableChanged(Component& component) {
    ++runStateChanges;
    // Puts a component that has already started back into the phase lists. Disabling needs no
    // removal here: RunFramePhase drops the entry when it finds the component idle.
    ListForFramePhases(component);
    if (!component.awoken || !component.owner->activeInHierarchy || component.destroying) {
        return;
    }
    if (component.enabled && !component.onEnableCalled) {
        component.onEnableCalled = true;
        component.OnEnable();
        QueueStart(component);
    } else if (!component.enabled && component.onEnableCalled) {
        component.onEnableCalled = false;
        component.OnDisable();
    }
}

// Start runs once in a component's life; the two flags keep repeated enabling from queueing it
// again.
void World::QueueStart(Component& component) {
    if (!component.started && !component.startQueued) {
        component.startQueued = true;
        startQueue.emplace_back(&component);
    }
}

// Repeats until the queue stays empty, so a component created in another's Start is started in the
// same call.
void World::RunPendingStarts() {
    while (!startQueue.empty()) {
        auto queue = std::move(startQueue);
        startQueue.clear();
        for (auto& handle : queue) {
            Component* c = handle.Get();
            if (!c) {
                continue;
            }
            // Cleared even when Start is then skipped, so a component that is inactive now is
            // queued again by its next OnEnable.
            c->startQueued = false;
            if (!c->started && c->IsActiveAndEnabled()) {
                c->started = true;
                // Must follow the setting of `started`, since components that have not started are
                // refused.
                ListForFramePhases(*c);
                c->Start();
            }
        }
    }
}

void World::CompactBehaviours() {
    // Closing up is a walk over every component: only once half the slots are holes.
    if (behaviourHoles == 0 || behaviourHoles * 2 < behaviours.size()) {
        return;
    }
    behaviourHoles = 0;
    size_t out = 0;
    for (Component* c : behaviours) {
        if (c) {
            // The slot stored in the component moves with it, as UnregisterComponent finds the
            // component through that number. `out` cannot pass the reading position, so the copy
            // is done in place.
            c->updateSlot = out;
            behaviours[out++] = c;
        }
    }
    behaviours.resize(out);
}

uint8_t World::FramePhaseBit(size_t index) {
    constexpr uint8_t kBits[kFramePhaseCount] = {Component::kFixedUpdatePhase, Component::kUpdatePhase,
                                                 Component::kLateUpdatePhase};
    return kBits[index];
}

// Inserts a started, running component into the list of each phase it uses and is not yet in, at
// the place its creation order gives. A component enabled again thus runs in its old order, not
// last.
void World::ListForFramePhases(Component& component) {
    if (!component.started || component.updateSlot == static_cast<size_t>(-1) ||
        !component.IsActiveAndEnabled()) {
        return;  // it is listed when it starts, is enabled or its object is activated
    }
    for (size_t index = 0; index < kFramePhaseCount; ++index) {
        const uint8_t phase = FramePhaseBit(index);
        if ((component.framePhasesUnused & phase) != 0 || (component.framePhasesListed & phase) != 0) {
            continue;
        }
        component.framePhasesListed |= phase;
        auto& runs = phaseRuns[index];
        const auto at = std::lower_bound(runs.begin(), runs.end(), component.creationOrder,
                                         [](const PhaseEntry& e, uint64_t order) { return e.order < order; });
        const auto position = static_cast<size_t>(at - runs.begin());
        runs.insert(at, PhaseEntry{component.creationOrder, &component});
        // An entry put before the walk's position is behind it: the walk keeps to its component.
        if (walkedPhase == index && position <= walkPosition) {
            ++walkPosition;
        }
    }
}

// Leaves an empty entry behind instead of erasing, since a phase walk may be standing in this
// list; RunFramePhase sweeps the holes after a walk.
void World::UnlistFromFramePhases(Component& component) {
    for (size_t index = 0; index < kFramePhaseCount; ++index) {
        const uint8_t phase = FramePhaseBit(index);
        if ((component.framePhasesListed & phase) == 0) {
            continue;
        }
        component.framePhasesListed &= static_cast<uint8_t>(~phase);
        auto& runs = phaseRuns[index];
        const auto at = std::lower_bound(runs.begin(), runs.end(), component.creationOrder,
                                         [](const PhaseEntry& e, uint64_t order) { return e.order < order; });
        if (at != runs.end() && at->component == &component) {
            at->component = nullptr;
            phaseRunHoles[index] = true;
        }
    }
}

// Calls one phase's callback on the listed components in creation order and drops those found
// idle. Entries are erased only after the walk; insertions during it are made up for by
// ListForFramePhases, which shifts walkPosition.
template <class Call>
void World::RunFramePhase(size_t index, Call call) {
    const uint8_t phase = FramePhaseBit(index);
    auto& runs = phaseRuns[index];
    // Components created by a callback wait for the next frame, as in a walk over all of them.
    const uint64_t createdBefore = nextCreationOrder;
    walkedPhase = index;
    for (walkPosition = 0; walkPosition < runs.size() && runs[walkPosition].order < createdBefore;
         ++walkPosition) {
        Component* c = runs[walkPosition].component;
        if (!c) {
            continue;
        }
        if (c->RunsFramePhase(phase)) {
            const uint64_t changesBefore = runStateChanges;
            call(*c);
            // Read again by position, because the callback may have emptied this entry or made the
            // list grow and move in memory.
            c = runs[walkPosition].component;  // null if the call destroyed it
            // Started stays set; unless the base callback ran or some run state moved, it still runs.
            const bool unchanged =
                runStateChanges == changesBefore && (c == nullptr || (c->framePhasesUnused & phase) == 0);
            if (!c || unchanged || c->RunsFramePhase(phase)) {
                continue;
            }
        }
        // Idle now (unused, disabled, inactive or dying): back on when it may run again.
        c->framePhasesListed &= static_cast<uint8_t>(~phase);
        runs[walkPosition].component = nullptr;
        phaseRunHoles[index] = true;
    }
    // From here insertions must no longer shift walkPosition.
    walkedPhase = kFramePhaseCount;
    if (phaseRunHoles[index]) {
        phaseRunHoles[index] = false;
        std::erase_if(runs, [](const PhaseEntry& e) { return e.component == nullptr; });
    }
}

// ---------------------------------------------------------------- frame

void World::Tick(double realDeltaSeconds) {
    CurrentWorldScope scope(this);
    if (realDeltaSeconds < 0.0) {
        realDeltaSeconds = 0.0;
    }
    ++time.frameCount;
    time.unscaledDeltaTime = static_cast<float>(realDeltaSeconds);
    // The cap comes before the scale: a 1 s hitch at scale 2 advances game time by 2/3 s, not 2 s.
    // The unscaled clock takes the full second.
    const double scaled = std::min(realDeltaSeconds, Time::kMaximumDeltaTime) * time.TimeScale();
    time.deltaTime = static_cast<float>(scaled);
    time.time += scaled;
    time.unscaledTime += realDeltaSeconds;

    // Components enabled since the last start pass get Start before this frame's first callbacks.
    RunPendingStarts();

    fixedAccumulator += scaled;
    // Runs as many 0.02 s steps as the collected time holds and carries the rest over. With
    // nothing carried in, a 0.05 s frame runs two steps and leaves 0.01; the capped 1/3 s allows
    // 16.
    while (fixedAccumulator + kTimeEpsilon >= Time::kFixedDeltaTime) {
        fixedAccumulator -= Time::kFixedDeltaTime;
        time.fixedTime += Time::kFixedDeltaTime;
        time.inFixedStep = true;
        const float frameDelta = time.deltaTime;
        // Inside a step, deltaTime reads as the fixed step; the frame's own value is put back
        // afterwards.
        time.deltaTime = static_cast<float>(Time::kFixedDeltaTime);
        RunFramePhase(kFixedPhase, [](Component& c) { c.FixedUpdate(); });
        if (physics) {
            physics->SyncTransforms();
            physics->Step(static_cast<float>(Time::kFixedDeltaTime));
            physics->DispatchEvents();
        }
        time.deltaTime = frameDelta;
        time.inFixedStep = false;
        // Objects created during a step get their Start before the next step or Update.
        RunPendingStarts();
    }
    // The slack can start a step slightly early: 0.0199995 counts as a full step and leaves
    // -0.0000005, which is dropped here.
    if (fixedAccumulator < 0.0) {
        fixedAccumulator = 0.0;
    }

    ForEachSystem([this](FrameSystem& system) { system.BeforeUpdate(*this); });
    RunPendingStarts();

    RunFramePhase(kUpdatePhase, [](Component& c) { c.Update(); });
    ResumeRoutines(false);
    ForEachSystem([this](FrameSystem& system) { system.AfterUpdate(*this); });
    RunFramePhase(kLatePhase, [](Component& c) { c.LateUpdate(); });
    ResumeRoutines(true);
    // Destruction waits until the frame's callbacks are over, and scene changes come after it, so
    // no phase walk is under way when objects are freed.
    ProcessDestroys();
    if (!pendingScene.empty()) {
        const std::string name = std::move(pendingScene);
        // Emptied before the load, so a LoadScene call made by the new scene's Awake is kept for
        // the next frame.
        pendingScene.clear();
        PerformSceneLoad(name);
    }
    AdvanceAsyncLoad();
    CompactBehaviours();

    ForEachSystem([this](FrameSystem& system) { system.BeforeRender(*this); });
    ForEachSystem([this](FrameSystem& system) { system.Render(*this); });
    input.EndFrame();
}

void World::SetApplicationPaused(bool paused) {
    CurrentWorldScope scope(this);
    // Walks by index up to the count at the start: callbacks may make the list grow, and
    // components they add are not told of this change.
    const size_t count = behaviours.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = behaviours[i];
        if (c && c->awoken && c->IsActiveAndEnabled()) {
            c->OnApplicationPause(paused);
        }
    }
}

void World::SetPhysics(std::unique_ptr<PhysicsService> service) {
    physics = std::move(service);
    ApplyProjectPhysics();
}

// Physics and content can be set in either order; whichever arrives second triggers the
// configuration.
void World::ApplyProjectPhysics() {
    if (physics && content) {
        content->ConfigurePhysics(*physics);
    }
}

// Lists a system the caller owns; it must be taken out with RemoveSystem before it is freed. Null
// and repeated additions are ignored.
void World::AddSystem(FrameSystem* system) {
    if (system && std::find(systems.begin(), systems.end(), system) == systems.end()) {
        systems.push_back(system);
    }
}

FrameSystem* World::AddSystem(std::unique_ptr<FrameSystem> system) {
    FrameSystem* raw = system.get();
    if (raw) {
        ownedSystems.push_back(std::move(system));
        AddSystem(raw);
    }
    return raw;
}

// For a system the world owns, this also destroys it, so the pointer is dead afterwards.
void World::RemoveSystem(FrameSystem* system) {
    std::erase(systems, system);
    std::erase_if(ownedSystems, [&](const auto& owned) { return owned.get() == system; });
}

// ---------------------------------------------------------------- routines

RoutineId World::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid() || !owner.owner->activeInHierarchy || owner.destroying) {
        return 0;  // like an inactive object, a dying one runs no routines
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = ++lastRoutineId;
    entry->owner = &owner;
    entry->ownerToken = owner.LifetimeToken();
    entry->routine = std::move(routine);
    RoutineEntry* raw = entry.get();
    routines.push_back(std::move(entry));
    const RoutineId id = raw->id;
    // Run at once up to the first wait. The vector may grow meanwhile, so find the entry again.
    raw->running = true;
    raw->routine.Resume();
    raw->running = false;
    if (raw->routine.Done()) {
        raw->stopped = true;
    } else {
        // The frame number keeps NextFrame and timed waits from ending in the frame they began,
        // even when started before this frame's routine pass.
        raw->waitFrame = time.frameCount;
        const RoutineWait& w = raw->routine.Waiting();
        raw->resumeAt =
            w.kind == RoutineWait::Kind::REAL_SECONDS ? time.unscaledTime + w.seconds : time.time + w.seconds;
    }
    return id;
}

void World::StopRoutine(RoutineId id) {
    for (auto& entry : routines) {
        if (entry->id == id) {
            entry->stopped = true;
        }
    }
}

// Compares addresses only, so it also works in the middle of the owner's teardown.
void World::StopRoutinesOf(const Component& owner) {
    for (auto& entry : routines) {
        if (entry->owner == &owner) {
            entry->stopped = true;
        }
    }
}

// Stopped entries may still sit in the list until the next sweep, so they are left out of the
// count.
size_t World::RunningRoutineCount() const {
    return static_cast<size_t>(std::count_if(routines.begin(), routines.end(), [](const auto& e) {
        return !e->stopped && !e->ownerToken.expired();
    }));
}

// Called twice a frame: after Update for all waits except EndOfFrame, and after LateUpdate for
// those alone. Each entry is resumed at most once per pass, and routines started during the pass
// wait for a later one.
void World::ResumeRoutines(bool endOfFrame) {
    const size_t count = routines.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry* entry = routines[i].get();
        if (entry->stopped) {
            continue;
        }
        // The token is tested first, because the owner may be dereferenced only if it still
        // exists.
        if (entry->ownerToken.expired() || entry->owner->destroying ||
            !entry->owner->owner->activeInHierarchy) {
            entry->stopped = true;
            continue;
        }
        const RoutineWait& w = entry->routine.Waiting();
        bool ready = false;
        switch (w.kind) {
            case RoutineWait::Kind::END_OF_FRAME:
                ready = endOfFrame;
                break;
            case RoutineWait::Kind::NEXT_FRAME:
                ready = !endOfFrame && time.frameCount > entry->waitFrame;
                break;
            case RoutineWait::Kind::GAME_SECONDS:
                ready = !endOfFrame && time.frameCount > entry->waitFrame &&
                        time.time + kTimeEpsilon >= entry->resumeAt;
                break;
            case RoutineWait::Kind::REAL_SECONDS:
                ready = !endOfFrame && time.frameCount > entry->waitFrame &&
                        time.unscaledTime + kTimeEpsilon >= entry->resumeAt;
                break;
            case RoutineWait::Kind::UNTIL:
                // Has no frame check, so a condition can be met in the frame its wait began. An
                // empty condition counts as met.
                ready = !endOfFrame && (!w.condition || w.condition());
                break;
        }
        if (!ready) {
            continue;
        }
        entry->running = true;
        entry->routine.Resume();
        entry = routines[i].get();  // resuming may have started routines and grown the list
        entry->running = false;
        if (entry->routine.Done()) {
            entry->stopped = true;
        } else {
            entry->waitFrame = time.frameCount;
            const RoutineWait& next = entry->routine.Waiting();
            entry->resumeAt = next.kind == RoutineWait::Kind::REAL_SECONDS ? time.unscaledTime + next.seconds
                                                                           : time.time + next.seconds;
        }
    }
    std::erase_if(routines, [](const auto& e) { return e->stopped && !e->running; });
}

// ---------------------------------------------------------------- scenes

void World::SetContent(std::unique_ptr<SceneSource> library) {
    content = std::move(library);
    ApplyProjectPhysics();
}

// Only notes the name; Tick loads it at the end of the frame, and a later call before then
// replaces it.
void World::LoadScene(std::string name) {
    pendingScene = std::move(name);
}

// Loads at once instead of at the end of a frame, so the old scene's objects are gone when it
// returns.
bool World::LoadSceneNow(const std::string& name) {
    CurrentWorldScope scope(this);
    PerformSceneLoad(name);
    return lastSceneError.empty();
}

void World::DestroySceneObjects() {
    // Gathered first, because DestroyNow edits the root list.
    std::vector<GameObject*> doomed;
    for (const auto& root : roots) {
        if (!root->persistent) {
            doomed.push_back(root.get());
        }
    }
    for (GameObject* root : doomed) {
        DestroyNow(*root);
    }
    // Finishes requests that were queued earlier or by the callbacks just run, so they do not
    // linger into the new scene.
    ProcessDestroys();
}

// The old scene is destroyed before the new one is tried, so a failed load leaves just the
// persistent roots. An empty lastSceneError is what marks success.
void World::PerformSceneLoad(const std::string& name) {
    CancelAsyncLoad("replaced by the load of scene '" + name + "'");
    lastSceneError.clear();
    DestroySceneObjects();
    // Set before the objects are created, so their Awake already reads the new scene's name.
    activeScene = name;
    if (!content) {
        lastSceneError = "no content library to load scene '" + name + "' from";
        spdlog::error("{}", lastSceneError);
        return;
    }
    std::string error;
    if (!content->InstantiateScene(*this, name, error)) {
        // The library has logged the details already.
        lastSceneError = error.empty() ? "scene '" + name + "' could not be loaded" : error;
    }
    if (lastSceneError.empty()) {
        sceneLoaded.Raise(activeScene);
    }
}

int World::ActiveSceneIndex() const {
    return content ? content->SceneIndex(activeScene) : -1;
}

// Registers the load; the work begins in AdvanceAsyncLoad. One load runs at a time, so an earlier
// one ends with an error.
std::shared_ptr<SceneLoadOperation> World::LoadSceneAsync(std::string name) {
    CancelAsyncLoad("replaced by the load of scene '" + name + "'");
    asyncLoad = std::make_shared<SceneLoadOperation>(std::move(name));
    return asyncLoad;
}

void World::CancelAsyncLoad(const std::string& reason) {
    if (!asyncLoad) {
        return;
    }
    asyncLoad->done = true;
    asyncLoad->error = reason;
    // Dropped before the teardown below, so a cancel reached from a callback finds nothing left to
    // do.
    asyncLoad.reset();
    asyncStaging.reset();
    if (asyncHolder) {
        // Back among the roots only to be torn down like any object; it is inactive, so nothing wakes.
        GameObject* holder = asyncHolder.get();
        AttachTo(std::move(asyncHolder), nullptr);
        DestroyNow(*holder);
    }
}

// Does one frame's share of the background load: stages it on the first call, creates objects on
// that and later calls, and activates it on a call after the one that completed it.
void World::AdvanceAsyncLoad() {
    lastSceneLoadSeconds = 0.0;
    lastSceneLoadBudgets = 0;
    if (!asyncLoad) {
        return;
    }
    if (!asyncStaging) {
        std::string error;
        if (content) {
            asyncStaging = content->StageScene(asyncLoad->sceneName, error);
        } else {
            error = "no content library to load scene '" + asyncLoad->sceneName + "' from";
            spdlog::error("{}", error);
        }
        if (!asyncStaging) {
            lastSceneError =
                error.empty() ? "scene '" + asyncLoad->sceneName + "' could not be loaded" : error;
            CancelAsyncLoad(lastSceneError);
            return;
        }
        // The holder is made inactive and then taken out of the roots, so Find cannot see it and
        // DestroySceneObjects does not touch it while the current scene runs.
        GameObject* holder = CreateObject("SceneLoading");
        holder->SetActive(false);
        asyncHolder = Detach(*holder);
    } else if (asyncStaging->IsComplete()) {
        if (asyncLoad->allowSceneActivation) {
            ActivateAsyncLoad();
        }
        return;
    }
    const auto began = std::chrono::steady_clock::now();
    const auto spent = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    };
    // A fixed count of budgets, when set, overrides the time limit. With a time limit of 0 just
    // one budget is created per frame.
    const auto more = [&] {
        return fixedSceneLoadBudgets ? lastSceneLoadBudgets < *fixedSceneLoadBudgets
                                     : sceneLoadSeconds > 0.0 && spent() < sceneLoadSeconds;
    };
    // The body runs before the test, so each frame makes progress however small its limit is.
    do {
        asyncStaging->CreateNext(*this, *asyncHolder, sceneLoadBudget);
        ++lastSceneLoadBudgets;
    } while (!asyncStaging->IsComplete() && more());
    lastSceneLoadSeconds = spent();
    const size_t total = asyncStaging->ObjectCount();
    // Scaled to end at 0.9: 30 of 120 objects read 0.225. An empty scene gives 0.9 directly,
    // avoiding a division by zero.
    asyncLoad->progress =
        total == 0 ? 0.9f
                   : 0.9f * static_cast<float>(asyncStaging->CreatedCount()) / static_cast<float>(total);
}

void World::ActivateAsyncLoad() {
    // Moved into locals first, so that callbacks of the dying scene which start or cancel a load
    // cannot disturb the one being activated.
    std::shared_ptr<SceneLoadOperation> operation = std::move(asyncLoad);
    std::unique_ptr<StagedScene> staging = std::move(asyncStaging);
    std::unique_ptr<GameObject> holder = std::move(asyncHolder);
    asyncLoad.reset();

    lastSceneError.clear();
    DestroySceneObjects();
    activeScene = operation->sceneName;
    // One batch: every reference is in place before the first Awake, as with a direct load.
    BeginBatch();
    std::vector<GameObject*> moved;
    for (const StagedScene::StagedRoot& root : staging->Roots()) {
        // Moves the root from the holder to the world's roots. Its components become active in the
        // hierarchy, but the open batch only queues them.
        std::unique_ptr<GameObject> owned = Detach(*root.object);
        AttachTo(std::move(owned), nullptr);
        if (root.persistent) {
            DontDestroyOnLoad(root.object);
        }
        moved.push_back(root.object);
    }
    std::string wireError;
    const bool ok = staging->Wire(*this, wireError);
    // Destroyed before the batch ends, so nothing of a scene that failed to wire wakes up; the
    // queued handles then read null.
    if (!ok) {
        for (GameObject* root : moved) {
            DestroyNow(*root);
        }
    }
    EndBatch();
    GameObject* empty = holder.get();
    // Made a root again because DestroyNow detaches from a list; it is inactive, so this wakes
    // nothing.
    AttachTo(std::move(holder), nullptr);
    DestroyNow(*empty);

    if (ok) {
        operation->progress = 1.0f;
    } else {
        lastSceneError =
            wireError.empty() ? "scene '" + operation->sceneName + "' could not be loaded" : wireError;
        operation->error = lastSceneError;
    }
    // Set before the event is raised, so listeners find the operation finished. After a failure
    // the progress stays below 1 and the error says why.
    operation->done = true;
    if (ok) {
        sceneLoaded.Raise(activeScene);
    }
}

}  // namespace engine
