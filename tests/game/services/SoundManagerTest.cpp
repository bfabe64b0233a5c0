/*
 * Checks the sound manager: its saved switches, one-shots with callbacks, key lookup, music loops
 * and the catalogue it reads from content. SoundWorld sets up the save store, then a silent back
 * end that records each play, then any stored switches, and only then the manager, so the manager
 * starts with all of them in place. The static SoundManager calls act on that manager, and the
 * tests compare its lists with the back end's plays and voices. The later tests load the game's
 * real clips, a small scene document and a physics scene with a ball and a tower.
 */
#include "game/services/SoundManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/SaveStore.h"
#include "game/characters/Ball.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/engine/content/TempContent.h"
#include "tests/game/match/SidesTestWorld.h"

namespace {

// Seconds per tick; the frame counts below are chosen from it, so 15 frames make 0.30 s.
constexpr double kFrame = 0.02;

// A scene with the silent back end and a manager whose catalogue holds "tap" (0.1 s), "spin"
// (0.2 s), "win" (0.3 s) and the group "touch" of three clips; "touch1" is also a single clip,
// which must win over the group member.
struct SoundWorld {
    // An omitted value leaves its key absent, as on a fresh install, which is a different case
    // from a stored 0.
    explicit SoundWorld(std::optional<int> storedSound = std::nullopt,
                        std::optional<int> storedMusic = std::nullopt) {
        store = world.services.Set(engine::SaveStore::OpenInMemory());
        backend = audiotest::InstallSilent(world);
        if (storedSound) {
            SaveManager::SetKey(SaveKeys::kSound, *storedSound);
        }
        if (storedMusic) {
            SaveManager::SetKey(SaveKeys::kMusic, *storedMusic);
        }
        // The batch lets the catalogue be filled before the manager's set-up is complete.
        world.BeginBatch();
        manager = world.CreateObject("SoundManager")->AddComponent<SoundManager>();
        // Clip names differ from keys where it matters: key "touch1" holds the clip "single", so a
        // test can tell from the name which entry was used.
        manager->sounds = {{"tap", audiotest::Clip("tap", 0.1)},
                           {"spin", audiotest::Clip("spin", 0.2)},
                           {"win", audiotest::Clip("win", 0.3)},
                           {"touch1", audiotest::Clip("single", 0.1)}};
        manager->groups = {{"touch",
                            {audiotest::Clip("touch-a", 0.05), audiotest::Clip("touch-b", 0.05),
                             audiotest::Clip("touch-c", 0.05)}}};
        world.EndBatch();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Tick(kFrame);
        }
    }
    // Tells an absent key from any stored number; the -1 default is never seen, because the key is
    // known to exist by then.
    std::optional<int> Stored(const char* key) const {
        return SaveManager::HasKey(key) ? std::optional<int>(SaveManager::GetKey(key, -1)) : std::nullopt;
    }

    engine::World world;
    // These three pointers are borrowed: the world owns the objects, so they are valid only as
    // long as it lives.
    engine::SaveStore* store = nullptr;
    engine::SilentAudioBackend* backend = nullptr;
    SoundManager* manager = nullptr;
};

