#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The wall clock as the system gives it: seconds since 1970 (UTC) and the local zone's offset.
struct WallTime {
    int64_t utcSeconds = 0;
    int32_t utcOffsetSeconds = 0;
    bool operator==(const WallTime&) const = default;
    static WallTime System();
};

// One thing the outside world told a frame. Pointer positions are window pixels (y up), whole
// numbers as the window reports them; a window change carries the size and the safe area.
struct InputEvent {
    enum class Kind : uint8_t {
        PointerDown = 1,
        PointerMove = 2,
        PointerUp = 3,
        KeyDown = 4,
        KeyUp = 5,
        Text = 6,
        Window = 7,
        Focus = 8,
        Clock = 9,
        Answer = 10,       // the platform's answer to a request the frame made (an address handed on)
        LoadBudgets = 11,  // budgets the frame's background scene load ran, when more than one
    };
    Kind kind = Kind::PointerMove;
    glm::ivec2 position{0};  // pointer events
    int key = 0;             // key events: engine::KeyCode; focus: 1 gained, 0 lost; answer: 1 yes; budgets
    std::string text;        // typed text, UTF-8
    glm::ivec2 size{0};      // window: pixels
    glm::ivec4 safeArea{0};  // window: x, y from the bottom-left, width, height
    WallTime wallTime;       // clock: the wall clock read from this frame on

    bool operator==(const InputEvent&) const = default;
};

// Everything one frame read from outside the game: its duration and, in order, what happened.
struct FrameReading {
    double deltaTime = 0.0;
    std::vector<InputEvent> events;
};

// Frame durations are kept in tenths of a millisecond; a live run rounds to them before it uses
// them, so a replay runs on exactly the values the recording ran on.
constexpr double kReplayTimeUnit = 1e-4;
double QuantizeFrameTime(double seconds);

// A digest of every file under a content folder (names and bytes), as 16 hex digits.
std::string ContentDigest(const std::filesystem::path& root);

// The replay file: an 8-byte mark, then records of [type, length (varint), payload, FNV-1a 32 of
// the payload]. The first record is the header (JSON text: format, game version, content digest,
// seed, the flags that change play, the start store); frame records carry up to a second of frames
// each (binary, see docs/ARCHITECTURE.md); an end record (JSON) closes a run that ended normally.
// Each record is written whole and flushed, so a killed run leaves every record before the last.
class ReplayWriter {
public:
    static constexpr int kFormat = 1;
    static constexpr int kFramesPerChunk = 60;

    // False (with `error`) when the file cannot be written.
    bool Open(const std::filesystem::path& file, const nlohmann::json& header, std::string& error);
    bool IsOpen() const { return out.is_open(); }
    void AddFrame(const FrameReading& frame);
    // Writes what is pending and the end record, and closes the file.
    void Finish(const nlohmann::json& end);
    ~ReplayWriter();

    const std::filesystem::path& Path() const { return path; }

private:
    void WriteChunk();
    void WriteRecord(uint8_t type, const std::string& payload);

    std::filesystem::path path;
    std::ofstream out;
    std::vector<FrameReading> pending;
    uint64_t framesWritten = 0;
};

// A whole replay file read into memory: its header, its frames, and where it stopped reading
// when a record was cut short or damaged.
struct Replay {
    nlohmann::json header;
    std::vector<FrameReading> frames;
    std::optional<nlohmann::json> end;  // none: the recording run did not end normally
    std::string stoppedEarly;           // empty when every record read whole

    // Nothing (with `error`) when the file cannot be read or is not a replay at all.
    static std::optional<Replay> Read(const std::filesystem::path& file, std::string& error);
};

// The chunk codec, apart for tests: frames in, bytes out, and back.
std::string EncodeFrames(uint64_t firstFrame, const std::vector<FrameReading>& frames);
// False when the bytes do not decode whole.
bool DecodeFrames(const std::string& bytes, uint64_t& firstFrame, std::vector<FrameReading>& frames);

}  // namespace engine
