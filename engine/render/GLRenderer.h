#pragma once

#include "engine/render/GL.h"

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/Color.h"
#include "engine/core/FrameSystem.h"
#include "engine/render/Bounds.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/StaticShadowCache.h"

namespace engine {

class Camera;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class World;

// Draws the world's 3D scene with OpenGL 3.3 core through the main camera: the camera's clear
// (colour or gradient with vignette), lit meshes with the main light's shadow map, then
// transparent meshes, trails and particles blended on top. It never swaps buffers: later
// frame systems (the UI) draw over the frame and the app presents it.
//
// Needs a current GL context from Init until destruction; GPU buffers for meshes and images for
// textures are cached and dropped once nothing has drawn them for a while.
class GLRenderer : public FrameSystem {
public:
    struct Stats {
        int drawCalls = 0;
        int shadowCasters = 0;
        int particles = 0;
        int contactShadows = 0;
        bool shadowMapCached = false;  // the still casters' map was reused, not drawn
        bool sceneHidden = false;      // the UI hid the scene whole: no 3D pass was drawn
    };

    GLRenderer();
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // Compiles the shaders and makes the shadow map. `contentRoot` is where texture paths
    // (resources/<path>.png) are looked up. False with `error` filled when the driver refuses.
    bool Init(const std::filesystem::path& contentRoot, std::string& error);
    // Drawable size in pixels; set whenever the window changes.
    void SetViewport(int width, int height);
    // Shadow map size, filter taps, multisamples or edge smoothing from the next frame on. The 3D
    // pass draws into a buffer of its own and goes into the window before the UI draws: resolved
    // or copied, or through the edge-smoothing pass.
    void SetQuality(const RenderQuality& quality);
    const RenderQuality& Quality() const { return quality; }
    void Render(World& world) override;
    // What the last Render drew.
    const Stats& LastStats() const { return stats; }

private:
    struct GpuMesh {
        std::shared_ptr<const Mesh> mesh;  // held so the address keys this entry safely
        GLuint vao = 0;
        GLuint vbo = 0;
        GLuint ibo = 0;
        uint64_t lastFrame = 0;
    };
    // A renderer's mesh with its blend weights applied, re-blended when they change.
    struct BlendedMesh {
        const Mesh* mesh = nullptr;
        std::vector<float> weights;
        GLuint vao = 0;
        GLuint vbo = 0;
        uint64_t lastFrame = 0;
    };
    struct Texture {
        GLuint id = 0;
        uint64_t lastFrame = 0;
    };
    struct Draw {
        const MeshRenderer* renderer = nullptr;
        glm::mat4 model{1.0f};
        GLuint vao = 0;
        float depth = 0.0f;  // distance from the camera, for sorting blended surfaces
    };
    struct BillboardVertex {
        glm::vec3 position;
        Color color;
        glm::vec2 uv;
    };

