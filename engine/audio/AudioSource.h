#pragma once

#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Asset.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"

namespace engine {

// Plays a clip on its object through the world's AudioBackend. Sound runs on the real clock: a
// clip plays out its length while the game's time scale is 0. Whether it is still playing is
// decided here from the clip's length, never asked of the back end, so a run without a sound
// card keeps the same timing. Without a back end the source keeps its timing and is silent.
class AudioSource : public Component {
public:
    static void Describe(Schema<AudioSource>& s);

    const Asset<AudioClip>& Clip() const { return clip; }
    // Takes effect at the next Play.
    void SetClip(Asset<AudioClip> value) { clip = std::move(value); }
    bool Loop() const { return loop; }
    void SetLoop(bool value) { loop = value; }
    bool Mute() const { return mute; }
    void SetMute(bool value);
    float Volume() const { return volume; }
    // 0..1 (clamped).
    void SetVolume(float value);

    // Starts the clip from its beginning (stopping what this source played before).
    void Play();
    void Stop();
    // Holds the clip where it is; UnPause goes on from there.
    void Pause();
    void UnPause();
    // Plays `other` once on top of the clip, at volume × `volumeScale`; muting and pausing the
    // source reach it too, Stop ends it.
    void PlayOneShot(const Asset<AudioClip>& other, float volumeScale = 1.0f);

    // The clip was started, is not paused and has not run out (a loop never does).
    bool IsPlaying() const;
    bool IsPaused() const { return started && paused; }
    // Seconds into the clip.
    double Time() const;
    size_t OneShotsPlaying() const;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Voice {
        AudioBackend::VoiceId id = 0;
        double length = 0.0;
        double startedAt = 0.0;  // real time of the start, moved on by pauses
        float scale = 1.0f;
    };

    AudioBackend* Backend() const;
    double Now() const;
    bool Ended(const Voice& voice) const;
    float EffectiveVolume(float scale) const;
    void Release(Voice& voice);
    void ReleaseEnded();

    Asset<AudioClip> clip;
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;
    bool playOnAwake = false;

    Voice main;
    bool started = false;
    bool paused = false;
    double pausedAt = 0.0;
    std::vector<Voice> oneShots;
};

}  // namespace engine
