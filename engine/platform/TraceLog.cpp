/*
 * Writes one flushed JSON line per event and keeps the error number of the first failed write.
 */
#include "engine/platform/TraceLog.h"

#include <cerrno>
#include <cmath>

namespace engine {

void TraceLog::Emit(double gameTime, std::string_view event, const nlohmann::json& fields) {
    nlohmann::json line = {{"t", std::round(gameTime * 1000.0) / 1000.0}, {"event", event}};
    if (fields.is_object()) {
        line.update(fields);
    }
    // Cleared so a stale value is not taken for this write's error.
    errno = 0;
    out << line.dump() << '\n';
    out.flush();
    if (!out && failedErrno == 0) {
        failedErrno = errno != 0 ? errno : EIO;
    }
    ++lines;
}

}  // namespace engine
