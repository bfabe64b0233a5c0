#include <emscripten/html5.h>

#include "engine/render/GL.h"

namespace engine::gl {

bool HasDepthClamp() {
    // Asked for once, in the context current at the first shadow pass (the game has one).
    static const bool has = [] {
        const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
        return context && emscripten_webgl_enable_extension(context, "EXT_depth_clamp");
    }();
    return has;
}

}  // namespace engine::gl
