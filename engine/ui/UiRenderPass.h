#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "engine/core/FrameSystem.h"

namespace engine {

class Graphic;
class Image;
class Text;
class World;
struct UiRect;

// Draws every canvas over the 3D frame with OpenGL 3.3 core: rounded, filled, optionally
// textured quads from one shader, and texts as cached line textures. It neither clears nor
// swaps. Only windowed runs install it; GL objects are made on the first Render.
class UiRenderPass final : public FrameSystem {
public:
    // Sprites are PNG paths relative to `contentRoot`.
    explicit UiRenderPass(std::string contentRoot);
    ~UiRenderPass() override;
    UiRenderPass(const UiRenderPass&) = delete;
    UiRenderPass& operator=(const UiRenderPass&) = delete;

    void Render(World& world) override;

private:
    struct Texture {
        unsigned id = 0;
        int width = 0;
        int height = 0;
        uint64_t lastUsed = 0;
    };
    bool EnsureProgram();
    void DrawImage(const Image& image, const UiRect& pixels);
    void DrawText(const Text& text, const UiRect& pixels, float pixelsPerUnit);
    void DrawQuad(const UiRect& pixels, const float color[4], float radius, int fillMethod, float fill,
                  unsigned texture);
    const Texture* SpriteTexture(const std::string& path);
    const Texture* LineTexture(const std::string& line, bool bold, int pixelSize);
    void DropUnusedLines();

    std::string contentRoot;
    bool failed = false;
    unsigned program = 0;
    unsigned vao = 0;
    unsigned vbo = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;
    uint64_t frame = 0;
    std::map<std::string, Texture> sprites;
    std::map<std::tuple<std::string, bool, int>, Texture> lines;
};

}  // namespace engine
