/*
 * Draws a world through its main camera into an offscreen buffer, then resolves, scales or
 * edge-smooths that buffer into the window. Render drives a frame: it gathers the mesh renderers,
 * draws or reuses the shadow map, then draws opaque surfaces, solid particles, background, floor
 * discs and rings, see-through surfaces, and last trails and particle quads. GPU copies of meshes,
 * blended meshes and textures are made on first use, stamped with the frame number and freed by
 * Evict when they go undrawn. The passes share GL state and the current surface program, so their
 * order matters. Init must succeed before Render, and a GL context must be current throughout.
 */
#include "engine/render/GLRenderer.h"

#include <SDL2/SDL_image.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ContactShadow.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLShaders.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SideRing.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SceneCover.h"

namespace engine {

namespace {

// Frames a cached buffer or texture may go undrawn before it is freed.
constexpr uint64_t kEvictAfterFrames = 300;
// Stands in for the material colour of sub-meshes and mesh particles that have no material.
const Color kDefaultSurface{0.82f, 0.82f, 0.84f, 1.0f};
// Sixteen bits over the light's depth range of the arena are steps of a millimetre or less, far
// under the shadow bias: half the memory of 24 bits, and a software driver compares them as fast.
constexpr GLenum kShadowDepthFormat = GL_DEPTH_COMPONENT16;

// A name the linked program does not use gives -1, and the glUniform calls ignore that location,
// so a shader build may leave out a uniform without breaking the code that sets it.
GLint Loc(GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
}

// Records the layout of Mesh::Vertex in the bound vertex array, reading from the bound
// GL_ARRAY_BUFFER; both must be bound first. Position, normal and uv go to locations 0, 1 and 2,
// which the mesh shaders have to match.
void SetMeshAttributes() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex),
                          reinterpret_cast<void*>(offsetof(Mesh::Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex),
                          reinterpret_cast<void*>(offsetof(Mesh::Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex),
                          reinterpret_cast<void*>(offsetof(Mesh::Vertex, uv)));
}

// Tells whether a renderer needs its own blended vertices. With no blend shapes, or all weights at
// exactly 0, the shared static mesh is drawn instead; Render also uses the answer to mark a shadow
// caster as deforming.
bool HasWeights(const MeshRenderer& renderer, const Mesh& mesh) {
    if (mesh.BlendShapeCount() == 0) {
        return false;
    }
    const auto weights = renderer.BlendShapeWeights();
    return std::any_of(weights.begin(), weights.end(), [](float w) { return w != 0.0f; });
}

// Every texture the 3D pass binds, the white stand-in too, samples alike: a software driver
// builds a shader variant for each sampling state it meets.
void SetSurfaceSampling() {
    // One mip level a lookup: half the texel reads of blending two, and the patterns are soft.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    // These set the texture bound to GL_TEXTURE_2D at the time of the call, so the caller binds it
    // first.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

}  // namespace

GLRenderer::GLRenderer() = default;

// Needs the context the objects were made in. The cache loops come before the early return because
// they do nothing on empty maps; the fixed objects are deleted only if Init got as far as building
// a shader.
GLRenderer::~GLRenderer() {
    for (auto& [key, gpu] : meshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
    }
    for (auto& [key, b] : blended) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vbo);
    }
    for (auto& [key, t] : textures) {
        glDeleteTextures(1, &t.id);
    }
    if (surfaceVariants.empty() && depthProgram == 0) {
        return;  // never initialised: no GL objects
    }
    ReleaseSceneBuffers();
    glDeleteTextures(1, &whiteTexture);
    glDeleteTextures(1, &shadowMap);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &staticShadowMap);
    glDeleteFramebuffers(1, &staticShadowFbo);
    glDeleteBuffers(1, &billboardVbo);
    glDeleteVertexArrays(1, &billboardVao);
    glDeleteVertexArrays(1, &emptyVao);
    for (const GLuint program : {depthProgram, backgroundProgram, billboardProgram, edgeSmoothProgram}) {
        glDeleteProgram(program);
    }
    for (const auto& [taps, variant] : surfaceVariants) {
        glDeleteProgram(variant.program);
    }
}

// Builds the programs, the billboard buffer, the white texture and the two shadow maps. On failure
// it returns false with a message in `error`, and whatever was already made is left to the
// destructor.
bool GLRenderer::Init(const std::filesystem::path& root, std::string& error) {
    contentRoot = root;
    // Each build below runs only when the one before it succeeded, so `error` holds the log of the
    // first failure, and testing the last program is enough to test them all.
    const bool surfaceBuilt = UseSurfaceVariant(quality.shadowTaps, false, error);
    depthProgram =
        surfaceBuilt ? LinkGLProgram(GLShaders::kDepthVertex, GLShaders::kDepthFragment, error) : 0;
    backgroundProgram =
        depthProgram ? LinkGLProgram(GLShaders::kBackgroundVertex, GLShaders::kBackgroundFragment, error) : 0;
    billboardProgram = backgroundProgram
                           ? LinkGLProgram(GLShaders::kBillboardVertex, GLShaders::kBillboardFragment, error)
                           : 0;
    edgeSmoothProgram =
        billboardProgram ? LinkGLProgram(GLShaders::kEdgeSmoothVertex, GLShaders::kEdgeSmoothFragment, error)
                         : 0;
    if (!edgeSmoothProgram) {
        error = "shader build failed: " + error;
        return false;
    }
    // Sampler units are stored in the program itself, so setting them once here lasts as long as
    // the program does. The program must be current for glUniform1i to reach it.
    glUseProgram(billboardProgram);
    glUniform1i(Loc(billboardProgram, "uTexture"), 0);
    glUseProgram(edgeSmoothProgram);
    glUniform1i(Loc(edgeSmoothProgram, "uPicture"), 0);
    glUseProgram(0);

    // Core profile draws need a vertex array bound even when the shader reads no attributes;
    // emptyVao serves the single-triangle passes (background and edge smoothing).
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &billboardVao);
    glGenBuffers(1, &billboardVbo);
    // The attribute pointers remember billboardVbo, so FlushBillboards can replace that buffer's
    // contents each time without describing the layout again.
    glBindVertexArray(billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex),
                          reinterpret_cast<void*>(offsetof(BillboardVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex),
                          reinterpret_cast<void*>(offsetof(BillboardVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex),
                          reinterpret_cast<void*>(offsetof(BillboardVertex, uv)));
    glBindVertexArray(0);

    // Bound for surfaces without a texture, or whose image could not be loaded: sampling it gives
    // 1 in every channel.
    const uint32_t white = 0xFFFFFFFFu;
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    // The sampling asks for mip levels; a 1x1 image is its own full chain, so it is complete
    // without glGenerateMipmap.
    SetSurfaceSampling();

    // The upper limit for quality.samples. BeginScenePass sets it to 0 if the driver refuses a
    // multisampled buffer after all.
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    copyImage = gl::HasCopyImage();
    shadowSize = std::max(quality.shadowMapSize, 1);
    // Two maps of the same size and format: the static one keeps the still casters between frames,
    // the other receives a copy of it plus the moving casters. The copy in BuildShadowMap relies
    // on the two matching.
    for (auto [map, fbo] :
         {std::pair{&shadowMap, &shadowFbo}, std::pair{&staticShadowMap, &staticShadowFbo}}) {
        glGenTextures(1, map);
        glBindTexture(GL_TEXTURE_2D, *map);
        glTexImage2D(GL_TEXTURE_2D, 0, kShadowDepthFormat, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // With the compare mode below, a lookup returns the result of a depth comparison rather
        // than the depth, and linear filtering lets the driver blend neighbouring results into a
        // softer edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The lookup passes a reference depth; GL_LEQUAL gives 1 (lit) where that reference is no
        // farther from the light than the depth stored in the map.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, *map, 0);
        // Depth only: glDrawBuffers is the form both desktop GL and GL ES have.
        const GLenum noColour = GL_NONE;
        glDrawBuffers(1, &noColour);
        glReadBuffer(GL_NONE);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            error = "the shadow map framebuffer is incomplete";
            return false;
        }
    }
    return true;
}

