#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// The headless back end: plays nothing, reports the lengths of the files themselves, and writes
// down every play so tests and tools can see what would have been heard.
class SilentAudioBackend : public AudioBackend {
public:
    struct PlayRecord {
        VoiceId voice = 0;
        std::string clip;  // the clip's name
        bool loop = false;
        float volume = 1.0f;  // at the start; 0 when started muted
    };
    struct VoiceState {
        std::string clip;
        bool loop = false;
        bool paused = false;
        float volume = 1.0f;
    };

    double ClipLength(const std::shared_ptr<const AudioClip>& clip) override;
    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;

    // Every play since the back end was made, in order.
    const std::vector<PlayRecord>& Plays() const { return plays; }
    // Plays of the clip with that name.
    size_t CountPlays(const std::string& clip) const;
    // Voices started and not stopped (a one-shot counts until its source stops it).
    const std::map<VoiceId, VoiceState>& Voices() const { return voices; }

private:
    std::vector<PlayRecord> plays;
    std::map<VoiceId, VoiceState> voices;
    VoiceId lastVoice = 0;
};

}  // namespace engine
