#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string_view>

namespace engine {

// Game events as JSON lines ({"t": game seconds, "event": name, ...fields}) for `--trace`:
// screens, sublevel results, money, saves, ads, sounds, haptics. A world without one traces
// nothing; emitting is then a single lookup.
class TraceLog {
public:
    explicit TraceLog(std::ostream& out) : out(out) {}

    void Emit(double gameTime, std::string_view event,
              const nlohmann::json& fields = nlohmann::json::object());
    size_t LinesWritten() const { return lines; }
    // A line could not be written (a full disk, a closed pipe): the trace is incomplete.
    bool WriteFailed() const { return failedErrno != 0; }
    // The system's error number of the first failed write (EIO when the stream gave none).
    int WriteErrno() const { return failedErrno; }

private:
    std::ostream& out;
    size_t lines = 0;
    int failedErrno = 0;
};

}  // namespace engine
