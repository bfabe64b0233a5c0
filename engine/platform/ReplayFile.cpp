/*
 * Packs the outside input of a run's frames into a compact file and reads such a file back. The
 * writer gathers frames, encodes each batch as one chunk and stores it as a checksummed record
 * between a header and an end record. The reader walks the records in order, stops at the first
 * one that is cut short, damaged or out of place, and keeps the frames before it. Encoder and
 * decoder update a ChunkState in the same way after each value, so a change to the field order on
 * one side needs the same change on the other.
 */
#include "engine/platform/ReplayFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <sstream>

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMark("TBREPLAY", 8);
// The type bytes are part of the file format: Replay::Read chooses its branch by them, and a type
// it does not know counts as damage.
constexpr uint8_t kHeaderRecord = 'H';
constexpr uint8_t kFramesRecord = 'F';
constexpr uint8_t kEndRecord = 'E';
// No record of ours comes near this; a larger length is damage, not a record to allocate for.
constexpr uint64_t kLargestRecord = uint64_t{64} << 20;

// The check stored with each record's payload. The cast to an unsigned byte matters where char is
// signed: a byte such as 0x80 would otherwise be sign-extended and disturb the upper bits of the
// hash too.
uint32_t Fnv32(std::string_view bytes) {
    uint32_t hash = 2166136261u;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    return hash;
}

// Seven bits per byte, lowest first, with the top bit set on every byte but the last. 300 goes out
// as 0xAC 0x02: its low seven bits are 0x2C plus the top bit, and 300 >> 7 leaves 2.
void PutVarint(std::string& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// Zigzag mapping keeps small negative numbers short: 0, -1, 1, -2 become 0, 1, 2, 3. The signed
// shift gives all ones for a negative value, which flips the doubled bits, so -3 becomes 5.
void PutSigned(std::string& out, int64_t value) {
    PutVarint(out, (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63));
}

// Reads from a byte string, failing (and staying failed) past its end.
class ByteReader {
public:
    // Keeps only a view, so the bytes must outlive the reader.
    explicit ByteReader(std::string_view bytes) : bytes(bytes) {}

    bool Varint(uint64_t& value) {
        value = 0;
        // Ten groups of seven bits cover 64 bits; a tenth byte that still asks for another makes
        // the read fail.
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= bytes.size()) {
                return false;
            }
            const auto byte = static_cast<uint8_t>(bytes[at++]);
            value |= static_cast<uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) {
                return true;
            }
        }
        return false;
    }
    bool Signed(int64_t& value) {
        uint64_t raw = 0;
        if (!Varint(raw)) {
            return false;
        }
        // Undoes the zigzag: 5 has its low bit set, so 5 >> 1 = 2 is flipped into -3, while 6
        // gives 3.
        value = static_cast<int64_t>(raw >> 1) ^ -static_cast<int64_t>(raw & 1);
        return true;
    }
    bool Int(int& value) {
        int64_t wide = 0;
        if (!Signed(wide) || wide < INT32_MIN || wide > INT32_MAX) {
            return false;
        }
        value = static_cast<int>(wide);
        return true;
    }
    bool Byte(uint8_t& value) {
        if (at >= bytes.size()) {
            return false;
        }
        value = static_cast<uint8_t>(bytes[at++]);
        return true;
    }
    bool Bytes(size_t count, std::string& value) {
        // Tested by subtraction because at never passes the end, whereas at + count could wrap for
        // a huge count taken from a file.
        if (count > bytes.size() - at) {
            return false;
        }
        value.assign(bytes.substr(at, count));
        at += count;
        return true;
    }
    bool AtEnd() const { return at == bytes.size(); }
    size_t Offset() const { return at; }

private:
    std::string_view bytes;
    size_t at = 0;
};

// What each chunk starts from, so that a chunk decodes without those before it.
struct ChunkState {
    int64_t lastTicks = 0;  // frame times in replay units, or a double's bits (see EncodeFrames)
    // Starts at the origin in each chunk, so the chunk's first pointer event carries its full
    // position and later ones just the step.
    glm::ivec2 lastPointer{0};
    WallTime lastWall;
};

