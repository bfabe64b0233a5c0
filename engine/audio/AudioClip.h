#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/content/ResourceKind.h"

namespace engine {

// A sound as loaded from a WAV file: the file's bytes (what a mixer decodes) and the PCM format
// read from its header, which fixes the clip's length. Shared read-only once loaded, except that
// the back end which has decoded the bytes lets them go.
class AudioClip {
public:
    // Parses a RIFF/WAVE image holding integer PCM (8, 16, 24 or 32 bit) or 32-bit float.
    // Null with `error` filled when the bytes are no such file.
    static std::shared_ptr<const AudioClip> FromWav(std::string name, std::vector<uint8_t> bytes,
                                                    std::string& error);
    // A 16-bit mono clip made in code (tests, generated cues); written out as a WAV image.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, int sampleRate,
                                                        std::span<const int16_t> samples);

    // Resource path ("Sounds/crash") or the name given in code.
    const std::string& Name() const { return name; }
    int SampleRate() const { return sampleRate; }
    int Channels() const { return channels; }
    int BitsPerSample() const { return bitsPerSample; }
    // Sample frames (one sample per channel).
    uint64_t Frames() const { return frames; }
    // Seconds: frames / sample rate.
    double Length() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
    // The whole file image, header included; empty once a back end has decoded it.
    const std::vector<uint8_t>& WavBytes() const { return bytes; }
    // Frees the file image (format and length stay): called by the one back end that plays the
    // clip, once it holds the clip decoded.
    void ReleaseWavBytes() const { std::vector<uint8_t>().swap(bytes); }

private:
    std::string name;
    mutable std::vector<uint8_t> bytes;
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    uint64_t frames = 0;
};

// Content names clips by path: resources/<path>.wav.
template <>
struct ResourceTraits<AudioClip> {
    static const ResourceKind& Kind();
};

}  // namespace engine
