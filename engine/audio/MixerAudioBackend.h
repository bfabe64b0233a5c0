#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

// Plays through SDL2_mixer on the default audio device (SDL_AUDIODRIVER=dummy works too). Each
// clip is decoded once into the device's format and kept while someone still holds the clip; the
// clip's file bytes go once it is decoded.
class MixerAudioBackend : public AudioBackend {
public:
    // Opens the audio device; null with `error` filled when SDL refuses.
    static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    double ClipLength(const std::shared_ptr<const AudioClip>& clip) override;
    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;

    int DeviceFrequency() const { return frequency; }

private:
    struct Decoded {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
    };

    MixerAudioBackend() = default;
    Mix_Chunk* ChunkOf(const std::shared_ptr<const AudioClip>& clip);
    void DropExpired();
    int ChannelOf(VoiceId voice) const;

    std::map<const AudioClip*, Decoded> chunks;
    std::vector<VoiceId> channelVoice;  // the voice each mixer channel last started
    VoiceId lastVoice = 0;
    int frequency = 0;
    int deviceChannels = 0;
    int bytesPerSample = 0;
};

}  // namespace engine