TEST(SoundManagerSwitches, OnOnlyWhenTheStoredValueIsOne) {
    struct Case {
        std::optional<int> stored;
        bool on;
    };
    // An absent key means on, and of the stored numbers only 1 does; 2 reads as off, so the value
    // is not treated as a plain truth value.
    for (const Case c : {Case{std::nullopt, true}, Case{1, true}, Case{0, false}, Case{2, false}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        SoundWorld scene(c.stored, c.stored);
        EXPECT_EQ(SoundManager::GetStateSound(), c.on);
        EXPECT_EQ(SoundManager::GetStateMusic(), c.on);
        // Every one-shot after a restart with the sound off starts muted.
        engine::AudioSource* tap = SoundManager::Play("tap");
        ASSERT_TRUE(tap);
        EXPECT_EQ(tap->Mute(), !c.on);
        // A muted sound is still handed to the back end, with volume 0. That is what allows it to
        // be unmuted halfway.
        EXPECT_FLOAT_EQ(scene.backend->Plays().back().volume, c.on ? 1.0f : 0.0f);
    }
}

TEST(SoundManagerSwitches, ActivatingStoresTheSwitchAndReachesWhatIsPlaying) {
    SoundWorld scene;
    SoundManager::ActivateSound(false);
    EXPECT_EQ(scene.Stored(SaveKeys::kSound), 0);
    // Uses the 0.3 s clip because five frames take 0.1 s, which leaves the sound still running
    // when the switch goes back on.
    engine::AudioSource* tap = SoundManager::Play("win");
    engine::AudioSource* loop = SoundManager::PlayLoop("spin");
    scene.Frames(5);
    EXPECT_TRUE(tap->Mute());
    EXPECT_FALSE(loop->Mute());  // the sound switch governs one-shots only
    SoundManager::ActivateSound(true);
    EXPECT_EQ(scene.Stored(SaveKeys::kSound), 1);
    EXPECT_FALSE(tap->Mute());  // unmuted for the rest of its length
    EXPECT_TRUE(tap->IsPlaying());

    SoundManager::ActivateMusic(false);
    EXPECT_EQ(scene.Stored(SaveKeys::kMusic), 0);
    // The two switches work differently: the sound switch mutes one-shots, which keep running,
    // while the music switch pauses loops, which resume later.
    EXPECT_TRUE(loop->IsPaused());
    EXPECT_FALSE(tap->IsPaused());
    SoundManager::ActivateMusic(true);
    EXPECT_EQ(scene.Stored(SaveKeys::kMusic), 1);
    EXPECT_TRUE(loop->IsPlaying());
}

TEST(SoundManagerOneShot, CallbackAndCleanUpComeAfterTheClipAndAMarginInRealTime) {
    struct Case {
        bool soundOn;
        float timeScale;
    };
    // The muted row shows that the callback's timing does not depend on being heard. The row with
    // time scale 0 shows that it still arrives while game time stands still.
    for (const Case c : {Case{true, 1.0f}, Case{false, 1.0f}, Case{true, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.soundOn << " " << c.timeScale);
        SoundWorld scene(c.soundOn ? 1 : 0);
        scene.world.time.SetTimeScale(c.timeScale);
        int calls = 0;
        // A handle is kept, not a raw pointer, because it turns false once the source is destroyed
        // and can be tested after that.
        const engine::Handle<engine::AudioSource> tap = SoundManager::Play("win", [&] { ++calls; });
        ASSERT_TRUE(tap);
        EXPECT_EQ(scene.manager->soundEffects.size(), 1u);
        EXPECT_EQ(tap->Mute(), !c.soundOn);
        scene.Frames(15);  // the clip (0.3 s) is over, the margin is not
        EXPECT_FALSE(tap->IsPlaying());
        EXPECT_EQ(calls, 0);
        // 18 frames make 0.36 s, so the margin after the 0.3 s clip must end within these last
        // 0.06 s.
        scene.Frames(3);  // 0.36 s
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(scene.manager->soundEffects.empty());
        // The manager forgets the source on the callback's frame, but the source itself is gone
        // only after one more tick.
        scene.Frames(1);
        EXPECT_FALSE(tap);  // the source is destroyed
        EXPECT_TRUE(scene.backend->Voices().empty());
    }
}

TEST(SoundManagerOneShot, AKeyWithoutAClipPlaysNothingButStillCallsBack) {
    SoundWorld scene;
    int calls = 0;
    // Callers that wait for the callback must not hang on a missing clip, so it arrives within
    // three frames although no source was created.
    EXPECT_EQ(SoundManager::Play("nothing", [&] { ++calls; }), nullptr);
    EXPECT_TRUE(scene.backend->Plays().empty());
    scene.Frames(3);
    EXPECT_EQ(calls, 1);
}

TEST(SoundManagerLookup, SingleClipsFirstThenGroupMembersByIndex) {
    struct Case {
        std::string key;
        std::string clip;  // empty: none
    };
    SoundWorld scene;
    // A member's key is the group's key followed by its index: "touch2" is the third clip. An
    // index past the end, the bare group key and a different case find nothing.
    for (const Case& c :
         {Case{"tap", "tap"}, Case{"touch0", "touch-a"}, Case{"touch1", "single"}, Case{"touch2", "touch-c"},
          Case{"touch3", ""}, Case{"touch", ""}, Case{"Tap", ""}}) {
        SCOPED_TRACE(c.key);
        const auto clip = scene.manager->GetClip(c.key);
        EXPECT_EQ(clip ? clip->Name() : "", c.clip);
    }
    EXPECT_EQ(SoundManager::GetSizeSoundsGroup("touch"), 3);
    EXPECT_EQ(SoundManager::GetSizeSoundsGroup("none"), 0);
    // The overload with an index builds the member key "touch2" and plays that clip.
    SoundManager::Play("touch", 2);
    EXPECT_EQ(scene.backend->Plays().back().clip, "touch-c");
}

TEST(SoundManagerLookup, RandomPlayDrawsEveryMemberOfTheGroup) {
    SoundWorld scene;
    // A fixed seed makes the draws, and so the counts checked below, the same on every run.
    scene.world.random.SetSeed(3);
    std::map<std::string, int> counts;
    for (int i = 0; i < 300; ++i) {
        SoundManager::PlayRandom("touch");
        ++counts[scene.backend->Plays().back().clip];
    }
    // Member 1 is shadowed by the single clip of the same key.
    ASSERT_EQ(counts.size(), 3u);
    // Each of the three members expects about 100 of 300 draws. The standard deviation is near 8,
    // so the limits lie about three and a half deviations away.
    for (const auto& [clip, n] : counts) {
        SCOPED_TRACE(clip);
        EXPECT_GT(n, 70);
        EXPECT_LT(n, 130);
    }
    // An unknown group asks for its member 0.
    scene.manager->groups.push_back({"fx", {audiotest::Clip("fx-0", 0.05)}});
    // The key asked for is "nothing0", which has no clip, so the number of plays stays at 300.
    SoundManager::PlayRandom("nothing");
    EXPECT_EQ(scene.backend->Plays().size(), 300u);
    SoundManager::PlayRandom("fx");
    EXPECT_EQ(scene.backend->Plays().back().clip, "fx-0");
}

TEST(SoundManagerLoops, OneLoopPerKeyPausedWhileTheMusicIsOff) {
    SoundWorld scene(std::nullopt, 0);
    engine::AudioSource* first = SoundManager::PlayLoop("spin");
    // Starting a loop under a key already in use replaces the old one, and the map then holds the
    // new source.
    engine::AudioSource* second = SoundManager::PlayLoop("spin");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(scene.manager->musicEffects.size(), 1u);
    EXPECT_EQ(scene.manager->musicEffects.at("spin").Get(), second);
    EXPECT_TRUE(second->Loop());
    EXPECT_TRUE(second->IsPaused());
    EXPECT_EQ(scene.backend->Voices().size(), 1u);  // the replaced loop fell silent at once
    // 50 frames are one second, five times the length of "spin": long enough to show that a paused
    // loop stays paused, and below that a playing one starts over.
    scene.Frames(50);
    EXPECT_TRUE(second->IsPaused());
    SoundManager::ActivateMusic(true);
    scene.Frames(50);
    EXPECT_TRUE(second->IsPlaying());  // a loop never runs out

    // The old loop is dropped and a random member of the group takes its place.
    engine::AudioSource* swapped = SoundManager::SwapMusic("spin", "touch", SoundManager::EnTypePlay::RANDOM);
    ASSERT_TRUE(swapped);
    EXPECT_FALSE(scene.manager->musicEffects.contains("spin"));
    ASSERT_EQ(scene.manager->musicEffects.size(), 1u);
    // The entry is stored under the member's key, such as "touch2", not under "touch". The exact
    // name depends on the draw, so the deletion below takes it from the map.
    EXPECT_EQ(scene.manager->musicEffects.begin()->first.rfind("touch", 0), 0u);  // the member key
    SoundManager::DeleteMusic("spin");  // no such loop: nothing happens
    SoundManager::DeleteMusic(scene.manager->musicEffects.begin()->first);
    EXPECT_TRUE(scene.manager->musicEffects.empty());
    scene.Frames(1);
    EXPECT_TRUE(scene.backend->Voices().empty());
}

TEST(SoundManagerCatalogue, EveryKeyTheGamePlaysHasAClipInTheContent) {
    // Reads the game's own content directory; the registry can stay empty because only audio clips
    // are loaded.
    engine::ContentLibrary library(TOWERBALL_CONTENT_DIR, engine::ComponentRegistry());
    for (const char* key :
         {"tap", "noUse", "start", "win", "lose", "goal", "crash", "ball", "fireBall", "spawnMoney",
          "getMoney", "spentMoney", "zoomBox", "open", "finishMission", "spin"}) {
        SCOPED_TRACE(key);
        const auto clip = library.Load<engine::AudioClip>(std::string("Sounds/") + key);
        ASSERT_TRUE(clip);
        EXPECT_GT(clip->Length(), 0.0);
    }
    int touches = 0;
    // Counts upwards until an index is missing, so a gap in the numbering would hide the clips
    // after it.
    while (library.Load<engine::AudioClip>("Sounds/touch" + std::to_string(touches))) {
        ++touches;
    }
    EXPECT_GE(touches, 3);
    // The count above ended by asking for a clip that is not there, and such a miss must not be
    // recorded as an error.
    EXPECT_FALSE(library.HasErrors());
}

TEST(SoundManagerCatalogue, ReadFromTheSceneDocument) {
    TempContent content;
    // 100 silent samples at 1000 per second give a valid clip of 0.1 s, written below under three
    // names.
    const auto clip = engine::AudioClip::FromSamples("", 1000, std::vector<int16_t>(100, 0));
    const std::string wav(clip->WavBytes().begin(), clip->WavBytes().end());
    for (const char* name : {"tap", "touch0", "touch1"}) {
        content.Write(std::string("resources/Sounds/") + name + ".wav", wav);
    }
    content.Write("scenes/S.json", R"({"objects": [{"name": "SoundManager", "components": [{
        "type": "SoundManager",
        "sounds": [{"key": "tap", "clip": "Sounds/tap"}],
        "groups": [{"key": "touch", "clips": ["Sounds/touch0", "Sounds/touch1"]}]}]}]})");
    engine::ComponentRegistry registry;
    // The name given here has to match the "type" in the scene document, or the component could
    // not be created from it.
    registry.Register<SoundManager>("SoundManager");
    engine::World world;
    world.SetContent(std::make_unique<engine::ContentLibrary>(content.Root(), std::move(registry)));
    ASSERT_TRUE(world.LoadSceneNow("S")) << world.LastSceneError();
    EXPECT_EQ(SoundManager::GetSizeSoundsGroup("touch"), 2);
    const SoundManager* manager = SoundManager::Instance();
    ASSERT_TRUE(manager->GetClip("touch1"));
    // A clip loaded from content is named by its resource path without the extension.
    EXPECT_EQ(manager->GetClip("touch1")->Name(), "Sounds/touch1");
    EXPECT_EQ(manager->GetClip("tap")->Name(), "Sounds/tap");
}

