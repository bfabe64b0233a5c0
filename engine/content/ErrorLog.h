#pragma once

#include <vector>

#include "engine/content/ContentError.h"

namespace engine {

// Every content error met so far, in the order found. Shared by the library and the prefabs it
// made, so problems found while instantiating land in the same list.
class ErrorLog {
public:
    // Logs the error with spdlog and keeps it.
    void Report(ContentError error);

    const std::vector<ContentError>& All() const { return errors; }
    size_t Count() const { return errors.size(); }

private:
    std::vector<ContentError> errors;
};

}  // namespace engine
