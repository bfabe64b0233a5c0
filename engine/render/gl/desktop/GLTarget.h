#pragma once

// Desktop OpenGL 3.3 core, loaded by libepoxy.
#include <epoxy/gl.h>

namespace engine::gl {

inline constexpr const char* kShaderPrelude = "#version 330 core\n";

// Copies between textures without a framebuffer round trip (GL 4.3 or the ARB extension).
inline bool HasCopyImage() {
    return epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image");
}

inline void SetDepthClamp(bool on) {
    on ? glEnable(GL_DEPTH_CLAMP) : glDisable(GL_DEPTH_CLAMP);
}

}  // namespace engine::gl