TEST(SoundManagerScene, ABallHittingATowerOfTheOtherSidePlaysTheCrash) {
    struct Case {
        EnPlayingSide ballSide;
        size_t crashes;
    };
    // A ball of the player's side must crash into the enemy tower once; a ball of the tower's own
    // side must not.
    for (const Case c : {Case{EnPlayingSide::PLAYER, 1}, Case{EnPlayingSide::ENEMY, 0}}) {
        SCOPED_TRACE(SideName(c.ballSide));
        sidestest::SidesWorld scene;
        auto* backend = audiotest::InstallSilent(scene.world);
        SoundManager* sounds = scene.world.CreateObject("SoundManager")->AddComponent<SoundManager>();
        sounds->sounds = {{"crash", audiotest::Clip("Sounds/crash", 0.3)}};
        sounds->groups = {{"touch", {audiotest::Clip("Sounds/touch0", 0.05)}}};
        const auto prefab = engine::ContentLibrary::Of(scene.world)->Load<engine::Prefab>("Towers/Tower3");
        scene.enemySide->Spawn({prefab});
        Tower* tower = scene.enemySide->Towers.front().Get();
        tower->GetTransform().SetPosition({0.0f, 0.0f, 5.0f});

        scene.world.BeginBatch();
        engine::GameObject* ballObject = scene.world.CreateObject("Ball");
        ballObject->tag = "Ball";
        // The ball starts two units to the left of the tower at the same depth. Without gravity,
        // its velocity of 10 along x takes it straight there.
        ballObject->GetTransform().SetPosition({-2.0f, 0.2f, 5.0f});
        ballObject->AddComponent<engine::SphereCollider>()->radius = 0.3f;
        auto* body = ballObject->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        Ball* ball = ballObject->AddComponent<Ball>();
        scene.world.EndBatch();
        scene.Frames(1);
        ball->SetSide(c.ballSide);
        body->SetVelocity({10.0f, 0.0f, 0.0f});
        scene.Frames(30);

        EXPECT_EQ(backend->CountPlays("Sounds/crash"), c.crashes);
        // The tower begins with three views and a crash takes one away, so 3 minus the crash count
        // fits both rows.
        EXPECT_EQ(tower->views.size(), 3u - c.crashes);
        EXPECT_EQ(backend->CountPlays("Sounds/touch0"), 0u);  // the ball's first contact is silent
    }
}

}  // namespace
