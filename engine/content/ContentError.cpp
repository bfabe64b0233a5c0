/*
 * Formats an error as file, line, pointer and message, leaving out a zero line or an empty
 * pointer.
 */
#include "engine/content/ContentError.h"

namespace engine {

std::string ContentError::ToString() const {
    std::string text = file.generic_string();
    if (line > 0) {
        text += ":" + std::to_string(line);
    }
    text += ": ";
    if (!pointer.empty()) {
        text += pointer + ": ";
    }
    return text + message;
}

}  // namespace engine