// Writes the kind and then only the fields that kind uses; the others read back as their defaults.
// DecodeEvent has to read the same fields in the same order.
void EncodeEvent(std::string& out, const InputEvent& event, ChunkState& state) {
    out.push_back(static_cast<char>(event.kind));
    switch (event.kind) {
        case InputEvent::Kind::PointerDown:
        case InputEvent::Kind::PointerMove:
        case InputEvent::Kind::PointerUp:
            // Going from (100, 200) to (103, 198) writes 3 and -2, one byte each.
            PutSigned(out, event.position.x - state.lastPointer.x);
            PutSigned(out, event.position.y - state.lastPointer.y);
            state.lastPointer = event.position;
            break;
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp:
        case InputEvent::Kind::Focus:
        case InputEvent::Kind::Answer:
        case InputEvent::Kind::LoadBudgets:
            PutSigned(out, event.key);
            break;
        case InputEvent::Kind::Text:
            PutVarint(out, event.text.size());
            out += event.text;
            break;
        case InputEvent::Kind::Window:
            PutSigned(out, event.size.x);
            PutSigned(out, event.size.y);
            for (int i = 0; i < 4; ++i) {
                PutSigned(out, event.safeArea[i]);
            }
            break;
        case InputEvent::Kind::Clock:
            PutSigned(out, event.wallTime.utcSeconds - state.lastWall.utcSeconds);
            PutSigned(out, int64_t{event.wallTime.utcOffsetSeconds} - state.lastWall.utcOffsetSeconds);
            state.lastWall = event.wallTime;
            break;
    }
}

// On failure the event and the state may be half updated; DecodeFrames then gives up the whole
// chunk.
bool DecodeEvent(ByteReader& in, InputEvent& event, ChunkState& state) {
    uint8_t kind = 0;
    if (!in.Byte(kind)) {
        return false;
    }
    event = InputEvent{};
    // A byte with no case below leaves the switch and fails the decode.
    event.kind = static_cast<InputEvent::Kind>(kind);
    switch (event.kind) {
        case InputEvent::Kind::PointerDown:
        case InputEvent::Kind::PointerMove:
        case InputEvent::Kind::PointerUp: {
            int dx = 0;
            int dy = 0;
            if (!in.Int(dx) || !in.Int(dy)) {
                return false;
            }
            event.position = state.lastPointer + glm::ivec2(dx, dy);
            state.lastPointer = event.position;
            return true;
        }
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp:
        case InputEvent::Kind::Focus:
        case InputEvent::Kind::Answer:
        case InputEvent::Kind::LoadBudgets:
            return in.Int(event.key);
        case InputEvent::Kind::Text: {
            uint64_t length = 0;
            return in.Varint(length) && in.Bytes(static_cast<size_t>(length), event.text);
        }
        case InputEvent::Kind::Window:
            return in.Int(event.size.x) && in.Int(event.size.y) && in.Int(event.safeArea.x) &&
                   in.Int(event.safeArea.y) && in.Int(event.safeArea.z) && in.Int(event.safeArea.w);
        case InputEvent::Kind::Clock: {
            int64_t utc = 0;
            int offset = 0;
            if (!in.Signed(utc) || !in.Int(offset)) {
                return false;
            }
            event.wallTime = {state.lastWall.utcSeconds + utc, state.lastWall.utcOffsetSeconds + offset};
            state.lastWall = event.wallTime;
            return true;
        }
    }
    return false;  // a kind this format does not have
}

}  // namespace

WallTime WallTime::System() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // tm_gmtoff is the offset in seconds east of UTC with daylight saving included, so a zone two
    // hours ahead gives 7200.
    localtime_r(&now, &local);
    return {static_cast<int64_t>(now), static_cast<int32_t>(local.tm_gmtoff)};
}

// Negative times become zero and the rest go to the nearest unit: 0.01667 s is 166.7 units, rounds
// to 167 and comes back as 0.0167 s. EncodeFrames tests with the same arithmetic, so a value
// rounded here takes the compact form.
double QuantizeFrameTime(double seconds) {
    return std::round(std::max(seconds, 0.0) / kReplayTimeUnit) * kReplayTimeUnit;
}

// Gathers the relative paths and sorts them before hashing, because a directory walk promises no
// order and the hash depends on it.
std::string ContentDigest(const fs::path& root) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            files.push_back(fs::relative(it->path(), root, ec));
        }
    }
    std::sort(files.begin(), files.end());
    // FNV-1a 64 over each file's name and bytes.
    uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](std::string_view bytes) {
        for (const char c : bytes) {
            hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
        }
    };
    std::string buffer;
    for (const fs::path& file : files) {
        mix(file.generic_string());
        // The zero byte ends the name, and the size with its colon comes before the content, so
        // bytes that shift between a name and a content, or between neighbouring files, change the
        // digest.
        mix(std::string_view("\0", 1));
        std::ifstream in(root / file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        buffer = bytes.str();
        mix(fmt::format("{}:", buffer.size()));
        mix(buffer);
    }
    return fmt::format("{:016x}", hash);
}

