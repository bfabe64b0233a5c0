/*
 * Drives an audio source frame by frame and compares its own state with the voices recorded by a
 * silent backend. Playback position comes from the ticks given to the world, so tests choose exact
 * frame counts around a clip's end. The fixture installs the backend before it creates the source,
 * and the last test leaves the backend out to show that timing does not depend on it.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/World.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {

constexpr double kFrame = 0.02;

struct SourceWorld {
    SourceWorld() {
        backend = audiotest::InstallSilent(world);
        source = world.CreateObject("Speaker")->AddComponent<engine::AudioSource>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Tick(kFrame);
        }
    }
    engine::World world;
    // Both pointers are borrowed: the fixture never deletes them, and source must not be used once
    // its object is destroyed.
    engine::SilentAudioBackend* backend = nullptr;
    engine::AudioSource* source = nullptr;
};

TEST(AudioSource, AOneShotEndsAfterItsLengthOnTheRealClock) {
    struct Case {
        float timeScale;
        bool loop;
        int frames;  // of 0.02 s
        bool playing;
    };
    // A 0.5 s clip: still playing one frame before its end, done at its end, whatever the game's
    // time scale; a loop goes on.
    for (const Case c :
         {Case{1.0f, false, 24, true}, Case{1.0f, false, 25, false}, Case{0.0f, false, 24, true},
          Case{0.0f, false, 25, false}, Case{1.0f, true, 80, true}}) {
        SCOPED_TRACE(testing::Message() << c.timeScale << " " << c.loop << " " << c.frames);
        SourceWorld scene;
        scene.world.time.SetTimeScale(c.timeScale);
        scene.source->SetClip(audiotest::Clip("half", 0.5));
        scene.source->SetLoop(c.loop);
        scene.source->Play();
        // Plays() keeps its record after a voice ends, but the id is taken at once, while the
        // newest entry is surely this play.
        const auto voice = scene.backend->Plays().back().voice;
        scene.Frames(c.frames);
        EXPECT_EQ(scene.source->IsPlaying(), c.playing);
        EXPECT_EQ(scene.backend->Voices().contains(voice), c.playing);  // an ended voice is let go
        if (c.loop) {
            // 80 frames of 0.02 s make 1.6 s; three full passes of 0.5 s leave 0.1.
            EXPECT_NEAR(scene.source->Time(), 0.1, 1e-6);  // 1.6 s into a 0.5 s loop
        }
    }
}

TEST(AudioSource, PauseHoldsThePlaceAndMuteReachesTheVoice) {
    SourceWorld scene;
    scene.source->SetClip(audiotest::Clip("one", 1.0));
    scene.source->SetVolume(0.8f);
    scene.source->Play();
    const auto voice = scene.backend->Plays().back().voice;
    EXPECT_FLOAT_EQ(scene.backend->Voices().at(voice).volume, 0.8f);
    scene.Frames(20);  // 0.4 s
    scene.source->Pause();
    EXPECT_FALSE(scene.source->IsPlaying());
    EXPECT_TRUE(scene.backend->Voices().at(voice).paused);
    scene.Frames(100);  // 2 s held
    EXPECT_NEAR(scene.source->Time(), 0.4, 1e-6);
    scene.source->UnPause();
    scene.source->SetMute(true);
    EXPECT_FLOAT_EQ(scene.backend->Voices().at(voice).volume, 0.0f);
    // 0.4 s were played before the pause, so 29 frames reach 0.98 s and the 30th reaches the end
    // at 1.0 s. Had the 2 s pause counted, the clip would be over already.
    scene.Frames(29);
    EXPECT_TRUE(scene.source->IsPlaying());
    scene.Frames(1);
    EXPECT_FALSE(scene.source->IsPlaying());
}

TEST(AudioSource, OneShotsPlayOnTopAndStopOrDestroySilencesEverything) {
    SourceWorld scene;
    scene.source->SetClip(audiotest::Clip("bed", 2.0));
    scene.source->SetLoop(true);
    scene.source->Play();
    scene.source->PlayOneShot(audiotest::Clip("blip", 0.1), 0.5f);
    scene.source->PlayOneShot(audiotest::Clip("blip", 0.3));
    EXPECT_FLOAT_EQ(scene.backend->Plays().back().volume, 1.0f);
    EXPECT_FLOAT_EQ(scene.backend->Plays()[1].volume, 0.5f);
    EXPECT_EQ(scene.source->OneShotsPlaying(), 2u);
    // Five frames are 0.1 s, which ends the shorter blip. The looping bed and the 0.3 s blip
    // remain, hence two voices but one one-shot.
    scene.Frames(5);
    EXPECT_EQ(scene.source->OneShotsPlaying(), 1u);
    EXPECT_EQ(scene.backend->Voices().size(), 2u);
    scene.source->Stop();
    EXPECT_TRUE(scene.backend->Voices().empty());
    EXPECT_FALSE(scene.source->IsPlaying());

    // Playing again gives the destruction a live voice to silence; after Stop() the list is
    // already empty and the last check would prove nothing.
    scene.source->Play();
    scene.world.Destroy(&scene.source->GetGameObject());
    scene.Frames(1);
    EXPECT_TRUE(scene.backend->Voices().empty());
}

TEST(AudioSource, KeepsItsTimingWithoutABackEnd) {
    engine::World world;
    auto* source = world.CreateObject("Speaker")->AddComponent<engine::AudioSource>();
    source->SetClip(audiotest::Clip("tap", 0.1));
    source->Play();
    world.Tick(0.06);
    EXPECT_TRUE(source->IsPlaying());
    // 0.06 + 0.04 reaches the 0.1 s length, so the source must end the clip by itself, with no
    // voice to ask.
    world.Tick(0.04);
    EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