// Kept at 1 or more, because the sizes are divisors for the aspect in Render and for the scale in
// HideUnderOpaqueUi. A minimised window of 0 by 0 thus counts as 1 by 1.
void GLRenderer::SetViewport(int width, int height) {
    viewportWidth = std::max(width, 1);
    viewportHeight = std::max(height, 1);
}

// Makes the surface program for a tap count and texturing current in the members, building it on
// first use. The key packs both: 4 taps textured is 4 * 2 + 1 = 9, and SetQuality gets the taps
// back as 9 / 2 = 4. It does not leave the program bound; callers do that. On failure the members
// keep the previous variant.
bool GLRenderer::UseSurfaceVariant(int taps, bool textured, std::string& error) {
    const int key = taps * 2 + (textured ? 1 : 0);
    auto it = surfaceVariants.find(key);
    if (it == surfaceVariants.end()) {
        // The version line has to come first and match exactly, since gl::ForTarget swaps it only
        // as a prefix. The defines follow it, ahead of the shader body that they configure.
        const std::string source = "#version 330 core\n#define SHADOW_TAPS " + std::to_string(taps) +
                                   "\n#define TEXTURED " + (textured ? "1" : "0") + "\n" +
                                   GLShaders::kSurfaceFragment;
        const GLuint program = LinkGLProgram(GLShaders::kSurfaceVertex, source.c_str(), error);
        if (!program) {
            return false;
        }
        // Locations differ from one linked program to the next, so the ones set per draw are
        // looked up once here and kept beside their program.
        SurfaceLocations loc;
        loc.model = Loc(program, "uModel");
        loc.normalMatrix = Loc(program, "uNormalMatrix");
        loc.color = Loc(program, "uColor");
        loc.emission = Loc(program, "uEmission");
        loc.unlit = Loc(program, "uUnlit");
        loc.shadowMode = Loc(program, "uShadowMode");
        glUseProgram(program);
        glUniform1i(Loc(program, "uTexture"), 0);
        glUniform1i(Loc(program, "uShadowMap"), 1);
        glUseProgram(0);
        it = surfaceVariants.emplace(key, SurfaceVariant{program, loc}).first;
    }
    // These members are what the drawing code reads. They change together, so the locations belong
    // to the program named here.
    surfaceProgram = it->second.program;
    surfaceLocations = it->second.locations;
    surfaceTaps = taps;
    surfaceTextured = textured;
    return true;
}

// Switches between the plain and the textured build in the middle of a pass. The frame's uniforms
// are not sent again: Render has already run SetupSurfaceUniforms on both builds. Per-object
// uniforms do have to be set again after a switch, which DrawSurface tracks with placedFor. If the
// build fails, the current program stays.
void GLRenderer::SelectSurface(bool textured) {
    if (textured == surfaceTextured) {
        return;
    }
    std::string error;
    if (UseSurfaceVariant(surfaceTaps, textured, error)) {
        glUseProgram(surfaceProgram);
    }
}

// Takes effect with the next Render: the shadow map is resized there and the scene buffers are
// remade in BeginScenePass. Only surface programs are dropped here, so a context must be current
// when the tap count changes.
void GLRenderer::SetQuality(const RenderQuality& wanted) {
    if (wanted.shadowTaps != quality.shadowTaps) {
        // Compiled shaders cost the driver memory; keep only those this level can use. Render
        // picks the frame's builds anew, so the one current now may go too.
        for (auto it = surfaceVariants.begin(); it != surfaceVariants.end();) {
            const int taps = it->first / 2;
            // Render asks for 0 taps when there is no shadow map, 1 for hard shadows and the
            // level's own count otherwise. Going from 16 taps to 4 therefore frees keys 32 and 33
            // and keeps 0 to 3, 8 and 9.
            const bool used = taps == 0 || taps == 1 || taps == std::max(wanted.shadowTaps, 1);
            if (!used) {
                glDeleteProgram(it->second.program);
                it = surfaceVariants.erase(it);
            } else {
                ++it;
            }
        }
        // The deleted program may be the one the members name. Zeroing the name keeps it from
        // being taken for a live program before Render picks a variant again.
        if (!surfaceVariants.contains(surfaceTaps * 2 + (surfaceTextured ? 1 : 0))) {
            surfaceProgram = 0;
        }
    }
    quality = wanted;
}

