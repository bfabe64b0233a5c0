/*
 * Keeps at most one requested shot: a later accepted Ask replaces it, and Take hands it over once.
 */
#include "engine/platform/ScreenCapture.h"

#include <algorithm>

namespace engine {

bool ScreenCapture::Ask(const std::string& fileName, int multiply) {
    const std::filesystem::path name(fileName);
    if (fileName.empty() || name.has_parent_path() || name.is_absolute() || fileName == "." ||
        fileName == ".." || fileName.find('/') != std::string::npos ||
        fileName.find('\\') != std::string::npos) {
        return false;
    }
    pending = {folder / name, std::clamp(multiply, 1, 4)};
    return true;
}

std::optional<ScreenCapture::Shot> ScreenCapture::Take() {
    std::optional<Shot> taken = std::move(pending);
    // A moved-from optional still holds a value, so without this the next Take would return a Shot
    // again.
    pending.reset();
    return taken;
}

}  // namespace engine
