#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"

namespace {

// The game's own clips, loaded as the game loads them.
std::vector<std::shared_ptr<const engine::AudioClip>> GameClips(engine::ContentLibrary& library) {
    return library.LoadAll<engine::AudioClip>("Sounds");
}

TEST(SilentAudioBackend, ReportsTheLengthsOfTheFilesAsTheMixerPlaysThem) {
    engine::ContentLibrary library(TOWERBALL_CONTENT_DIR, engine::ComponentRegistry());
    const auto clips = GameClips(library);
    ASSERT_FALSE(clips.empty());
    EXPECT_FALSE(library.HasErrors());

    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    auto mixer = engine::MixerAudioBackend::Open(error);
    ASSERT_TRUE(mixer) << error;
    engine::SilentAudioBackend silent;
    for (const auto& clip : clips) {
        SCOPED_TRACE(clip->Name());
        // Every clip is 16-bit mono 44.1 kHz, so its data chunk fixes the length.
        EXPECT_EQ(clip->SampleRate(), 44100);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->BitsPerSample(), 16);
        const double fromFile =
            static_cast<double>(std::filesystem::file_size(std::filesystem::path(TOWERBALL_CONTENT_DIR) /
                                                           "resources" / (clip->Name() + ".wav")) -
                                44) /
            (2.0 * 44100.0);
        EXPECT_NEAR(silent.ClipLength(clip), fromFile, 1e-9);
        // The mixer may resample for its device: within one device sample.
        EXPECT_NEAR(mixer->ClipLength(clip), silent.ClipLength(clip), 1.0 / mixer->DeviceFrequency() + 1e-9);
    }
}

TEST(SilentAudioBackend, RecordsPlaysAndFollowsEachVoice) {
    const auto tap = engine::AudioClip::FromSamples("tap", 1000, std::vector<int16_t>(100, 0));
    const auto spin = engine::AudioClip::FromSamples("spin", 1000, std::vector<int16_t>(100, 0));
    engine::SilentAudioBackend silent;
    const auto first = silent.Play(tap, false, 1.0f);
    const auto loop = silent.Play(spin, true, 0.0f);
    silent.Play(tap, false, 0.5f);
    EXPECT_NE(first, loop);
    EXPECT_EQ(silent.Play(nullptr, false, 1.0f), 0u);
    ASSERT_EQ(silent.Plays().size(), 3u);
    EXPECT_EQ(silent.CountPlays("tap"), 2u);
    EXPECT_TRUE(silent.Plays()[1].loop);
    EXPECT_FLOAT_EQ(silent.Plays()[1].volume, 0.0f);

    silent.SetPaused(loop, true);
    silent.SetVolume(loop, 0.7f);
    EXPECT_TRUE(silent.Voices().at(loop).paused);
    EXPECT_FLOAT_EQ(silent.Voices().at(loop).volume, 0.7f);
    silent.Stop(first);
    silent.Stop(first);
    silent.SetPaused(first, true);  // an ended voice is ignored
    EXPECT_EQ(silent.Voices().size(), 2u);
    EXPECT_FALSE(silent.Voices().contains(first));
}

TEST(MixerAudioBackend, PlaysStopsAndLetsGoOfClipsNobodyHolds) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    auto mixer = engine::MixerAudioBackend::Open(error);
    ASSERT_TRUE(mixer) << error;
    std::vector<engine::AudioBackend::VoiceId> voices;
    {
        const auto clip = engine::AudioClip::FromSamples("c", 44100, std::vector<int16_t>(44100, 100));
        // More voices than the mixer starts with channels: it makes room.
        for (int i = 0; i < 40; ++i) {
            voices.push_back(mixer->Play(clip, i % 2 == 0, 0.5f));
            ASSERT_NE(voices.back(), 0u);
        }
        mixer->SetPaused(voices[0], true);
        mixer->SetVolume(voices[1], 0.0f);
        mixer->Stop(voices[2]);
        mixer->Stop(voices[2]);
    }
    // The clip is gone; the next play drops its decoded copy and halts its voices.
    const auto other = engine::AudioClip::FromSamples("d", 22050, std::vector<int16_t>(2205, 0));
    EXPECT_NEAR(mixer->ClipLength(other), 0.1, 1.0 / mixer->DeviceFrequency() + 1e-9);
    EXPECT_NE(mixer->Play(other, false, 1.0f), 0u);
}

// Decoded once, a clip needs its file image no more: it goes, and the clip still plays, as long
// as before, as often as asked.
TEST(MixerAudioBackend, PlaysClipsAgainAfterTheirFileBytesAreFreed) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    auto mixer = engine::MixerAudioBackend::Open(error);
    ASSERT_TRUE(mixer) << error;
    const auto clip = engine::AudioClip::FromSamples("c", 44100, std::vector<int16_t>(4410, 100));
    ASSERT_FALSE(clip->WavBytes().empty());
    const auto first = mixer->Play(clip, false, 1.0f);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(clip->WavBytes().empty());
    EXPECT_EQ(clip->Frames(), 4410u);
    EXPECT_NEAR(mixer->ClipLength(clip), 0.1, 1.0 / mixer->DeviceFrequency() + 1e-9);
    mixer->Stop(first);
    const auto again = mixer->Play(clip, true, 1.0f);
    EXPECT_NE(again, 0u);
    EXPECT_NE(again, first);
}

}  // namespace
