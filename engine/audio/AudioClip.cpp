/*
 * Turns WAV data into AudioClip objects. FromWav walks the chunks, validates the format and moves
 * the complete file image into the clip. FromSamples builds such an image in memory from mono
 * 16-bit samples and passes it to FromWav, so both routes meet the same checks. ClipFromFile reads
 * a file for the content library and reports any failure to its log.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/content/ContentLibrary.h"

namespace engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
// With this tag the real sample format stands further on in the format chunk.
constexpr uint16_t kFormatExtensible = 0xFFFE;

// WAV numbers are little-endian; assembling them byte by byte works on any host and at any
// alignment. The caller must have checked that the bytes exist.
uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

std::shared_ptr<const void> ClipFromFile(ContentLibrary& library, const std::filesystem::path& file,
                                         const std::string& path) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    // A file that could not be opened leaves the stream failed without end of file, which is
    // caught here.
    if (!in.good() && !in.eof()) {
        error = "cannot be read";
    }
    std::shared_ptr<const AudioClip> clip;
    if (error.empty()) {
        clip = AudioClip::FromWav(path, std::move(bytes), error);
    }
    if (!clip) {
        library.Log().Report({library.Display(file), "", 0, "not a playable WAV file: " + error});
    }
    return clip;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromWav(std::string name, std::vector<uint8_t> bytes,
                                                    std::string& error) {
    const size_t size = bytes.size();
    const uint8_t* data = bytes.data();
    // Twelve bytes hold "RIFF", a size and "WAVE". The size field is not used; bounds come from
    // the actual byte count.
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "no RIFF/WAVE header";
        return nullptr;
    }
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
    bool haveFormat = false;
    uint64_t dataBytes = 0;
    bool haveData = false;
    // The condition guarantees a full chunk header, so `available` below cannot wrap around.
    for (size_t at = 12; at + 8 <= size;) {
        const uint8_t* chunk = data + at;
        const uint32_t length = Read32(chunk + 4);
        const size_t body = at + 8;
        const size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || available < 16) {
                error = "short format chunk";
                return nullptr;
            }
            format = Read16(data + body);
            channels = Read16(data + body + 2);
            rate = Read32(data + body + 4);
            blockAlign = Read16(data + body + 12);
            bits = Read16(data + body + 14);
            // The extensible format stores the real tag in the first two bytes of its subformat,
            // at offset 24, hence the need for 26 bytes.
            if (format == kFormatExtensible && length >= 26 && available >= 26) {
                format = Read16(data + body + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "data before the format chunk";
                return nullptr;
            }
            // A header promising more than the file holds is cut to what is there.
            dataBytes = std::min<uint64_t>(length, available);
            haveData = true;
            break;
        }
        // Chunks are padded to even length: one at 12 with length 5 has its body at 20 and the
        // next chunk at 26.
        at = body + length + (length & 1u);
    }
    if (!haveFormat || !haveData) {
        error = haveFormat ? "no data chunk" : "no format chunk";
        return nullptr;
    }
    const bool integer = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floating = format == kFormatFloat && bits == 32;
    if (!integer && !floating) {
        error =
            "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits";
        return nullptr;
    }
    // For 16-bit stereo the block must be 2 * (16 / 8) = 4 bytes. This also rules out a zero
    // blockAlign, by which the frame count is divided.
    if (channels == 0 || rate == 0 || blockAlign != channels * (bits / 8)) {
        error = "inconsistent format chunk";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->bytes = std::move(bytes);
    clip->sampleRate = static_cast<int>(rate);
    clip->channels = channels;
    clip->bitsPerSample = bits;
    // An incomplete last frame is dropped: 10 bytes in blocks of 4 give 2 frames.
    clip->frames = dataBytes / blockAlign;
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int sampleRate,
                                                        std::span<const int16_t> samples) {
    std::vector<uint8_t> out;
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    PutTag(out, "RIFF");
    // The size counts what follows this field: 4 for "WAVE", 8 + 16 for the format chunk and 8 for
    // the data header make 36. Two samples give 40.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, kFormatPcm);
    Put16(out, 1);
    Put32(out, static_cast<uint32_t>(sampleRate));
    // Bytes per second, then bytes per block and bits per sample; they must agree or FromWav
    // rejects the image.
    Put32(out, static_cast<uint32_t>(sampleRate) * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (const int16_t s : samples) {
        Put16(out, static_cast<uint16_t>(s));
    }
    std::string error;
    // The message is dropped; the caller sees a failure, such as a sample rate of 0, as a null
    // pointer.
    return FromWav(std::move(name), std::move(out), error);
}

const ResourceKind& ResourceTraits<AudioClip>::Kind() {
    // Sounds are loaded from raw file bytes, so the last loader is set and the JSON ones stay
    // null.
    static const ResourceKind kind{typeid(AudioClip), "sound", ".wav", nullptr, nullptr, &ClipFromFile};
    return kind;
}

}  // namespace engine
