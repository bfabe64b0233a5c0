#pragma once

#include "engine/render/GL.h"

#include <string>

namespace engine {

// Compiles and links a vertex + fragment shader pair. Returns 0 and fills `error` with the
// driver's log when either stage fails. Needs a current GL context.
GLuint LinkGLProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace engine