    GLuint MeshVao(const MeshRenderer& renderer);
    GpuMesh& StaticMesh(const std::shared_ptr<const Mesh>& mesh);
    void DrawMeshParticles(World& world, const Camera& camera);
    GLuint TextureFor(const std::string& path);
    void DrawBackground(const Camera* camera);
    void SetVignette(GLuint program, const Camera* camera);
    // Draws `casters` into the depth map behind `fbo`, cleared first or kept as it is; the moving
    // casters alone (closed shapes) draw only their faces towards the light.
    void ShadowPass(const std::vector<Draw>& casters, GLuint fbo, bool clear, bool movingOnly,
                    const glm::mat4& lightViewProjection);
    // The shadow map for this frame: still casters come from the cached map, moving ones are
    // drawn over a copy of it. Returns the texture the surfaces sample.
    GLuint BuildShadowMap(const std::vector<Draw>& casters, const std::vector<bool>& deforming,
                          const Light& light, const Bounds& sceneBounds);
    // The light's view and projection around `bounds`, and the depth range it spans.
    static glm::mat4 LightViewProjection(const Light& light, const Bounds& bounds, float& depthRange);
    void SetupSurfaceUniforms(const glm::mat4& viewProjection, const Light* light,
                              const glm::mat4& lightViewProjection, float shadowDepthRange);
    void DrawSurface(const Draw& draw, bool transparentPass, int shadowMode);
    void DrawBillboards(World& world, const Camera& camera, const glm::mat4& viewProjection);
    // Every contact shadow as a soft disc on its floor, in one blended draw.
    void DrawContactShadows(World& world, const Camera& camera, const glm::mat4& viewProjection);
    // A soft round spot on the floor (drawn with the round billboard mode).
    void AppendFloorDisc(const glm::vec3& centre, float radius, const Color& colour);
    // A flat band round `centre` on the floor, soft at both edges.
    void AppendFloorRing(const glm::vec3& centre, float radius, float width, const Color& colour);
    void FlushBillboards(const Material* material, bool round);
    void AppendStrip(const std::vector<glm::vec3>& points, const std::vector<float>& widths,
                     const std::vector<Color>& colors, const glm::vec3& eye);
    void Evict();
    void ResizeShadowMap(int size);
    // Makes the surface shader for this shadow filter current, building it on first use.
    // Textured surfaces get a build of their own, so plain ones skip the texture lookup.
    bool UseSurfaceVariant(int taps, bool textured, std::string& error);
    // Switches between the plain and the textured build of the frame's filter.
    void SelectSurface(bool textured);
    // Binds the framebuffer the 3D pass draws into, (re)made for the viewport and sample count.
    // Sets the depth of what opaque UI hides nearest, so the scene is not shaded there.
    void HideUnderOpaqueUi(const World& world);
    void BeginScenePass();
    void ReleaseSceneBuffers();
    // Into the window: a multisample resolve or copy, or the edge-smoothing pass.
    void ResolveScenePass();
    void SmoothEdgesIntoWindow();

    std::filesystem::path contentRoot;
    int viewportWidth = 1;
    int viewportHeight = 1;
    uint64_t frame = 0;
    Stats stats;

    GLuint surfaceProgram = 0;
    GLuint depthProgram = 0;
    GLuint backgroundProgram = 0;
    const Camera* vignetteCamera = nullptr;  // the camera of the frame being drawn
    GLuint billboardProgram = 0;
    GLuint edgeSmoothProgram = 0;
    GLuint emptyVao = 0;
    GLuint billboardVao = 0;
    GLuint billboardVbo = 0;
    GLuint shadowFbo = 0;
    GLuint shadowMap = 0;
    // Still casters only, drawn when they change; copied into shadowMap under the moving ones.
    GLuint staticShadowFbo = 0;
    GLuint staticShadowMap = 0;
    StaticShadowCache shadowCache;
    glm::mat4 staticLightViewProjection{1.0f};  // kept with the cached map
    float staticShadowDepthRange = 0.0f;
    GLuint frameShadowMap = 0;  // what this frame's surfaces sample
    // Scratch lists of BuildShadowMap, kept so that a frame allocates nothing for them.
    std::vector<StaticShadowCache::Caster> trackedCasters;
    std::vector<Draw> stillCasters;
    std::vector<Draw> movingCasters;
    GLuint whiteTexture = 0;
    int shadowSize = 0;
    bool copyImage = false;  // the driver copies texels between textures without a draw
    RenderQuality quality;
    GLuint sceneFbo = 0;
    GLuint sceneColor = 0;    // multisampled colour
    GLuint sceneTexture = 0;  // single-sampled colour, readable by edge smoothing
    GLuint sceneDepth = 0;
    int sceneWidth = 0;
    int sceneHeight = 0;
    int sceneSamples = 0;
    int maxSamples = 0;

    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const MeshRenderer*, BlendedMesh> blended;
    std::unordered_map<std::string, Texture> textures;
    std::vector<BillboardVertex> billboardVertices;
    std::vector<glm::vec3> blendScratch;
    struct SurfaceLocations {
        GLint model = -1;
        GLint normalMatrix = -1;
        GLint color = -1;
        GLint emission = -1;
        GLint unlit = -1;
        GLint shadowMode = -1;
    } surfaceLocations;
    struct SurfaceVariant {
        GLuint program = 0;
        SurfaceLocations locations;
    };
    std::map<int, SurfaceVariant> surfaceVariants;  // by shadow taps * 2 + textured
    int surfaceTaps = 0;
    bool surfaceTextured = false;
    int meshParticleShadowMode = 0;
};

}  // namespace engine
