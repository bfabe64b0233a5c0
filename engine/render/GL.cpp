/*
 * Swaps an exact leading desktop version line for the target's prelude; other sources just get it
 * prepended.
 */
#include "engine/render/GL.h"

namespace engine::gl {

std::string ForTarget(std::string_view source) {
    constexpr std::string_view kDesktopVersion = "#version 330 core\n";
    if (source.starts_with(kDesktopVersion)) {
        source.remove_prefix(kDesktopVersion.size());
    }
    std::string out(kShaderPrelude);
    out += source;
    return out;
}

}  // namespace engine::gl
