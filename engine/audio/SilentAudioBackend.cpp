/*
 * Stands in for a device by recording calls. Play adds to a lasting log and to a map of live
 * voices. Stop removes the voice from the map only, while pause and volume changes update it there
 * and leave the logged start as it was.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace engine {

double SilentAudioBackend::ClipLength(const std::shared_ptr<const AudioClip>& clip) {
    return clip ? clip->Length() : 0.0;
}

AudioBackend::VoiceId SilentAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, bool loop,
                                               float volume) {
    if (!clip) {
        return 0;
    }
    // Counts up before use, so ids start at 1 and 0 stays free to mean no voice.
    const VoiceId voice = ++lastVoice;
    plays.push_back({voice, clip->Name(), loop, volume});
    voices[voice] = {clip->Name(), loop, false, volume};
    return voice;
}

void SilentAudioBackend::Stop(VoiceId voice) {
    voices.erase(voice);
}

void SilentAudioBackend::SetPaused(VoiceId voice, bool paused) {
    if (auto it = voices.find(voice); it != voices.end()) {
        it->second.paused = paused;
    }
}

void SilentAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (auto it = voices.find(voice); it != voices.end()) {
        it->second.volume = volume;
    }
}

size_t SilentAudioBackend::CountPlays(const std::string& clip) const {
    return static_cast<size_t>(
        std::count_if(plays.begin(), plays.end(), [&](const PlayRecord& p) { return p.clip == clip; }));
}

}  // namespace engine