// The same bits as another type of the same size (std::bit_cast is missing from the web
// target's C++ library).
template <typename To, typename From>
To SameBits(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

// A frame time as the chunk stores it: whole replay units, or the double's own bits when it is
// not a whole number of them (a headless run's 1/60 s).
int64_t TimeCode(double seconds, bool inUnits) {
    return inUnits ? static_cast<int64_t>(std::llround(seconds / kReplayTimeUnit))
                   : SameBits<int64_t>(seconds);
}

double TimeFromCode(int64_t code, bool inUnits) {
    return inUnits ? static_cast<double>(code) * kReplayTimeUnit : SameBits<double>(code);
}

// Writes the first frame's index, the frame count, a time mode byte, then each frame's time step
// and events. Unit mode is chosen only if every frame time survives the trip through units
// exactly; a single 1/60 s frame switches the whole chunk to raw double bits, so no time is
// rounded here.
std::string EncodeFrames(uint64_t firstFrame, const std::vector<FrameReading>& frames) {
    const bool inUnits = std::all_of(frames.begin(), frames.end(), [](const FrameReading& frame) {
        return TimeFromCode(TimeCode(frame.deltaTime, true), true) == frame.deltaTime;
    });
    std::string out;
    PutVarint(out, firstFrame);
    PutVarint(out, frames.size());
    out.push_back(inUnits ? 0 : 1);
    ChunkState state;
    for (const FrameReading& frame : frames) {
        const int64_t ticks = TimeCode(frame.deltaTime, inUnits);
        // Subtracted as unsigned because the bit patterns of two doubles can lie far apart and
        // signed overflow is undefined; the decoder's unsigned sum wraps back to the same value.
        const auto delta =
            static_cast<int64_t>(static_cast<uint64_t>(ticks) - static_cast<uint64_t>(state.lastTicks));
        state.lastTicks = ticks;
        // Unit mode folds a has-events flag into the step. After a frame of 167 units, one of 166
        // with a single event gives -1 * 2 + 1 = -1, one byte, followed by the event count less
        // one, 0. Steps from -32 to 31 fit in that one byte.
        if (inUnits) {
            // Most frames say nothing and last about as long as the one before: one byte.
            PutSigned(out, delta * 2 + (frame.events.empty() ? 0 : 1));
            if (!frame.events.empty()) {
                PutVarint(out, frame.events.size() - 1);
            }
        } else {
            PutSigned(out, delta);
            PutVarint(out, frame.events.size());
        }
        for (const InputEvent& event : frame.events) {
            EncodeEvent(out, event, state);
        }
    }
    return out;
}

// Only a true result makes firstFrame and frames usable; a failure can leave part of the chunk in
// them.
bool DecodeFrames(const std::string& bytes, uint64_t& firstFrame, std::vector<FrameReading>& frames) {
    ByteReader in(bytes);
    uint64_t count = 0;
    uint8_t timeMode = 0;
    // A frame takes at least one byte, so a count above the payload's size must be wrong. The test
    // also bounds the reserve below, and the event counts are limited for the same reason.
    if (!in.Varint(firstFrame) || !in.Varint(count) || count > bytes.size() || !in.Byte(timeMode) ||
        timeMode > 1) {
        return false;
    }
    const bool inUnits = timeMode == 0;
    ChunkState state;
    frames.clear();
    frames.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        FrameReading frame;
        int64_t ticks = 0;
        uint64_t events = 0;
        if (inUnits) {
            int64_t code = 0;
            if (!in.Signed(code)) {
                return false;
            }
            ticks = code >> 1;  // the code was delta * 2 + has-events
            if ((code & 1) && (!in.Varint(events) || ++events > bytes.size())) {
                return false;
            }
        } else if (!in.Signed(ticks) || !in.Varint(events) || events > bytes.size()) {
            return false;
        }
        state.lastTicks =
            static_cast<int64_t>(static_cast<uint64_t>(state.lastTicks) + static_cast<uint64_t>(ticks));
        frame.deltaTime = TimeFromCode(state.lastTicks, inUnits);
        // Raw bits can spell an infinity, a NaN or a negative number, and none of these is a
        // duration.
        if (!std::isfinite(frame.deltaTime) || frame.deltaTime < 0.0) {
            return false;
        }
        frame.events.resize(static_cast<size_t>(events));
        for (InputEvent& event : frame.events) {
            if (!DecodeEvent(in, event, state)) {
                return false;
            }
        }
        frames.push_back(std::move(frame));
    }
    return in.AtEnd();
}

// Truncates an existing file and writes the mark and header at once, so a failing disk shows
// before any frame is added. After a failure the file is closed, which turns AddFrame and Finish
// into no-ops.
bool ReplayWriter::Open(const fs::path& file, const nlohmann::json& header, std::string& error) {
    path = file;
    out.open(file, std::ios::binary | std::ios::out | std::ios::trunc);
    if (!out.is_open()) {
        error = std::strerror(errno);
        return false;
    }
    out.write(kMark.data(), static_cast<std::streamsize>(kMark.size()));
    WriteRecord(kHeaderRecord, header.dump());
    if (!out) {
        error = "write failed";
        out.close();
        return false;
    }
    return true;
}

