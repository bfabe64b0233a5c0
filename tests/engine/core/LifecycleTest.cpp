/*
 * Plays short frames in a World and checks which callbacks components get and in what order, and
 * how objects are found, moved and destroyed. Most lifecycle tests attach a Recorder, tick the
 * world and compare the shared log with an expected list, clearing it between phases. Hooks run
 * from a Recorder's Update change the world while a frame is under way. The hierarchy tests query
 * objects directly, with a Tick where a destruction has to finish.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Shorter than the 0.02 s fixed step, so a new world's first frame of this length does not reach
// one.
constexpr double kFrame = 1.0 / 60.0;

// Records every callback it receives into a shared log, prefixed with its label.
class Recorder : public Component {
public:
    // Keeps the log pointer without owning it. The tests declare the vector ahead of the World, so
    // it is destroyed later and callbacks during teardown would still have somewhere to write.
    Recorder(std::vector<std::string>* log, std::string label) : log(log), label(std::move(label)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // Logged before the hook runs, so whatever the hook causes comes after this line, as
        // n:Awake comes after s:Update. An unset hook is skipped because calling an empty
        // std::function throws.
        Note("Update");
        if (onUpdate) {
            onUpdate();
        }
    }
    void FixedUpdate() override {
        if (logFixed) {
            Note("FixedUpdate");
        }
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

    std::function<void()> onUpdate;
    // Off by default, since whether a frame holds a fixed step depends on the time gathered so
    // far, and the expected logs would have to follow that.
    bool logFixed = false;

private:
    void Note(const char* what) { log->push_back(label + ":" + what); }
    std::vector<std::string>* log;
    std::string label;
};

// The Update lines of a log, which is emptied.
std::vector<std::string> TakeUpdates(std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (const std::string& line : log) {
        // The colon matters: a:LateUpdate and a:FixedUpdate also end in Update, but not in
        // :Update.
        if (line.ends_with(":Update")) {
            out.push_back(line);
        }
    }
    log.clear();
    return out;
}

// Has the recorder's next Update, and only that one, run `change`.
void OnNextUpdateOnly(Recorder& recorder, std::function<void()> change) {
    // The hook stays installed and does nothing from its second call on; clearing onUpdate from
    // inside would destroy the lambda while it is running. It is mutable because done changes
    // inside the stored copy.
    recorder.onUpdate = [done = false, change = std::move(change)]() mutable {
        if (!done) {
            done = true;
            change();
        }
    };
}

TEST(WorldLifecycle, FirstFramesRunInDocumentedOrder) {
    std::vector<std::string> log;
    World world;
    world.CreateObject("a")->AddComponent<Recorder>(&log, "a")->logFixed = true;
    // Awake and OnEnable run inside AddComponent, while Start waits for the first Tick.
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    log.clear();
    world.Tick(0.02);  // exactly one fixed step
    EXPECT_EQ(log, (std::vector<std::string>{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
    log.clear();
    world.Tick(0.01);  // not enough game time for a step
    EXPECT_EQ(log, (std::vector<std::string>{"a:Update", "a:LateUpdate"}));
}

TEST(WorldLifecycle, InactiveObjectWakesOnFirstActivation) {
    std::vector<std::string> log;
    World world;
    GameObject* parent = world.CreateObject("parent");
    // The child's own flag stays on; it is inactive through its parent, so its recorder is added
    // without waking.
    parent->SetActive(false);
    GameObject* child = world.CreateObject("child", parent);
    child->AddComponent<Recorder>(&log, "c");
    world.Tick(kFrame);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());

    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    log.clear();
    world.Tick(kFrame);
    EXPECT_EQ(log.front(), "c:Start");

    log.clear();
    parent->SetActive(false);
    parent->SetActive(true);
    // Awake and Start happen once; activation toggles only enable callbacks.
    EXPECT_EQ(log, (std::vector<std::string>{"c:OnDisable", "c:OnEnable"}));
}

TEST(WorldLifecycle, DisabledComponentStartsWhenFirstEnabled) {
    std::vector<std::string> log;
    World world;
    auto* r = world.CreateObject("a")->AddComponent<Recorder>(&log, "a");
    // Switched off after AddComponent has woken and enabled it but before a frame has run, so
    // Start is still owed.
    r->SetEnabled(false);
    world.Tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:OnDisable"}));
    log.clear();
    r->SetEnabled(true);
    world.Tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
}

TEST(WorldLifecycle, ObjectDestroyedMidFrameGetsNoMoreCallbacksAndDiesAtEndOfFrame) {
    std::vector<std::string> log;
    World world;
    GameObject* victim = world.CreateObject("victim");
    auto* killer = world.CreateObject("killer")->AddComponent<Recorder>(&log, "k");
    // Callbacks follow the order in which components were added, not the age of their objects: the
    // victim is the older object, but its recorder comes second. The killer therefore acts before
    // the victim's turn, and v:Update must be missing from the log.
    victim->AddComponent<Recorder>(&log, "v");
    Handle<GameObject> victimHandle(victim);
    world.Tick(kFrame);
    log.clear();

    killer->onUpdate = [&] {
        world.Destroy(victim);
        // Still reachable until the end of the frame.
        EXPECT_TRUE(victimHandle);
    };
    world.Tick(kFrame);
    // The victim's last two callbacks wait until LateUpdate is over, and by the end of the Tick
    // the handle reads as null.
    EXPECT_EQ(log, (std::vector<std::string>{"k:Update", "k:LateUpdate", "v:OnDisable", "v:OnDestroy"}));
    EXPECT_FALSE(victimHandle);
    EXPECT_TRUE(victimHandle == nullptr);
}

TEST(WorldLifecycle, CreatedDuringUpdateStartsNextFrame) {
    std::vector<std::string> log;
    World world;
    auto* spawner = world.CreateObject("spawner")->AddComponent<Recorder>(&log, "s");
    world.Tick(kFrame);
    log.clear();
    bool spawned = false;
    spawner->onUpdate = [&] {
        if (!spawned) {
            spawned = true;
            world.CreateObject("late")->AddComponent<Recorder>(&log, "n");
        }
    };
    world.Tick(kFrame);
    // The new component wakes on the spot, in the middle of the frame, yet gets no LateUpdate
    // because it has not started.
    EXPECT_EQ(log, (std::vector<std::string>{"s:Update", "n:Awake", "n:OnEnable", "s:LateUpdate"}));
    log.clear();
    world.Tick(kFrame);
    // Start runs ahead of the Updates, so n starts before s updates, although s is older.
    EXPECT_EQ(log,
              (std::vector<std::string>{"n:Start", "s:Update", "n:Update", "s:LateUpdate", "n:LateUpdate"}));
}

// The frame walks only the components that may run; whatever one callback switches on or off
// must reach the walk at once, in creation order, as if every component were looked at.
TEST(WorldLifecycle, WhatAnUpdateSwitchesReachesTheWalkInCreationOrder) {
    using Change = std::function<void(World&, GameObject & holder, Recorder & b)>;
    struct Case {
        const char* name;
        // Puts b before or after a in the walk: after it, b's turn is still to come when a acts;
        // before it, that turn has passed.
        bool bCreatedFirst;
        // Leaves b without its Start, whereas a b idled by the before step has already started.
        bool bStartsDisabled;
        Change before;  // between frames, a frame ahead of the change
        Change during;  // from a's Update
        std::vector<std::string> frame;
        std::vector<std::string> next;
    };
    const Change none = [](World&, GameObject&, Recorder&) {};
    const Change disable = [](World&, GameObject&, Recorder& b) { b.SetEnabled(false); };
    const Change enable = [](World&, GameObject&, Recorder& b) { b.SetEnabled(true); };
    const Change hide = [](World&, GameObject& holder, Recorder&) { holder.SetActive(false); };
    const Change show = [](World&, GameObject& holder, Recorder&) { holder.SetActive(true); };
    const std::vector<std::string> a{"a:Update"};
    const std::vector<std::string> ab{"a:Update", "b:Update"};
    const std::vector<std::string> ba{"b:Update", "a:Update"};
    // In the first case b follows a, so enabling it brings its Update in the same frame. In the
    // second b's place has already been passed: that frame shows a alone, the next one b and then
    // a. The last case looks like the first, but b has not started yet; the frame's Start calls
    // are over when a enables it, so its Update waits for the next frame.
    const std::vector<Case> cases = {
        {"enabled by an earlier component", false, false, disable, enable, ab, ab},
        {"enabled by a later component", true, false, disable, enable, a, ba},
        {"parent activated by an earlier component", false, false, hide, show, ab, ab},
        {"parent activated by a later component", true, false, hide, show, a, ba},
        {"disabled by an earlier component", false, false, none, disable, a, a},
        {"disabled and enabled again by an earlier component", false, false, none,
         [](World&, GameObject&, Recorder& b) {
             b.SetEnabled(false);
             b.SetEnabled(true);
         },
         ab, ab},
        {"destroyed by an earlier component", false, false, none,
         [](World& world, GameObject& holder, Recorder&) { world.Destroy(&holder); }, a, a},
        {"first enabled by an earlier component", false, true, none, enable, a, ab},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        World world;
        Recorder* ra = nullptr;
        const auto addA = [&] { ra = world.CreateObject("a")->AddComponent<Recorder>(&log, "a"); };
        if (!c.bCreatedFirst) {
            addA();
        }
        GameObject* holder = world.CreateObject("holder");
        Recorder* rb = world.CreateObject("b", holder)->AddComponent<Recorder>(&log, "b");
        if (c.bCreatedFirst) {
            addA();
        }
        rb->SetEnabled(!c.bStartsDisabled);
        world.Tick(kFrame);
        c.before(world, *holder, *rb);
        // A whole frame with the change in place, so the frame under test begins with b already
        // out of the walk.
        world.Tick(kFrame);
        // Must run once: in the destroy case holder and rb are gone after that frame, and a second
        // call would use dead pointers.
        OnNextUpdateOnly(*ra, [&] { c.during(world, *holder, *rb); });
        log.clear();
        world.Tick(kFrame);
        EXPECT_EQ(TakeUpdates(log), c.frame);
        world.Tick(kFrame);
        EXPECT_EQ(TakeUpdates(log), c.next);
    }
}

// A callback that idles its own component (or another's) must be seen by the walk: the component
// gets no call while idle and comes back, in creation order, once it may run again.
TEST(WorldLifecycle, WhatAnUpdateSwitchesOnItselfIsSeenByLaterFrames) {
    using Change = std::function<void(World&, Recorder & self)>;
    struct Case {
        const char* name;
        Change during;  // from b's own Update, the first time
        Change after;   // between frames, after that one
        std::vector<std::string> frame;
        std::vector<std::string> next;
        std::vector<std::string> last;
    };
    const Change none = [](World&, Recorder&) {};
    const Change disable = [](World&, Recorder& b) { b.SetEnabled(false); };
    const Change enable = [](World&, Recorder& b) { b.SetEnabled(true); };
    const Change hide = [](World&, Recorder& b) { b.GetGameObject().SetActive(false); };
    const Change show = [](World&, Recorder& b) { b.GetGameObject().SetActive(true); };
    const std::vector<std::string> ac{"a:Update", "c:Update"};
    const std::vector<std::string> abc{"a:Update", "b:Update", "c:Update"};
    // b stands between a and c, so c's place in the lists shows that b dropping out in the middle
    // of a walk does not make it skip the next component. The first frame reads a, b, c
    // throughout, since b's Update is logged before its hook runs.
    const std::vector<Case> cases = {
        {"nothing changes", none, none, abc, abc, abc},
        {"disables itself", disable, none, abc, ac, ac},
        {"disables itself, enabled again", disable, enable, abc, ac, abc},
        {"deactivates its object", hide, none, abc, ac, ac},
        {"deactivates its object, activated again", hide, show, abc, ac, abc},
        {"disables and enables itself",
         [](World&, Recorder& b) {
             b.SetEnabled(false);
             b.SetEnabled(true);
         },
         none, abc, abc, abc},
        {"destroys itself", [](World& world, Recorder& b) { world.Destroy(&b); }, none, abc, ac, ac},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        World world;
        world.CreateObject("a")->AddComponent<Recorder>(&log, "a");
        Recorder* rb = world.CreateObject("b")->AddComponent<Recorder>(&log, "b");
        world.CreateObject("c")->AddComponent<Recorder>(&log, "c");
        world.Tick(kFrame);
        OnNextUpdateOnly(*rb, [&] { c.during(world, *rb); });
        log.clear();
        world.Tick(kFrame);
        EXPECT_EQ(TakeUpdates(log), c.frame);
        world.Tick(kFrame);
        EXPECT_EQ(TakeUpdates(log), c.next);
        // Runs between frames, so a b switched on here is back in the very next walk, in its old
        // place between a and c and not at the end.
        c.after(world, *rb);
        world.Tick(kFrame);
        EXPECT_EQ(TakeUpdates(log), c.last);
    }
}

TEST(WorldLifecycle, DelayedDestroyUsesGameTime) {
    World world;
    GameObject* o = world.CreateObject("o");
    Handle<GameObject> h(o);
    // Three frames of 0.025 s make 0.075 s and the fourth makes 0.1 s. 0.1f and that sum do not
    // round alike, yet the fourth frame must count as due.
    world.Destroy(o, 0.1f);
    for (int frame = 1; frame <= 3; ++frame) {
        world.Tick(0.025);
        EXPECT_TRUE(h) << "frame " << frame;
    }
    world.Tick(0.025);  // the frame in which 0.1 s have passed
    EXPECT_FALSE(h);
}

TEST(WorldLifecycle, DestroyingComponentLeavesObject) {
    std::vector<std::string> log;
    World world;
    GameObject* o = world.CreateObject("o");
    auto* r = o->AddComponent<Recorder>(&log, "r");
    world.Tick(kFrame);
    log.clear();
    world.Destroy(r);
    // The lookup stops finding the component straight after Destroy, though OnDisable and
    // OnDestroy wait for the Tick.
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    world.Tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"r:OnDisable", "r:OnDestroy"}));
    EXPECT_EQ(o->Components().size(), 1u);  // the transform
}

TEST(WorldLifecycle, ApplicationPauseReachesActiveComponents) {
    std::vector<std::string> log;
    World world;
    world.CreateObject("a")->AddComponent<Recorder>(&log, "a");
    GameObject* off = world.CreateObject("b");
    off->AddComponent<Recorder>(&log, "b");
    off->SetActive(false);
    // Drops the wake-up lines and b's OnDisable, leaving what the two pause calls deliver without
    // a Tick.
    log.clear();
    world.SetApplicationPaused(true);
    world.SetApplicationPaused(false);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Pause", "a:Resume"}));
}

TEST(WorldLifecycle, FixedStepsFollowGameTimeAndStopAtTimeScaleZero) {
    struct Counter : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    World world;
    auto* c = world.CreateObject("c")->AddComponent<Counter>();
    world.Tick(0.1);
    // A fixed step covers 0.02 s of game time, so 0.1 s holds five.
    EXPECT_EQ(c->steps, 5);
    world.time.SetTimeScale(0.0f);
    world.Tick(0.1);
    EXPECT_EQ(c->steps, 5);
    world.time.SetTimeScale(0.5f);
    world.Tick(0.08);
    // At half speed 0.08 s become 0.04 s of game time, which is two more steps: 5 + 2 = 7.
    EXPECT_EQ(c->steps, 7);
    // A long hitch is capped at a third of a second of game time.
    world.time.SetTimeScale(1.0f);
    world.Tick(5.0);
    // A third of a second holds 16 whole steps (0.32 s); the full 5 s would have given 250.
    EXPECT_EQ(c->steps, 7 + 16);
}

TEST(WorldHierarchy, FindsComponentsOnSelfChildrenAndParents) {
    struct Marker : Component {};
    World world;
    GameObject* root = world.CreateObject("root");
    GameObject* mid = world.CreateObject("mid", root);
    GameObject* leaf = world.CreateObject("leaf", mid);
    auto* m = mid->AddComponent<Marker>();
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), m);
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(), m);
    EXPECT_EQ(root->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Marker>(), m);
    mid->SetActive(false);
    // Inactive objects are left out unless the argument is true. The path lookup below still finds
    // leaf, although mid above it is inactive.
    EXPECT_EQ(world.FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Marker>(true), m);
    EXPECT_EQ(world.Find("root/mid/leaf"), leaf);
}

// Lookups by type remember per class whether it is the type asked for; every class must still
// get its own answer, whichever classes were asked about first, and the right object address
// where a class has more than one base.
namespace typed {
struct Shape : Component {};
struct Round : Shape {};
struct Square final : Shape {};
struct Clickable {
    virtual ~Clickable() = default;
    int clicks = 0;
};
// Knob and Label have the same two bases in opposite order, so the base that does not start at the
// object's own address differs between them. A lookup has to convert the pointer, not just
// reinterpret it.
struct Knob final : Component, Clickable {};
struct Label final : Clickable, Component {};
}  // namespace typed

TEST(WorldHierarchy, TypedLookupsAnswerEachClassWhateverWasAskedBefore) {
    using namespace typed;
    World world;
    GameObject* object = world.CreateObject("o");
    auto* square = object->AddComponent<Square>();
    auto* round = object->AddComponent<Round>();
    auto* knob = object->AddComponent<Knob>();
    auto* label = object->AddComponent<Label>();
    // The same questions twice over: once worked out, once remembered.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // Asking for a base class returns components of the derived classes, in the order they
        // were added.
        EXPECT_EQ(object->GetComponents<Shape>(), (std::vector<Shape*>{square, round}));
        EXPECT_EQ(object->GetComponent<Round>(), round);
        EXPECT_EQ(object->GetComponent<Square>(), square);
        EXPECT_EQ(object->GetComponent<Label>(), label);
        // Clickable is no Component, so the lookup has to cross from one base to the other;
        // static_cast gives the address expected inside the object.
        EXPECT_EQ(object->GetComponents<Clickable>(),
                  (std::vector<Clickable*>{static_cast<Clickable*>(knob), static_cast<Clickable*>(label)}));
        EXPECT_EQ(object->GetComponent<Knob>(), knob);
    }
    // Written through the original pointer and read back through the lookup; a wrongly adjusted
    // address would not show the 3.
    label->clicks = 3;
    EXPECT_EQ(object->GetComponent<Label>()->clicks, 3);
    EXPECT_EQ(object->GetComponent<Clickable>(), static_cast<Clickable*>(knob));
    GameObject* other = world.CreateObject("other");
    // A second object of a class already asked about: what is remembered for Square must not be
    // mixed up with the answers for Round or Knob.
    other->AddComponent<Square>();
    EXPECT_EQ(other->GetComponent<Round>(), nullptr);
    EXPECT_EQ(other->GetComponent<Clickable>(), nullptr);
}

TEST(WorldHierarchy, ReparentingKeepsWorldPose) {
    World world;
    GameObject* a = world.CreateObject("a");
    a->GetTransform().SetPosition({10, 0, 0});
    a->GetTransform().SetEulerAngles({0, 90, 0});
    GameObject* b = world.CreateObject("b");
    b->GetTransform().SetPosition({10, 0, 5});
    b->GetTransform().SetParent(&a->GetTransform());
    const glm::vec3 local = b->GetTransform().LocalPosition();
    // b lies 5 units from a along world z. The quarter turn about y carries a's x axis onto world
    // -z, so the offset is -5 on a's x axis and 0 on its z axis.
    EXPECT_NEAR(local.x, -5.0f, 1e-4);
    EXPECT_NEAR(local.z, 0.0f, 1e-4);
    const glm::vec3 world3 = b->GetTransform().Position();
    EXPECT_NEAR(world3.z, 5.0f, 1e-4);
}

TEST(WorldHierarchy, DestroyingParentDestroysChildren) {
    std::vector<std::string> log;
    World world;
    GameObject* parent = world.CreateObject("p");
    world.CreateObject("c", parent)->AddComponent<Recorder>(&log, "c");
    world.Destroy(parent);
    // Destroying the parent reaches the child as well, but both go at the end of a frame, hence
    // the Tick before the checks.
    world.Tick(kFrame);
    EXPECT_TRUE(world.Roots().empty());
    EXPECT_EQ(log.back(), "c:OnDestroy");
}

}  // namespace
}  // namespace engine