// Gives both maps new storage under their old names, so the framebuffers stay attached and the
// filter settings stay too. The old depths are lost; BuildShadowMap hands shadowSize to the shadow
// cache on its next update.
void GLRenderer::ResizeShadowMap(int size) {
    size = std::max(size, 1);
    if (size == shadowSize) {
        return;
    }
    shadowSize = size;
    for (const GLuint map : {shadowMap, staticShadowMap}) {
        glBindTexture(GL_TEXTURE_2D, map);
        glTexImage2D(GL_TEXTURE_2D, 0, kShadowDepthFormat, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Binds the offscreen buffer the scene is drawn into, remaking it when size or sample count
// changed. With samples 4 and a driver limit of 2 it uses 2 samples at full size; with samples 1
// and renderScale 0.75, a 1080 x 2400 viewport gives a single-sampled 810 x 1800 buffer.
void GLRenderer::BeginScenePass() {
    // Always a buffer of our own, resolved (or copied) into the window: the window then needs no
    // depth buffer, and a software driver keeps one path for every level.
    const int samples = std::min(quality.samples, maxSamples) > 1 ? std::min(quality.samples, maxSamples) : 0;
    // A multisampled buffer resolves only at its own size.
    const float scale = samples > 0 ? 1.0f : std::clamp(quality.renderScale, 0.25f, 1.0f);
    // Rounded to the nearest pixel and kept at 1 or more, since a tiny viewport times a small
    // scale could round to 0, which is no valid buffer size.
    const int width = std::max(static_cast<int>(std::lround(static_cast<float>(viewportWidth) * scale)), 1);
    const int height = std::max(static_cast<int>(std::lround(static_cast<float>(viewportHeight) * scale)), 1);
    if (!sceneFbo || sceneWidth != width || sceneHeight != height || sceneSamples != samples) {
        // Fresh buffers rather than new storage in old ones, so the driver lets the old go.
        ReleaseSceneBuffers();
        glGenFramebuffers(1, &sceneFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        if (samples > 0) {
            glGenRenderbuffers(1, &sceneColor);
            glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
        } else {
            // A texture, so that edge smoothing can read the picture on its way into the window.
            glGenTextures(1, &sceneTexture);
            glBindTexture(GL_TEXTURE_2D, sceneTexture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glBindTexture(GL_TEXTURE_2D, 0);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTexture, 0);
        }
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        // Sixteen bits of depth are plenty for a camera that keeps metres from the field, and they
        // halve the biggest buffer a multisampled frame holds.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT16, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        // Stored before the completeness check: the retry below must see a sample count that
        // differs from its own, so that it throws the refused buffer away and builds a new one.
        sceneWidth = width;
        sceneHeight = height;
        sceneSamples = samples;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            if (samples > 0) {
                spdlog::warn("Multisampled scene buffer refused ({} samples); drawing without", samples);
                // With the limit at 0 the nested call computes 0 samples, so it cannot come back
                // to this branch. The limit stays 0, and later frames go straight to the
                // single-sampled buffer.
                maxSamples = 0;
                BeginScenePass();
                return;
            }
            spdlog::error("The scene buffer is incomplete; nothing can be drawn");
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glViewport(0, 0, sceneWidth, sceneHeight);
}

void GLRenderer::ReleaseSceneBuffers() {
    // Names of 0 are passed over by the deletes.
    glDeleteFramebuffers(1, &sceneFbo);
    glDeleteRenderbuffers(1, &sceneColor);
    glDeleteTextures(1, &sceneTexture);
    glDeleteRenderbuffers(1, &sceneDepth);
    // The zeros matter to the callers: sceneFbo at 0 makes BeginScenePass build anew, and
    // sceneTexture at 0 tells ResolveScenePass that the buffer is multisampled and cannot be read
    // as a texture.
    sceneFbo = 0;
    sceneColor = 0;
    sceneTexture = 0;
    sceneDepth = 0;
}

// Brings the finished scene into the window by one of two ways: the edge-smoothing shader, which
// needs the picture as a texture, or a blit, which also resolves multisampling. Both leave the
// window's framebuffer and the full viewport set for the UI.
void GLRenderer::ResolveScenePass() {
    GLint bound = 0;
    // Nothing to bring over unless the scene buffer is still the draw target, as BeginScenePass
    // left it.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    if (sceneFbo == 0 || static_cast<GLuint>(bound) != sceneFbo) {
        return;
    }
    if (quality.edgeSmoothing && sceneTexture != 0) {
        SmoothEdgesIntoWindow();
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Filtering is needed only when sizes differ. At equal sizes GL_NEAREST copies pixel for
    // pixel, which also holds for the multisampled case, where the scale is fixed at 1.
    const bool scaled = sceneWidth != viewportWidth || sceneHeight != viewportHeight;
    glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, viewportWidth, viewportHeight, GL_COLOR_BUFFER_BIT,
                      scaled ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, viewportWidth, viewportHeight);
}

// Draws one triangle over the window, reading sceneTexture. Depth test, blending and culling are
// switched off because the later passes of the scene leave some of them on, and they could drop or
// mix pixels here.
void GLRenderer::SmoothEdgesIntoWindow() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, viewportWidth, viewportHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(edgeSmoothProgram);
    // Texel steps of the picture as drawn: a scaled-down one is smoothed and scaled up at once.
    glUniform2f(Loc(edgeSmoothProgram, "uTexel"), 1.0f / static_cast<float>(sceneWidth),
                1.0f / static_cast<float>(sceneHeight));
    // The sampler uPicture was set to unit 0 in Init, so the picture has to be bound on that unit.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    // emptyVao feeds no attributes; the three corners come from the vertex shader.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Returns the GPU copy of a mesh, uploading it on first use or after eviction. Vertices and
// indices are sent only then; every call stamps the entry with the current frame, which is what
// keeps it from being evicted.
GLRenderer::GpuMesh& GLRenderer::StaticMesh(const std::shared_ptr<const Mesh>& shared) {
    const Mesh& mesh = *shared;
    auto [it, inserted] = meshes.try_emplace(&mesh);
    GpuMesh& gpu = it->second;
    if (inserted) {
        // The map is keyed by address. Holding the mesh here keeps that address from being reused
        // by another mesh while the entry exists.
        gpu.mesh = shared;
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(Mesh::Vertex)),
                     mesh.Vertices().data(), GL_STATIC_DRAW);
        // The index buffer binding is part of the vertex array, so it must happen while gpu.vao is
        // bound. The array is unbound at the end so that later buffer bindings cannot change it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)), mesh.Indices().data(),
                     GL_STATIC_DRAW);
        SetMeshAttributes();
        glBindVertexArray(0);
    }
    gpu.lastFrame = frame;
    return gpu;
}

// Picks the vertex array to draw a renderer with: the shared one, or the renderer's own copy when
// blend weights are in play. The renderer must have a mesh, which Render checks first. StaticMesh
// runs in both cases, so the index buffer that the blended copy borrows is stamped along with it
// and lives at least as long.
GLuint GLRenderer::MeshVao(const MeshRenderer& renderer) {
    const std::shared_ptr<const Mesh>& shared = renderer.SharedMesh();
    const Mesh& mesh = *shared;
    GpuMesh& gpu = StaticMesh(shared);
    if (!HasWeights(renderer, mesh)) {
        return gpu.vao;
    }

    // Blended copies share the static index buffer; only the vertices change.
    auto [bit, binserted] = blended.try_emplace(&renderer);
    BlendedMesh& b = bit->second;
    const auto weights = renderer.BlendShapeWeights();
    // Redone only for a new entry, another mesh or any changed weight. The comparison is exact, so
    // an animation that holds its pose costs no upload.
    const bool stale = binserted || b.mesh != &mesh ||
                       !std::equal(weights.begin(), weights.end(), b.weights.begin(), b.weights.end());
    if (binserted) {
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
    }
    if (stale) {
        mesh.BlendedPositions(weights, blendScratch);
        std::vector<Mesh::Vertex> vertices = mesh.Vertices();
        // Only positions are replaced; normals and texture coordinates stay those of the base
        // mesh. If there are fewer blended positions than vertices, the rest keep their base
        // position.
        for (size_t i = 0; i < vertices.size() && i < blendScratch.size(); ++i) {
            vertices[i].position = blendScratch[i];
        }
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Mesh::Vertex)),
                     vertices.data(), GL_DYNAMIC_DRAW);
        // Attached again on each rebuild, because a change of mesh also means a different index
        // buffer.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        SetMeshAttributes();
        glBindVertexArray(0);
        b.mesh = &mesh;
        b.weights.assign(weights.begin(), weights.end());
    }
    b.lastFrame = frame;
    return b.vao;
}

// Returns the GL texture for a content path, loading it on first use; a path such as "props/crate"
// is read from resources/props/crate.png under the content root. An empty path or a failed load
// gives the white texture. A first load leaves its texture bound on the active unit, so callers
// bind the returned name afterwards.
GLuint GLRenderer::TextureFor(const std::string& path) {
    if (path.empty()) {
        return whiteTexture;
    }
    // The entry is made before loading, so a failure stays in the map with id 0 and the file is
    // not read again on the next frame. Once Evict drops the entry, the next use tries the file
    // again.
    auto [it, inserted] = textures.try_emplace(path);
    Texture& texture = it->second;
    texture.lastFrame = frame;
    if (!inserted) {
        return texture.id ? texture.id : whiteTexture;
    }
    const std::filesystem::path file = contentRoot / "resources" / (path + ".png");
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
        spdlog::warn("Texture {} could not be loaded: {}", file.string(), IMG_GetError());
        return whiteTexture;  // remembered as missing, so the warning comes once
    }
    // On little-endian machines this format lies in memory as R, G, B, A bytes, the order GL_RGBA
    // with GL_UNSIGNED_BYTE reads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        return whiteTexture;
    }
    // Images are stored top row first; texture coordinates have v = 0 at the bottom.
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    // Rows are copied one at a time because a surface's pitch may exceed w * 4, while the target
    // is tightly packed. In a picture 2 wide and 4 high, row 0 goes to row 3, at byte 3 * 2 * 4 =
    // 24.
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::copy(row, row + rgba->w * 4,
                  pixels.begin() + static_cast<size_t>(rgba->h - 1 - y) * rgba->w * 4);
    }
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    SetSurfaceSampling();
    SDL_FreeSurface(rgba);
    return texture.id;
}

// Sets uniforms of the program in use, so `program` must already be current. Without a camera the
// vignette is 0, which leaves the corners as they are.
void GLRenderer::SetVignette(GLuint program, const Camera* camera) {
    const float vignette = camera ? std::clamp(camera->vignette, 0.0f, 1.0f) : 0.0f;
    glUniform1f(Loc(program, "uVignette"), vignette);
    // gl_FragCoord counts the pixels of the buffer being drawn.
    glUniform2f(Loc(program, "uViewport"), static_cast<float>(sceneWidth), static_cast<float>(sceneHeight));
}