void ReplayWriter::AddFrame(const FrameReading& frame) {
    if (!out.is_open()) {
        return;
    }
    pending.push_back(frame);
    if (pending.size() >= static_cast<size_t>(kFramesPerChunk)) {
        WriteChunk();
    }
}

void ReplayWriter::WriteChunk() {
    if (pending.empty()) {
        return;
    }
    // The index goes in before the counter moves on: full chunks begin at 0, 60, 120 and so on,
    // which lets Replay::Read notice a missing or repeated one.
    WriteRecord(kFramesRecord, EncodeFrames(framesWritten, pending));
    framesWritten += pending.size();
    pending.clear();
}

void ReplayWriter::WriteRecord(uint8_t type, const std::string& payload) {
    std::string record;
    record.push_back(static_cast<char>(type));
    PutVarint(record, payload.size());
    record += payload;
    // The check covers the payload, not the type or length, and goes out lowest byte first
    // whatever the machine's byte order.
    const uint32_t check = Fnv32(payload);
    for (int i = 0; i < 4; ++i) {
        record.push_back(static_cast<char>((check >> (8 * i)) & 0xFF));
    }
    // One write per record and straight to the file: a run killed after it keeps it whole.
    out.write(record.data(), static_cast<std::streamsize>(record.size()));
    out.flush();
}

void ReplayWriter::Finish(const nlohmann::json& end) {
    if (!out.is_open()) {
        return;
    }
    // Must come before the count is taken, since WriteChunk advances framesWritten. The end value
    // has to be a JSON object or null, and a "frames" entry of its own is overwritten.
    WriteChunk();
    nlohmann::json closing = end;
    closing["frames"] = framesWritten;
    WriteRecord(kEndRecord, closing.dump());
    out.close();
}

ReplayWriter::~ReplayWriter() {
    // A run that stopped without finishing still keeps its last frames.
    WriteChunk();
}

// Damage after the header still gives a Replay, with the frames read so far and the reason in
// stoppedEarly. The result is empty only when the file cannot be opened or lacks the mark or a
// readable header.
std::optional<Replay> Replay::Read(const fs::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        error = fmt::format("cannot read it: {}", std::strerror(errno));
        return std::nullopt;
    }
    std::ostringstream all;
    all << in.rdbuf();
    const std::string bytes = all.str();
    // A file shorter than the mark compares unequal as well, so the substr below stays in range.
    if (bytes.compare(0, kMark.size(), kMark) != 0) {
        error = "not a replay file";
        return std::nullopt;
    }
    Replay replay;
    ByteReader reader(std::string_view(bytes).substr(kMark.size()));
    bool headerRead = false;
    while (!reader.AtEnd()) {
        // Messages count bytes from the start of the file, so the mark's length is added back: the
        // first record starts at byte 8.
        const size_t start = kMark.size() + reader.Offset();
        uint8_t type = 0;
        uint64_t length = 0;
        std::string payload;
        std::string check;
        if (!reader.Byte(type) || !reader.Varint(length) || length > kLargestRecord ||
            !reader.Bytes(static_cast<size_t>(length), payload) || !reader.Bytes(4, check)) {
            replay.stoppedEarly = fmt::format("cut short at byte {}", start);
            break;
        }
        uint32_t stored = 0;
        for (int i = 0; i < 4; ++i) {
            stored |= static_cast<uint32_t>(static_cast<uint8_t>(check[static_cast<size_t>(i)])) << (8 * i);
        }
        bool whole = stored == Fnv32(payload);
        // A second header, a record ahead of the header and an unknown type all fall through to
        // the last branch and count as damage.
        if (whole && type == kHeaderRecord && !headerRead) {
            // With exceptions off, bad JSON parses to a discarded value, which is not an object
            // and so fails the next test.
            replay.header = nlohmann::json::parse(payload, nullptr, false);
            whole = replay.header.is_object();
            headerRead = whole;
        } else if (whole && type == kFramesRecord && headerRead) {
            uint64_t first = 0;
            std::vector<FrameReading> frames;
            // A chunk must begin exactly where the frames so far end, or the replay would run out
            // of step with the recording.
            whole = DecodeFrames(payload, first, frames) && first == replay.frames.size();
            if (whole) {
                std::move(frames.begin(), frames.end(), std::back_inserter(replay.frames));
            }
        } else if (whole && type == kEndRecord && headerRead) {
            replay.end = nlohmann::json::parse(payload, nullptr, false);
            break;
        } else {
            whole = false;
        }
        if (!whole) {
            replay.stoppedEarly = fmt::format("damaged record at byte {}", start);
            break;
        }
    }
    if (!headerRead) {
        error = replay.stoppedEarly.empty() ? "no header" : "its header is " + replay.stoppedEarly;
        return std::nullopt;
    }
    return replay;
}

}  // namespace engine
