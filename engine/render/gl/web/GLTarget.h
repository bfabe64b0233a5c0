#pragma once

// OpenGL ES 3.0, which the browser runs as WebGL 2, through Emscripten's GL headers.
#include <GLES3/gl3.h>

namespace engine::gl {

// ES shaders declare their precision; shadow samplers have no default one.
inline constexpr const char* kShaderPrelude =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";

// WebGL 2 has no texture-to-texture copy: the renderer blits through framebuffers instead.
inline bool HasCopyImage() {
    return false;
}

// Depth clamping comes with the EXT_depth_clamp extension where the browser has it (the window
// asks for it); without, shadow casters beyond the light's near plane are clipped.
inline constexpr GLenum kDepthClamp = 0x864F;  // GL_DEPTH_CLAMP_EXT
bool HasDepthClamp();

inline void SetDepthClamp(bool on) {
    if (HasDepthClamp()) {
        on ? glEnable(kDepthClamp) : glDisable(kDepthClamp);
    }
}

}  // namespace engine::gl

// Only the desktop calls it (HasCopyImage() is false here); declared so the renderer's one source
// compiles for both.
inline void glCopyImageSubData(GLuint, GLenum, GLint, GLint, GLint, GLint, GLuint, GLenum, GLint, GLint,
                               GLint, GLint, GLsizei, GLsizei, GLsizei) {}
