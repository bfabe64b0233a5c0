#pragma once

#include <vector>

#include "engine/content/ContentError.h"

namespace engine {

// Every content error met so far, in the order found. Shared by the library and the prefabs it
// made, so problems found while instantiating land in the same list.
class ErrorLog {
public:
    // Logs the error with spdlog (unless echo is off) and keeps it.
    void Report(ContentError error);
    // Off: errors are only kept, for a caller that prints them itself (once).
    void SetEcho(bool on) { echo = on; }

    const std::vector<ContentError>& All() const { return errors; }
    size_t Count() const { return errors.size(); }

private:
    std::vector<ContentError> errors;
    bool echo = true;
};

}  // namespace engine
