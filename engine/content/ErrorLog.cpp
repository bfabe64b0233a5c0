/*
 * Stores reported content errors, echoing each first when enabled.
 */
#include "engine/content/ErrorLog.h"

#include <spdlog/spdlog.h>

namespace engine {

void ErrorLog::Report(ContentError error) {
    if (echo) {
        spdlog::error("{}", error.ToString());
    }
    // Moved last, because the echo still reads it.
    errors.push_back(std::move(error));
}

}  // namespace engine
