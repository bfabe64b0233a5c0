/*
 * Builds WAV images byte by byte in memory and checks what the clip parser accepts, how long it
 * says a clip lasts and which bytes it keeps. The small writers append to one growing vector, so
 * the order of their calls is the file layout. Further cases feed a clip made from samples back
 * through the parser, then write such bytes to a temporary content folder and load them by path
 * through the library.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "tests/engine/content/TempContent.h"

namespace {

// Writes the low `bytes` bytes of value, least significant first, as WAV stores numbers: 44100
// (0xAC44) in 4 bytes becomes 44 AC 00 00.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void Tag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(tag[i]));
    }
}

// A WAV image with `dataBytes` of zero samples; `declaredData` lets the header lie.
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataBytes,
                         uint32_t declaredData, bool withExtraChunk = false) {
    std::vector<uint8_t> out;
    Tag(out, "RIFF");
    // The RIFF size stays 0, so the cases with a length also require that the parser does not
    // depend on it.
    Put(out, 0, 4);
    Tag(out, "WAVE");
    Tag(out, "fmt ");
    Put(out, 16, 4);
    Put(out, format, 2);
    Put(out, channels, 2);
    Put(out, rate, 4);
    // Multiplying before dividing keeps sizes below one byte per sample: 1000 * 1 * 4 / 8 is 500,
    // while 4 / 8 alone would be 0.
    Put(out, rate * channels * bits / 8, 4);
    Put(out, channels * bits / 8, 2);
    Put(out, bits, 2);
    if (withExtraChunk) {
        Tag(out, "LIST");
        Put(out, 3, 4);
        Put(out, 0x00636261, 4);  // "abc", odd length, then its pad byte
    }
    Tag(out, "data");
    Put(out, declaredData, 4);
    // The real data size is independent of the declared one, which is how a truncated file is
    // imitated.
    out.resize(out.size() + dataBytes, 0);
    return out;
}

std::vector<uint8_t> WithoutLast(std::vector<uint8_t> bytes, size_t n) {
    bytes.resize(bytes.size() - n);
    return bytes;
}

TEST(AudioClipWav, LengthComesFromTheFormatAndTheDataThatIsThere) {
    struct Case {
        std::string what;
        std::vector<uint8_t> bytes;
        double length;  // negative: refused
    };
    // Length is data bytes / (rate * channels * bytes per sample), so the 24-bit case gives 36000
    // / (48000 * 3) = 0.25. When the header promises 5000 bytes but 300 follow, the 300 count:
    // 0.15, not 2.5. Dropping 8 bytes from an image without samples removes exactly the data tag
    // and its size.
    const std::vector<Case> cases{
        {"16-bit mono", Wav(1, 1, 44100, 16, 88200, 88200), 1.0},
        {"8-bit stereo", Wav(1, 2, 8000, 8, 8000, 8000), 0.5},
        {"24-bit mono", Wav(1, 1, 48000, 24, 3 * 12000, 3 * 12000), 0.25},
        {"float stereo", Wav(3, 2, 22050, 32, 8 * 22050, 8 * 22050), 1.0},
        {"chunk before data", Wav(1, 1, 1000, 16, 200, 200, true), 0.1},
        {"header promises more", Wav(1, 1, 1000, 16, 300, 5000), 0.15},
        {"ADPCM", Wav(2, 1, 1000, 4, 100, 100), -1.0},
        {"no channels", Wav(1, 0, 1000, 16, 100, 100), -1.0},
        {"not RIFF", std::vector<uint8_t>(64, 0), -1.0},
        {"no data chunk", WithoutLast(Wav(1, 1, 1000, 16, 0, 0), 8), -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto clip = engine::AudioClip::FromWav("x", c.bytes, error);
        if (c.length < 0.0) {
            EXPECT_FALSE(clip);
            EXPECT_FALSE(error.empty());
        } else {
            ASSERT_TRUE(clip) << error;
            EXPECT_DOUBLE_EQ(clip->Length(), c.length);
            EXPECT_EQ(clip->WavBytes().size(), c.bytes.size());
        }
    }
}

TEST(AudioClipWav, SamplesMadeInCodeBecomeAWavOfTheirLength) {
    const std::vector<int16_t> samples(441, 1000);
    const auto clip = engine::AudioClip::FromSamples("beep", 44100, samples);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "beep");
    EXPECT_EQ(clip->Frames(), 441u);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->BitsPerSample(), 16);
    EXPECT_DOUBLE_EQ(clip->Length(), 0.01);
    std::string error;
    const auto again = engine::AudioClip::FromWav("copy", clip->WavBytes(), error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->Frames(), 441u);
}

TEST(AudioClipResource, LoadedByPathAndBrokenFilesReportedOnce) {
    TempContent content;
    const auto good = engine::AudioClip::FromSamples("", 1000, std::vector<int16_t>(250, 0));
    // The iterator pair keeps the zero bytes, at which a C string would end.
    content.Write("resources/Sounds/tap.wav", std::string(good->WavBytes().begin(), good->WavBytes().end()));
    content.Write("resources/Sounds/bad.wav", "RIFF....WAVEjunk");
    engine::ContentLibrary library(content.Root(), engine::ComponentRegistry());

    const auto tap = library.Load<engine::AudioClip>("Sounds/tap");
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->Name(), "Sounds/tap");
    EXPECT_DOUBLE_EQ(tap->Length(), 0.25);
    EXPECT_EQ(library.Load<engine::AudioClip>("Sounds/tap"), tap);  // cached
    EXPECT_FALSE(library.Load<engine::AudioClip>("Sounds/none"));
    EXPECT_FALSE(library.HasErrors());  // a missing file is a normal outcome

    // The second failing load must return null again without adding another error.
    EXPECT_FALSE(library.Load<engine::AudioClip>("Sounds/bad"));
    EXPECT_FALSE(library.Load<engine::AudioClip>("Sounds/bad"));
    ASSERT_EQ(library.Errors().size(), 1u);
    EXPECT_NE(library.Errors()[0].ToString().find("Sounds/bad.wav"), std::string::npos);
    EXPECT_EQ(library.LoadAll<engine::AudioClip>("Sounds").size(), 1u);
}

}  // namespace