// Fills what the solid surfaces left open, so it runs after them and covered pixels are never
// shaded twice. A null camera gets a fixed plain colour.
void GLRenderer::DrawBackground(const Camera* camera) {
    // Only where no surface wrote depth: the triangle lies on the far plane.
    glEnable(GL_DEPTH_TEST);
    // The cleared depth equals that of the far plane, so GL_LESS would reject the whole triangle;
    // GL_LEQUAL lets it through where nothing nearer was drawn.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(backgroundProgram);
    Color top = camera ? camera->backgroundColor : Color(0.19f, 0.30f, 0.47f, 1.0f);
    // A solid colour is a gradient with equal ends, so one shader serves both clear modes.
    Color bottom = top;
    if (camera && camera->clearFlags == EnCameraClear::GRADIENT) {
        top = camera->gradientTop;
        bottom = camera->gradientBottom;
    }
    glUniform3fv(Loc(backgroundProgram, "uTop"), 1, glm::value_ptr(glm::vec3(top)));
    glUniform3fv(Loc(backgroundProgram, "uBottom"), 1, glm::value_ptr(glm::vec3(bottom)));
    SetVignette(backgroundProgram, camera);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    // Writing must be on again: a masked depth buffer would ignore the glClear at the start of the
    // next frame as well as the surfaces that follow.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Draws casters' depths as seen from the light into one of the shadow maps. Without `clear` they
// are added to what the map holds, and the depth test keeps the nearest of old and new. It ends
// with the window bound, so it has to run before BeginScenePass.
void GLRenderer::ShadowPass(const std::vector<Draw>& casters, GLuint fbo, bool clear, bool movingOnly,
                            const glm::mat4& lightViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, shadowSize, shadowSize);
    if (clear) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // A caster nearer the light than the map's range (a ball in the air above a cached map's
    // frame) still casts: its depth is clamped to the nearest.
    gl::SetDepthClamp(true);
    if (movingOnly) {
        // Characters, balls and flying blocks are closed: the faces towards the light hold the
        // nearest depth, so the ones facing away need not be drawn every frame.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
    } else {
        // Both faces write depth: thin walls and planes cast shadows from either side.
        glDisable(GL_CULL_FACE);
    }
    // Pushes the stored depths slightly away from the light, more on steep faces, so that a lit
    // surface does not shadow itself through rounding in the map.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depthProgram);
    glUniformMatrix4fv(Loc(depthProgram, "uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lightViewProjection));
    const GLint model = Loc(depthProgram, "uModel");
    for (const Draw& draw : casters) {
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(draw.model));
        glBindVertexArray(draw.vao);
        // The whole index list goes in one call with no look at materials, so a caster that mixes
        // solid and see-through sub-meshes casts from both.
        const Mesh& mesh = *draw.renderer->GetMesh();
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.Indices().size()), GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    gl::SetDepthClamp(false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, viewportWidth, viewportHeight);
}

// Builds the light's orthographic view around a box and reports its depth span in metres, which
// SetupSurfaceUniforms needs to turn the bias into map depth. The caller stores the matrix,
// because drawing the map and reading it must use the same one.
glm::mat4 GLRenderer::LightViewProjection(const Light& light, const Bounds& bounds, float& depthRange) {
    const glm::vec3 center = bounds.Center();
    // Half the box's diagonal, at least 0.5, so that a tiny scene still leaves a distance between
    // the light's eye and the centre it looks at.
    const float radius = std::max(glm::length(bounds.Extents()), 0.5f);
    const glm::vec3 direction = light.Direction();
    // lookAt cannot work with an up vector parallel to the view direction, so a light shining
    // almost straight down or up uses z instead of y.
    const glm::vec3 up =
        std::abs(direction.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    // Two radii back puts the eye outside the box. For a unit direction and radius 10, the centre
    // lies 20 ahead and the corners between 10 and 30.
    const glm::mat4 lightView = glm::lookAtLH(center - direction * (radius * 2.0f), center, up);
    // Tight in x and y around the scene's corners as the light sees them, for sharper texels.
    glm::vec3 lo(1e30f);
    glm::vec3 hi(-1e30f);
    // The bits of c choose min or max per axis: c = 5 (binary 101) is max x, min y, max z. Eight
    // values give the eight corners.
    for (int c = 0; c < 8; ++c) {
        const glm::vec3 corner((c & 1) ? bounds.max.x : bounds.min.x, (c & 2) ? bounds.max.y : bounds.min.y,
                               (c & 4) ? bounds.max.z : bounds.min.z);
        const glm::vec3 v = glm::vec3(lightView * glm::vec4(corner, 1.0f));
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // A metre of room at both ends keeps surfaces on the box's faces from being clipped, and the
    // near plane stays in front of the eye.
    const float nearZ = std::max(lo.z - 1.0f, 0.01f);
    const float farZ = hi.z + 1.0f;
    depthRange = farZ - nearZ;
    return glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, nearZ, farZ) * lightView;
}

// Returns the depth texture to sample this frame and leaves its matrix and depth span in
// staticLightViewProjection and staticShadowDepthRange. Still casters are drawn once and reused
// while the cache stays valid; moving ones go on top of a copy. `casters` and `deforming` run in
// parallel, one flag per caster.
GLuint GLRenderer::BuildShadowMap(const std::vector<Draw>& casters, const std::vector<bool>& deforming,
                                  const Light& light, const Bounds& sceneBounds) {
    // Built in the order of `casters`, which is what lets IsStill(i) below speak of casters[i].
    trackedCasters.clear();
    for (size_t i = 0; i < casters.size(); ++i) {
        trackedCasters.push_back(
            {casters[i].renderer, casters[i].renderer->GetMesh(), casters[i].model, deforming[i]});
    }
    shadowCache.Update(trackedCasters, light.Direction(), shadowSize);
    if (!shadowCache.AnyStill()) {
        // Everything moves (or has just appeared): one map, drawn as a whole.
        staticLightViewProjection = LightViewProjection(light, sceneBounds, staticShadowDepthRange);
        ShadowPass(casters, shadowFbo, true, false, staticLightViewProjection);
        return shadowMap;
    }
    // Only the casters a pass will draw are gathered: the still ones when the cached map is
    // redrawn, the moving ones when this level draws their shadows.
    const auto gather = [&](bool wantStill, std::vector<Draw>& into) {
        into.clear();
        for (size_t i = 0; i < casters.size(); ++i) {
            if (shadowCache.IsStill(i) == wantStill) {
                into.push_back(casters[i]);
            }
        }
        return !into.empty();
    };
    // A stale map is redrawn from the still casters alone, with a light frame fitted to the scene
    // as it is now. MarkDrawn comes after the pass, once the map holds what the cache describes.
    if (shadowCache.Stale()) {
        // The light's frame is kept with the cached map, so moving casters land on the same texels.
        gather(true, stillCasters);
        staticLightViewProjection = LightViewProjection(light, sceneBounds, staticShadowDepthRange);
        ShadowPass(stillCasters, staticShadowFbo, true, false, staticLightViewProjection);
        shadowCache.MarkDrawn();
    } else {
        stats.shadowMapCached = true;
    }
    // When the level draws no moving shadows the gathering is skipped altogether. With nothing
    // moving, the cached map is used as it is and no copy is made.
    if (!quality.movingShadows || !gather(false, movingCasters)) {
        return staticShadowMap;
    }
    if (copyImage) {
        // A plain copy of texels: a depth blit makes a software driver build a shader for it.
        glCopyImageSubData(staticShadowMap, GL_TEXTURE_2D, 0, 0, 0, 0, shadowMap, GL_TEXTURE_2D, 0, 0, 0, 0,
                           shadowSize, shadowSize, 1);
    } else {
        // The fallback where copying images is not available. A depth blit needs GL_NEAREST and
        // matching formats, which the two maps have.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, staticShadowFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
        glBlitFramebuffer(0, 0, shadowSize, shadowSize, 0, 0, shadowSize, shadowSize, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
    }
    // Not cleared, since the copied depths of the still casters must stay. It uses the cached
    // map's matrix rather than a new fit; otherwise the two sets of depths would not line up.
    ShadowPass(movingCasters, shadowFbo, false, true, staticLightViewProjection);
    return shadowMap;
}

// Binds the current surface program and sends what stays the same for the whole frame. Uniforms
// belong to one program, so Render calls this once for each of the two builds. Without a light
// only the default ambient remains, as the light colour is 0.
void GLRenderer::SetupSurfaceUniforms(const glm::mat4& viewProjection, const Light* light,
                                      const glm::mat4& lightViewProjection, float shadowDepthRange) {
    glUseProgram(surfaceProgram);
    glUniformMatrix4fv(Loc(surfaceProgram, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(Loc(surfaceProgram, "uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lightViewProjection));
    glm::vec3 direction(0.0f, -1.0f, 0.0f);
    glm::vec3 color(0.0f);
    glm::vec3 ambient(0.45f, 0.47f, 0.52f);
    int shadowMode = 0;
    float strength = 0.0f;
    float bias = 0.05f;
    if (light) {
        direction = light->Direction();
        // Authored light colours are screen colours like the materials; light in linear space.
        const glm::vec3 sun(light->color);
        const glm::vec3 sky(light->ambientColor);
        color = sun * sun * light->intensity;
        ambient = sky * sky;
        shadowMode = static_cast<int>(light->shadows);
        strength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
        bias = light->shadowBias;
    }
    glUniform3fv(Loc(surfaceProgram, "uLightDirection"), 1, glm::value_ptr(direction));
    glUniform3fv(Loc(surfaceProgram, "uLightColor"), 1, glm::value_ptr(color));
    glUniform3fv(Loc(surfaceProgram, "uAmbient"), 1, glm::value_ptr(ambient));
    glUniform1i(surfaceLocations.shadowMode, shadowMode);
    SetVignette(surfaceProgram, vignetteCamera);
    glUniform1f(Loc(surfaceProgram, "uShadowStrength"), strength);
    glUniform1f(Loc(surfaceProgram, "uNormalOffset"), bias);
    // The bias in metres along the light, as a step of the shadow map's 0..1 depth.
    glUniform1f(Loc(surfaceProgram, "uDepthBias"), shadowDepthRange > 0.0f ? bias / shadowDepthRange : 0.0f);
    glUniform2f(Loc(surfaceProgram, "uShadowTexel"), 1.0f / static_cast<float>(shadowSize),
                1.0f / static_cast<float>(shadowSize));
    glActiveTexture(GL_TEXTURE1);
    // Without a map this frame, the plain shadow map is bound, so the shadow sampler still has a
    // depth texture with compare mode behind it.
    glBindTexture(GL_TEXTURE_2D, frameShadowMap ? frameShadowMap : shadowMap);
    // Back to unit 0, because the draws and TextureFor bind surface textures on whichever unit is
    // active.
    glActiveTexture(GL_TEXTURE0);
}

// Draws the sub-meshes of one renderer that belong to the pass, opaque or see-through. A renderer
// with both kinds is in both of Render's lists and comes here twice, each time drawing only its
// share. The current surface program must be bound on entry, since SelectSurface does nothing when
// the variant already fits.
void GLRenderer::DrawSurface(const Draw& draw, bool transparentPass, int shadowMode) {
    const MeshRenderer& renderer = *draw.renderer;
    const Mesh& mesh = *renderer.GetMesh();
    // The inverse transpose keeps normals square to the surface under uneven scale. With a scale
    // of (2, 1, 1) the surface stretches in x, so the normal's x must shrink to half.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(draw.model)));
    glBindVertexArray(draw.vao);
    const auto& subMeshes = mesh.SubMeshes();
    // 0 is never a linked program, so the first matching sub-mesh sets the model uniforms. They
    // are set again only when SelectSurface has changed the program in between.
    GLuint placedFor = 0;  // the program the model uniforms were set on
    for (size_t i = 0; i < subMeshes.size(); ++i) {
        const Material* material = renderer.MaterialForSubMesh(i);
        // A sub-mesh without a material counts as opaque, in line with how Render sorts renderers
        // into its lists.
        if ((material && material->IsTransparent()) != transparentPass) {
            continue;
        }
        const bool textured = material && !material->Texture().empty();
        SelectSurface(textured);
        if (placedFor != surfaceProgram) {
            glUniformMatrix4fv(surfaceLocations.model, 1, GL_FALSE, glm::value_ptr(draw.model));
            glUniformMatrix3fv(surfaceLocations.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
            glUniform1i(surfaceLocations.shadowMode, renderer.receiveShadows ? shadowMode : 0);
            placedFor = surfaceProgram;
        }
        const Color color = material ? material->Color() : kDefaultSurface;
        const Color emission = material ? material->Emission() : Color(0.0f, 0.0f, 0.0f, 1.0f);
        // Gamma 2, as the shader encodes it: squares are the linear values.
        const glm::vec3 rgb(color);
        glUniform4f(surfaceLocations.color, rgb.r * rgb.r, rgb.g * rgb.g, rgb.b * rgb.b, color.a);
        const glm::vec3 glow(emission);
        glUniform3fv(surfaceLocations.emission, 1, glm::value_ptr(glow * glow));
        glUniform1f(surfaceLocations.unlit, material && material->IsUnlit() ? 1.0f : 0.0f);
        glBindTexture(GL_TEXTURE_2D, textured ? TextureFor(material->Texture()) : whiteTexture);
        // The last argument is a byte offset into the bound index buffer: a sub-mesh starting at
        // index 36 begins at 36 * 4 = 144.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(subMeshes[i].indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<uintptr_t>(subMeshes[i].firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
    }
}

// Draws the solid particles that have a mesh, using the surface shader and the frame uniforms
// already set, so it belongs between the opaque surfaces and the background. Systems without a
// mesh are left to DrawBillboards. Each particle costs one draw call.
void GLRenderer::DrawMeshParticles(World& world, const Camera& camera) {
    for (const ParticleSystem* system : world.FindObjectsOfType<ParticleSystem>()) {
        const std::shared_ptr<const Mesh>& shared = system->renderMesh.Shared();
        if (!shared || shared->Indices().empty() || !system->IsActiveAndEnabled() ||
            !camera.DrawsLayer(system->GetGameObject().layer) || system->Particles().empty()) {
            continue;
        }
        const Material* material = system->GetMaterial();
        if (material && material->IsTransparent()) {
            continue;  // pieces are solid; a see-through look belongs to quads
        }
        const GpuMesh& gpu = StaticMesh(shared);
        glBindVertexArray(gpu.vao);
        const bool textured = material && !material->Texture().empty();
        // Comes before any uniform is set, because it may change both the bound program and
        // surfaceLocations.
        SelectSurface(textured);
        glUniform1i(surfaceLocations.shadowMode, meshParticleShadowMode);
        glBindTexture(GL_TEXTURE_2D, textured ? TextureFor(material->Texture()) : whiteTexture);
        glUniform1f(surfaceLocations.unlit, material && material->IsUnlit() ? 1.0f : 0.0f);
        const glm::vec3 glow(material ? material->Emission() : Color(0.0f, 0.0f, 0.0f, 1.0f));
        glUniform3fv(surfaceLocations.emission, 1, glm::value_ptr(glow * glow));
        const Color tint = material ? material->Color() : kDefaultSurface;
        for (const ParticleSystem::Particle& particle : system->Particles()) {
            // Applied from right to left: scale, then rotate, then move. The lower limit on size
            // keeps the matrix from collapsing to a point for a particle that has shrunk to 0.
            const glm::mat4 model = glm::scale(
                glm::translate(glm::mat4(1.0f), particle.position) * glm::mat4_cast(particle.rotation),
                glm::vec3(std::max(particle.size, 1e-4f)));
            glUniformMatrix4fv(surfaceLocations.model, 1, GL_FALSE, glm::value_ptr(model));
            // The scale is the same on all axes, so the rotation alone turns the normals correctly
            // and no inverse is needed.
            const glm::mat3 normalMatrix = glm::mat3_cast(particle.rotation);
            glUniformMatrix3fv(surfaceLocations.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
            // The colours are multiplied as screen colours and then squared to linear: 0.5 times
            // 0.8 is 0.4, sent as 0.16. Alpha is fixed at 1, as these pieces are drawn without
            // blending.
            const glm::vec3 rgb = glm::vec3(tint) * glm::vec3(particle.color);
            glUniform4f(surfaceLocations.color, rgb.r * rgb.r, rgb.g * rgb.g, rgb.b * rgb.b, 1.0f);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(shared->Indices().size()), GL_UNSIGNED_INT,
                           nullptr);
            ++stats.drawCalls;
        }
        stats.particles += static_cast<int>(system->Particles().size());
    }
}

// Appends a ribbon along the points, turned towards the eye at each of them. The three lists must
// be equally long. The result is separate triangles, (n - 1) * 6 vertices (5 points give 24), so
// several ribbons can share one batch. Fewer than two points add nothing, which also keeps n - 1
// from being a zero divisor.
void GLRenderer::AppendStrip(const std::vector<glm::vec3>& points, const std::vector<float>& widths,
                             const std::vector<Color>& colors, const glm::vec3& eye) {
    const size_t n = points.size();
    if (n < 2) {
        return;
    }
    glm::vec3 lastSide(1.0f, 0.0f, 0.0f);
    std::vector<BillboardVertex> ring;
    ring.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        // Inner points take the direction from their previous to their next neighbour, which
        // smooths the bends; the two ends use their one segment.
        const glm::vec3 tangent = points[std::min(i + 1, n - 1)] - points[i == 0 ? 0 : i - 1];
        glm::vec3 side = glm::cross(tangent, eye - points[i]);
        const float length = glm::length(side);
        // The cross product vanishes where points coincide or the path runs straight at the eye.
        // The previous side is then kept, so the ribbon neither twists nor yields invalid numbers;
        // the first point falls back to the x axis.
        side = length > 1e-6f ? side / length : lastSide;
        lastSide = side;
        const glm::vec3 half = side * (widths[i] * 0.5f);
        // u runs from 0 at the first point to 1 at the last by index, not by length: five points
        // give 0, 0.25, 0.5, 0.75 and 1. v runs across the ribbon.
        const float u = static_cast<float>(i) / static_cast<float>(n - 1);
        ring.push_back({points[i] - half, colors[i], {u, 0.0f}});
        ring.push_back({points[i] + half, colors[i], {u, 1.0f}});
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const BillboardVertex& a = ring[i * 2];
        const BillboardVertex& b = ring[i * 2 + 1];
        const BillboardVertex& c = ring[i * 2 + 2];
        const BillboardVertex& d = ring[i * 2 + 3];
        billboardVertices.insert(billboardVertices.end(), {a, b, c, b, d, c});
    }
}

// Uploads the gathered vertices, draws them in one call and empties the list for the next batch.
// billboardProgram must be current with its view and vignette set. Vertices gathered under another
// material must be flushed before this one's are appended, as one texture serves the batch. An
// empty list is fine and draws nothing.
void GLRenderer::FlushBillboards(const Material* material, bool round) {
    if (billboardVertices.empty()) {
        return;
    }
    glUniform1i(Loc(billboardProgram, "uRound"), round);
    const bool textured = material && !material->Texture().empty();
    glUniform1i(Loc(billboardProgram, "uTextured"), textured);
    glBindTexture(GL_TEXTURE_2D, textured ? TextureFor(material->Texture()) : whiteTexture);
    glBindVertexArray(billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(billboardVertices.size() * sizeof(BillboardVertex)),
                 billboardVertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(billboardVertices.size()));
    ++stats.drawCalls;
    billboardVertices.clear();
}

// Draws the soft discs under objects and the rings around them, flat on the floor. Discs and ring
// fills are gathered into one round batch, ring bands into a second one. It runs after the
// background and before see-through surfaces, and leaves culling off and billboardProgram bound,
// which Render then undoes.
void GLRenderer::DrawContactShadows(World& world, const Camera& camera, const glm::mat4& viewProjection) {
    // A little above the floor and pulled towards the eye, so the disc never fights the floor.
    constexpr float kLift = 0.01f;
    for (const ContactShadow* shadow : world.FindObjectsOfType<ContactShadow>()) {
        if (!shadow->IsActiveAndEnabled() || !camera.DrawsLayer(shadow->GetGameObject().layer)) {
            continue;
        }
        const glm::vec3 at = shadow->GetTransform().Position();
        // The object's height affects only the darkness; the disc itself lies at floorHeight,
        // directly below the origin.
        const float opacity = shadow->OpacityAt(at.y);
        if (opacity <= 0.0f || shadow->radius <= 0.0f) {
            continue;
        }
        AppendFloorDisc({at.x, shadow->floorHeight + kLift, at.z}, shadow->radius,
                        Color(0.0f, 0.0f, 0.0f, opacity));
        ++stats.contactShadows;
    }
    struct ShownRing {
        const SideRing* ring;
        glm::vec3 centre;
        float scale;
    };
    // The visible rings are kept in a list because they are walked twice: once for their fills and
    // once, after the first flush, for their bands.
    std::vector<ShownRing> rings;
    for (const SideRing* ring : world.FindObjectsOfType<SideRing>()) {
        const float scale = ring->DrawScale();
        if (scale > 0.0f && ring->IsActiveAndEnabled() && camera.DrawsLayer(ring->GetGameObject().layer)) {
            const glm::vec3 at = ring->GetTransform().Position();
            rings.push_back({ring, {at.x, ring->floorHeight + kLift, at.z}, scale});
        }
    }
    // The rings' discs go over the shadows in the same batch: both are soft round spots.
    for (const ShownRing& shown : rings) {
        if (shown.ring->fill > 0.0f) {
            Color c = shown.ring->RingColor();
            c.a = shown.ring->fill;
            // The fill reaches the band's outer edge: radius 1 and width 0.2 give 1.1, before
            // scaling. No gap can then show between the two where the band's edge is soft.
            AppendFloorDisc(shown.centre, (shown.ring->radius + shown.ring->width * 0.5f) * shown.scale, c);
        }
    }
    // Both lists are tested: a ring without fill adds no disc, yet its band still has to be drawn.
    // Leaving here changes no GL state.
    if (billboardVertices.empty() && rings.empty()) {
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is tested but not written, so walls and characters in front hide the spots while
    // overlapping spots still blend with each other.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    glUseProgram(billboardProgram);
    glUniformMatrix4fv(Loc(billboardProgram, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    SetVignette(billboardProgram, &camera);
    FlushBillboards(nullptr, true);
    for (const ShownRing& shown : rings) {
        const SideRing& ring = *shown.ring;
        // The rim is a wider band laid down first, then covered in the middle by the ring itself.
        // Width 0.1 with rimWidth 0.02 gives 0.14, leaving 0.02 showing on either side.
        if (ring.rimColor.a > 0.0f && ring.rimWidth > 0.0f) {
            AppendFloorRing(shown.centre, ring.radius * shown.scale,
                            (ring.width + ring.rimWidth * 2.0f) * shown.scale, ring.rimColor);
        }
        AppendFloorRing(shown.centre, ring.radius * shown.scale, ring.width * shown.scale, ring.RingColor());
    }
    // Strips soften across their width, which gives the band soft edges.
    FlushBillboards(nullptr, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Appends a flat square of side 2 * radius as two triangles that share the diagonal a-d. It
// becomes a disc by being flushed with `round` set.
void GLRenderer::AppendFloorDisc(const glm::vec3& centre, float radius, const Color& colour) {
    const glm::vec3 x(radius, 0.0f, 0.0f);
    const glm::vec3 z(0.0f, 0.0f, radius);
    const BillboardVertex a{centre - x - z, colour, {0.0f, 0.0f}};
    const BillboardVertex b{centre + x - z, colour, {1.0f, 0.0f}};
    const BillboardVertex d{centre + x + z, colour, {1.0f, 1.0f}};
    const BillboardVertex e{centre - x + z, colour, {0.0f, 1.0f}};
    billboardVertices.insert(billboardVertices.end(), {a, b, d, a, d, e});
}

// Appends a flat band centred on `radius`, half its width to each side, as 40 segments of 9
// degrees, 240 vertices in all. v runs from 0 at the inner edge to 1 at the outer one, as it does
// across AppendStrip's ribbons.
void GLRenderer::AppendFloorRing(const glm::vec3& centre, float radius, float width, const Color& colour) {
    constexpr int kSegments = 40;
    // A band wider than its radius allows would turn inside out at the centre: radius 0.1 and
    // width 0.4 give -0.1, held at 0, while the outer edge is 0.3.
    const float inner = std::max(radius - width * 0.5f, 0.0f);
    const float outer = radius + width * 0.5f;
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / kSegments;
        // A segment ends at the angle where the next one starts, computed by the same formula, so
        // neighbours share their corners without cracks.
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / kSegments;
        const glm::vec3 d0(std::cos(a0), 0.0f, std::sin(a0));
        const glm::vec3 d1(std::cos(a1), 0.0f, std::sin(a1));
        const BillboardVertex in0{centre + d0 * inner, colour, {0.0f, 0.0f}};
        const BillboardVertex out0{centre + d0 * outer, colour, {0.0f, 1.0f}};
        const BillboardVertex in1{centre + d1 * inner, colour, {1.0f, 0.0f}};
        const BillboardVertex out1{centre + d1 * outer, colour, {1.0f, 1.0f}};
        billboardVertices.insert(billboardVertices.end(), {in0, out0, in1, out0, out1, in1});
    }
}

// Draws trails, then particle systems that have no mesh, blended over the finished scene. The
// depth test is still on from Render, so solid surfaces hide them, while depth writes are off so
// they do not cut into each other. Systems are drawn in the order the world lists them; only
// particles within a system are sorted by distance.
void GLRenderer::DrawBillboards(World& world, const Camera& camera, const glm::mat4& viewProjection) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(billboardProgram);
    glUniformMatrix4fv(Loc(billboardProgram, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    SetVignette(billboardProgram, &camera);
    const Transform& eyeTransform = camera.GetTransform();
    const glm::vec3 eye = eyeTransform.Position();
    const glm::vec3 right = eyeTransform.Right();
    const glm::vec3 up = eyeTransform.Up();
    const double now = world.time.time;

    std::vector<glm::vec3> points;
    std::vector<float> widths;
    std::vector<Color> colors;
    for (const TrailRenderer* trail : world.FindObjectsOfType<TrailRenderer>()) {
        if (!trail->IsActiveAndEnabled() || !camera.DrawsLayer(trail->GetGameObject().layer) ||
            trail->Points().size() < 2) {
            continue;
        }
        const Material* material = trail->material.Get();
        const Color tint = material ? material->Color() : Color(1.0f);
        points.clear();
        widths.clear();
        colors.clear();
        for (const TrailPoint& p : trail->Points()) {
            // The point's age as a share of the trail's life: 0 when just laid, 1 when it runs
            // out, so 0.5 s old in a 2 s trail is 0.25. The subtraction is done in double, which
            // keeps short ages exact late in a long run. With no life set, points count as fully
            // aged.
            const float u = trail->time > 0.0f ? static_cast<float>((now - p.time) / trail->time) : 1.0f;
            points.push_back(p.position);
            widths.push_back(trail->WidthAt(std::clamp(u, 0.0f, 1.0f)));
            colors.push_back(trail->ColorAt(std::clamp(u, 0.0f, 1.0f)) * tint);
        }
        AppendStrip(points, widths, colors, eye);
        // Flushed per trail, since the next one may have another material.
        FlushBillboards(material, false);
    }

    for (const ParticleSystem* system : world.FindObjectsOfType<ParticleSystem>()) {
        if (!system->IsActiveAndEnabled() || !camera.DrawsLayer(system->GetGameObject().layer) ||
            system->Particles().empty() || system->renderMesh.Get()) {
            continue;
        }
        const Material* material = system->GetMaterial();
        const Color tint = material ? material->Color() : Color(1.0f);
        // Far ones first so the blend stacks the right way.
        std::vector<const ParticleSystem::Particle*> order;
        order.reserve(system->Particles().size());
        for (const auto& particle : system->Particles()) {
            order.push_back(&particle);
        }
        const glm::vec3 forward = eyeTransform.Forward();
        // Distance is measured along the view direction rather than straight to the eye, which
        // matches the depth of quads that lie parallel to the screen.
        std::sort(order.begin(), order.end(), [&](const auto* a, const auto* b) {
            return glm::dot(a->position - eye, forward) > glm::dot(b->position - eye, forward);
        });
        // A system's particle trails are drawn as one batch ahead of its quads, so the quads lie
        // over their own tails.
        if (system->trails) {
            for (const auto* particle : order) {
                if (particle->trail.size() < 2) {
                    continue;
                }
                points.clear();
                widths.clear();
                colors.clear();
                for (const TrailPoint& p : particle->trail) {
                    const float u =
                        system->trailLifetime > 0.0f
                            ? std::clamp(static_cast<float>((now - p.time) / system->trailLifetime), 0.0f,
                                         1.0f)
                            : 1.0f;
                    points.push_back(p.position);
                    // The tail narrows and fades together as it ages: at u = 0.25 both width and
                    // alpha are at 0.75 of their start, and at 1 both are 0.
                    widths.push_back(system->trailWidth * (1.0f - u));
                    Color c = system->trailColor * particle->color * tint;
                    c.a *= 1.0f - u;
                    colors.push_back(c);
                }
                AppendStrip(points, widths, colors, eye);
            }
            FlushBillboards(material, false);
        }
        for (const auto* particle : order) {
            // The camera's right and up vectors span the quad, so it faces the screen whatever way
            // the particle moves. Each is halved because `size` is the full edge length.
            const glm::vec3 r = right * (particle->size * 0.5f);
            const glm::vec3 u = up * (particle->size * 0.5f);
            const Color c = particle->color * tint;
            const glm::vec3 p = particle->position;
            const BillboardVertex a{p - r - u, c, {0.0f, 0.0f}};
            const BillboardVertex b{p + r - u, c, {1.0f, 0.0f}};
            const BillboardVertex d{p + r + u, c, {1.0f, 1.0f}};
            const BillboardVertex e{p - r + u, c, {0.0f, 1.0f}};
            billboardVertices.insert(billboardVertices.end(), {a, b, d, a, d, e});
        }
        stats.particles += static_cast<int>(order.size());
        FlushBillboards(material, true);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Frees cached GPU objects not stamped for more than kEvictAfterFrames frames. Render calls it
// every 60th frame after drawing, so whatever was just drawn is fresh: something last drawn at
// frame 10 becomes old at 311 and goes at 360. What is needed again later is simply rebuilt.
void GLRenderer::Evict() {
    const auto old = [this](uint64_t last) { return frame > last + kEvictAfterFrames; };
    for (auto it = blended.begin(); it != blended.end();) {
        if (old(it->second.lastFrame)) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            it = blended.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (old(it->second.lastFrame)) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (old(it->second.lastFrame)) {
            // An image that failed to load has id 0, which the delete passes over; its entry is
            // still removed.
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

// Saves shading behind opaque UI by filling those parts of the depth buffer with the nearest
// value. It must run right after the scene's depth is cleared and before anything is drawn, with
// the scene buffer bound.
void GLRenderer::HideUnderOpaqueUi(const World& world) {
    const std::span<const glm::vec4> rects = SceneCover::HiddenRects(world);
    if (rects.empty()) {
        return;
    }
    // Nearest depth there: the scene's pixels fail the depth test before they are shaded. Kept
    // off the rect's edge by what the way into the window reads around a pixel (the scale-up's
    // filter, the edge smoothing).
    constexpr float kMargin = 4.0f;
    const glm::vec2 scale(static_cast<float>(sceneWidth) / static_cast<float>(viewportWidth),
                          static_cast<float>(sceneHeight) / static_cast<float>(viewportHeight));
    constexpr GLfloat kNearest = 0.0f;
    glEnable(GL_SCISSOR_TEST);
    for (const glm::vec4& rect : rects) {
        // Window pixels become scene pixels, rounded inward. At half scale, a rect from 0 to 100
        // becomes (0 + 4) * 0.5 = 2 to (100 - 4) * 0.5 = 48. Rects too thin to outlast the margin
        // come out empty and are skipped by the test below.
        const glm::ivec2 low(glm::ceil((glm::vec2(rect.x, rect.y) + kMargin) * scale));
        const glm::ivec2 high(glm::floor((glm::vec2(rect.z, rect.w) - kMargin) * scale));
        if (high.x > low.x && high.y > low.y) {
            glScissor(low.x, low.y, high.x - low.x, high.y - low.y);
            // glClearBufferfv obeys the scissor box, so only the rect changes. No fragment can be
            // nearer than 0, so both GL_LESS and the background's GL_LEQUAL at the far plane fail
            // there.
            glClearBufferfv(GL_DEPTH, 0, &kNearest);
        }
    }
    // Left on, the scissor box would also clip the later draws and the blit into the window.
    glDisable(GL_SCISSOR_TEST);
}

// Draws one frame of the world into the window. Nothing is kept from the world between frames
// except the caches; each pass below depends on the depth and GL state the earlier ones leave.
void GLRenderer::Render(World& world) {
    // Counted even for frames that end early, so cached objects keep ageing while the scene is
    // hidden. They are evicted only at the end of a full frame, after those in use have been
    // stamped again.
    ++frame;
    stats = {};
    const float aspect = static_cast<float>(viewportWidth) / static_cast<float>(viewportHeight);
    if (Canvas::CoveringSortOrder(world) || SceneCover::Hidden(world)) {
        // A full-screen UI (an ad, an opaque screen) hides the scene: the UI pass draws the whole
        // frame.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        stats.sceneHidden = true;
        return;
    }
    Camera* camera = Camera::Main(world);
    if (!camera) {
        BeginScenePass();
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawBackground(camera);
        ResolveScenePass();
        return;
    }
    const glm::vec3 eye = camera->GetTransform().Position();
    const glm::vec3 forward = camera->GetTransform().Forward();
    const glm::mat4 viewProjection = camera->ViewProjectionMatrix(aspect);
    const Light* light = Light::Main(world);
    // A missing light, a light without shadows, zero strength or a map size of 0 each switch
    // shadows off, and then no caster is gathered.
    const bool shadows = light && light->shadows != EnLightShadows::NONE && light->shadowStrength > 0.0f &&
                         quality.shadowMapSize > 0;
    if (shadows) {
        ResizeShadowMap(quality.shadowMapSize);
    }

    std::vector<Draw> opaque;
    std::vector<Draw> transparent;
    std::vector<Draw> casters;
    std::vector<bool> deformingCasters;
    Bounds sceneBounds = Bounds::Empty();
    for (const MeshRenderer* renderer : world.FindObjectsOfType<MeshRenderer>()) {
        const Mesh* mesh = renderer->GetMesh();
        if (!renderer->IsActiveAndEnabled() || !mesh || mesh->Indices().empty() ||
            !camera->DrawsLayer(renderer->GetGameObject().layer)) {
            continue;
        }
        // MeshVao may upload the mesh or its blended copy here, so uploads are done before the
        // first pass starts drawing.
        Draw draw{renderer, renderer->GetTransform().LocalToWorldMatrix(), MeshVao(*renderer), 0.0f};
        const Bounds world = renderer->WorldBounds();
        // Distance of the bounds' centre along the view direction, used below to sort both lists.
        draw.depth = glm::dot(world.Center() - eye, forward);
        bool anyOpaque = false;
        bool anyTransparent = false;
        // A mesh with both solid and see-through sub-meshes goes into both lists. DrawSurface then
        // picks the matching ones in each pass.
        for (size_t i = 0; i < mesh->SubMeshes().size(); ++i) {
            const Material* material = renderer->MaterialForSubMesh(i);
            (material && material->IsTransparent() ? anyTransparent : anyOpaque) = true;
        }
        if (anyOpaque) {
            opaque.push_back(draw);
        }
        if (anyTransparent) {
            transparent.push_back(draw);
        }
        // Grows with receivers too, not just casters, so the light's frame also covers the floor
        // that shadows fall on.
        sceneBounds.Encapsulate(world);
        if (shadows && renderer->castShadows && anyOpaque) {
            casters.push_back(draw);
            // Pushed together with the caster so that the two lists keep the same indices, as
            // BuildShadowMap expects.
            deformingCasters.push_back(HasWeights(*renderer, *mesh));
        }
    }

    // The shadow map covers what casts and receives, seen along the light.
    float shadowDepthRange = 0.0f;
    frameShadowMap = 0;
    if (shadows && !casters.empty()) {
        frameShadowMap = BuildShadowMap(casters, deformingCasters, *light, sceneBounds);
        // From here on, a range above 0 stands for "there is a shadow map this frame"; the matrix,
        // tap count and shadow mode below all go by it.
        shadowDepthRange = staticShadowDepthRange;
        stats.shadowCasters = static_cast<int>(casters.size());
    } else {
        // With no shadows to draw the cached map is given up, so it is built anew when casters
        // return.
        shadowCache.Reset();
    }
    const glm::mat4 lightViewProjection =
        shadowDepthRange > 0.0f ? staticLightViewProjection : glm::mat4(1.0f);

    // The shadow map is drawn first, so the window's pass is drawn in one go.
    BeginScenePass();
    glClear(GL_DEPTH_BUFFER_BIT);
    HideUnderOpaqueUi(world);
    // The state the opaque pass and DrawMeshParticles rely on. Clockwise front faces follow from
    // the left-handed view described at Camera.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    vignetteCamera = camera;
    // No map means 0 taps, hard shadows 1, and otherwise the quality level's count, at least 1.
    // SetQuality keeps exactly these builds, so the two places have to agree.
    const int taps = shadowDepthRange <= 0.0f                 ? 0
                     : light->shadows == EnLightShadows::HARD ? 1
                                                              : std::max(quality.shadowTaps, 1);
    // Both the plain and the textured build of this filter take the frame's uniforms.
    int frameTaps = taps;
    // The plain build comes last and so is the one left current and bound for the first surface
    // drawn.
    for (const bool textured : {true, false}) {
        std::string variantError;
        if (!UseSurfaceVariant(frameTaps, textured, variantError)) {
            spdlog::warn("Surface shader with {} shadow taps refused: {}", frameTaps, variantError);
            // If the driver refuses the shader, the pass falls back to the build with no shadow
            // taps rather than going without surfaces.
            frameTaps = 0;
            UseSurfaceVariant(frameTaps, textured, variantError);
        }
        SetupSurfaceUniforms(viewProjection, light, lightViewProjection, shadowDepthRange);
    }
    const int shadowMode = shadowDepthRange > 0.0f ? static_cast<int>(light->shadows) : 0;
    meshParticleShadowMode = shadowMode;
    // Near ones first: hidden pixels then fail the depth test before they are shaded.
    std::sort(opaque.begin(), opaque.end(), [](const Draw& a, const Draw& b) { return a.depth < b.depth; });
    for (const Draw& draw : opaque) {
        DrawSurface(draw, false, shadowMode);
    }
    DrawMeshParticles(world, *camera);
    // A DEPTH_ONLY camera paints no background of its own.
    if (camera->clearFlags != EnCameraClear::DEPTH_ONLY) {
        DrawBackground(camera);
    }
    DrawContactShadows(world, *camera, viewProjection);
    glEnable(GL_CULL_FACE);
    // The floor spots left billboardProgram bound. SelectSurface skips its glUseProgram when the
    // variant is unchanged, so the surface program has to be bound here.
    glUseProgram(surfaceProgram);
    if (!transparent.empty()) {
        // Blending depends on order, so these go from far to near. They write no depth: otherwise
        // a nearer pane could hide the trails and particles drawn after it.
        std::sort(transparent.begin(), transparent.end(),
                  [](const Draw& a, const Draw& b) { return a.depth > b.depth; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Draw& draw : transparent) {
            DrawSurface(draw, true, shadowMode);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    DrawBillboards(world, *camera, viewProjection);
    // Last of the scene's steps, as it switches to the window's framebuffer; the state changes
    // after it touch no pixels.
    ResolveScenePass();

    // Leave a plain state for whoever draws next (the UI).
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    if (frame % 60 == 0) {
        Evict();
    }
}

}  // namespace engine
