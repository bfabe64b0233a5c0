#pragma once

// The GL entry points of this build's target. The build puts one GLTarget.h on the include path:
// engine/render/gl/desktop (OpenGL 3.3 core through libepoxy) or engine/render/gl/web (OpenGL ES
// 3.0, which is WebGL 2, through Emscripten's headers). Code that draws includes this file only.
#include <GLTarget.h>

#include <string>
#include <string_view>

namespace engine::gl {

// Shader sources start with "#version 330 core"; this swaps that line for the target's version
// line and precision prelude, so each shader keeps one source for both targets.
std::string ForTarget(std::string_view source);

}  // namespace engine::gl
