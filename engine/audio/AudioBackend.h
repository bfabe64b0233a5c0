#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

// What plays sounds for a world (installed as a world service). Sources keep their own timing
// from the clip's length on the world's real clock, so a back end only has to make the noise:
// the game behaves the same with or without a sound card.
class AudioBackend {
public:
    using VoiceId = uint64_t;  // 0 is no voice

    virtual ~AudioBackend() = default;

    // Seconds the back end will play `clip` for (once, without looping).
    virtual double ClipLength(const std::shared_ptr<const AudioClip>& clip) = 0;
    // Starts `clip`; `volume` is 0..1 and already includes muting. Returns 0 when it cannot.
    virtual VoiceId Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) = 0;
    // The calls below ignore voices that have ended or were never started.
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
};

}  // namespace engine
