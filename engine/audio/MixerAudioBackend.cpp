/*
 * Maps voices onto SDL_mixer channels and caches one decoded chunk per live clip. ClipLength and
 * Play both go through ChunkOf, which first drops chunks of clips nobody holds, then decodes on a
 * miss. channelVoice, indexed by channel, ties a voice id to its channel; once the channel is
 * reused the old id finds nothing, so late calls from its source cannot touch the newer sound.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChunkFrames = 1024;
constexpr int kFirstChannels = 16;

// Rounds 0..1 onto the mixer's 0..128 scale, so 0.5 becomes 64.
int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kChunkFrames) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    Uint16 format = 0;
    // Asks what the device really runs at, since it may differ from the request; ClipLength
    // divides by these values.
    Mix_QuerySpec(&backend->frequency, &format, &backend->deviceChannels);
    backend->bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    backend->channelVoice.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    // Channels are silenced before their chunks are freed, and the chunks go before the mixer
    // closes.
    Mix_HaltChannel(-1);
    for (auto& [key, decoded] : chunks) {
        Mix_FreeChunk(decoded.chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::DropExpired() {
    for (auto it = chunks.begin(); it != chunks.end();) {
        if (it->second.clip.expired()) {
            // Nobody holds the clip, so no source can be playing it any more.
            for (size_t c = 0; c < channelVoice.size(); ++c) {
                if (Mix_GetChunk(static_cast<int>(c)) == it->second.chunk) {
                    Mix_HaltChannel(static_cast<int>(c));
                }
            }
            Mix_FreeChunk(it->second.chunk);
            it = chunks.erase(it);
        } else {
            ++it;
        }
    }
}

Mix_Chunk* MixerAudioBackend::ChunkOf(const std::shared_ptr<const AudioClip>& clip) {
    // Must precede the lookup: the key is a raw address, and a new clip may sit where a dead one
    // was and would find the wrong chunk.
    DropExpired();
    if (auto it = chunks.find(clip.get()); it != chunks.end()) {
        return it->second.chunk;
    }
    const auto& bytes = clip->WavBytes();
    if (bytes.empty()) {
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes the loader close the stream, on failure too. A failed decode is not cached and
    // keeps the bytes, so the next call tries again.
    Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    if (chunk) {
        chunks[clip.get()] = {clip, chunk};
        // The decoded copy lives as long as the clip, so the file image is not needed again.
        clip->ReleaseWavBytes();
    }
    return chunk;
}

double MixerAudioBackend::ClipLength(const std::shared_ptr<const AudioClip>& clip) {
    Mix_Chunk* chunk = clip ? ChunkOf(clip) : nullptr;
    const int frameBytes = deviceChannels * bytesPerSample;
    if (!chunk || frameBytes == 0 || frequency == 0) {
        return 0.0;
    }
    // Whole frames in the decoded data over the device rate: 176400 bytes of 16-bit stereo at
    // 44100 Hz are 44100 frames, so 1 second.
    return static_cast<double>(chunk->alen / static_cast<Uint32>(frameBytes)) / frequency;
}

AudioBackend::VoiceId MixerAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, bool loop,
                                              float volume) {
    Mix_Chunk* chunk = clip ? ChunkOf(clip) : nullptr;
    if (!chunk) {
        return 0;
    }
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel is busy: make room rather than drop the sound.
        const int more = Mix_AllocateChannels(static_cast<int>(channelVoice.size()) * 2);
        channelVoice.resize(static_cast<size_t>(more), 0);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) {
            return 0;
        }
    }
    // A channel keeps the volume of its previous sound, so each start sets it.
    Mix_Volume(channel, MixerVolume(volume));
    const VoiceId voice = ++lastVoice;
    channelVoice[static_cast<size_t>(channel)] = voice;
    return voice;
}

int MixerAudioBackend::ChannelOf(VoiceId voice) const {
    // 0 also marks unused channels, so searching for it could match one of them.
    if (voice == 0) {
        return -1;
    }
    const auto it = std::find(channelVoice.begin(), channelVoice.end(), voice);
    return it == channelVoice.end() ? -1 : static_cast<int>(it - channelVoice.begin());
}

void MixerAudioBackend::Stop(VoiceId voice) {
    if (const int channel = ChannelOf(voice); channel >= 0) {
        Mix_HaltChannel(channel);
        channelVoice[static_cast<size_t>(channel)] = 0;
    }
}

void MixerAudioBackend::SetPaused(VoiceId voice, bool paused) {
    if (const int channel = ChannelOf(voice); channel >= 0) {
        if (paused) {
            Mix_Pause(channel);
        } else {
            Mix_Resume(channel);
        }
    }
}

void MixerAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (const int channel = ChannelOf(voice); channel >= 0) {
        Mix_Volume(channel, MixerVolume(volume));
    }
}

}  // namespace engine
