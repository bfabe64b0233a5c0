#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/core/FrameSystem.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class World;

// Draws every canvas over the 3D frame with OpenGL 3.3 core: the draw list's quads (rounded,
// filled, optionally textured, texts with their baked outline) from one vertex buffer refilled
// each frame, a draw call per batch, each with the build of the UI shader its quads need. The
// list is made before any system renders, so the 3D pass knows whether the UI hides it whole
// (`SceneCover`). It neither clears nor swaps. Only windowed runs install it; GL objects are made
// on first use.
class UiRenderPass final : public FrameSystem, private UiTextureSource {
public:
    // Sprites are PNG paths relative to `contentRoot`.
    explicit UiRenderPass(std::string contentRoot);
    ~UiRenderPass() override;
    UiRenderPass(const UiRenderPass&) = delete;
    UiRenderPass& operator=(const UiRenderPass&) = delete;

    void BeforeRender(World& world) override;
    void Render(World& world) override;
    // A label drawn small at the top over every canvas (a replay's "REPLAY"); empty for none.
    void SetMark(std::string label) { mark = std::move(label); }

    // What the last frame drew, for benchmarks and tests.
    const UiDrawList& LastDrawList() const { return drawList; }
    // Text lines rasterised so far (each once per content, weight, size and outline).
    uint64_t TextLinesBaked() const { return linesBaked; }
    // The baked lines held now, and the bytes their textures take (mipmaps included).
    size_t TextLinesHeld() const { return lines.size(); }
    size_t TextLineBytes() const { return lineBytes; }
    // Baked lines are dropped once unused for this many frames, or sooner, oldest first, while
    // their textures take more than kLineBudget bytes (never one the frame drew).
    static constexpr uint64_t kLineFrames = 60;
    static constexpr size_t kLineBudget = size_t{4} << 20;
    // Sprites go once unused for this many frames (a closed screen's icons), and load again
    // when they are drawn again.
    static constexpr uint64_t kSpriteFrames = 120;
    // Opaque rects of at least this share of the window, up to this many, are told to the 3D pass
    // as hidden (`SceneCover`); smaller ones would save less than they cost it.
    static constexpr float kLargeOpaqueShare = 1.0f / 64.0f;
    static constexpr size_t kMostHiddenRects = 12;
    // The side, in texels, of the sprite's texture as uploaded (0 when it is not loaded).
    int SpriteSide(const std::string& path) const;

private:
    std::string mark;
    struct Texture {
        unsigned id = 0;
        int width = 0;
        int height = 0;
        int pad = 0;
        uint64_t lastUsed = 0;
        // Sprites: how many times the image was halved to fit the size it is drawn at.
        int halvings = 0;
        size_t bytes = 0;
        bool opaque = false;      // sprites: no texel lets anything through
        float opaqueDisc = 0.0f;  // sprites: UiTextureRef::opaqueDisc
    };
    // A build of the UI shader for one set of UiShaderFeature bits, linked when first drawn.
    struct Build {
        unsigned program = 0;
        int viewportLocation = -1;
        bool failed = false;
    };
    static constexpr size_t kBuilds = size_t{1} << kUiShaderFeatureCount;
    struct LineKey {
        std::string text;
        bool bold = false;
        int pixelSize = 0;
        int outlineEighths = 0;  // outline radius in eighths of a pixel
    };
    struct LineKeyView {
        std::string_view text;
        bool bold = false;
        int pixelSize = 0;
        int outlineEighths = 0;
    };
    // Looks lines up by view, so finding a cached line copies no string.
    struct LineKeyLess {
        using is_transparent = void;
        template <class K>
        static LineKeyView View(const K& k) {
            return {k.text, k.bold, k.pixelSize, k.outlineEighths};
        }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const LineKeyView x = View(a);
            const LineKeyView y = View(b);
            return std::tie(x.pixelSize, x.bold, x.outlineEighths, x.text) <
                   std::tie(y.pixelSize, y.bold, y.outlineEighths, y.text);
        }
    };

    void EnsureBuffers();
    const Build* BuildFor(uint32_t features);
    UiTextureRef Sprite(const std::string& path, int side) override;
    Texture LoadSprite(const std::string& path, int side) const;
    UiTextureRef TextLine(std::string_view line, bool bold, int pixelSize, float outlinePixels) override;
    void DropUnusedLines();
    void DropUnusedSprites();

    std::string contentRoot;
    std::array<Build, kBuilds> builds{};
    unsigned vao = 0;
    unsigned vbo = 0;
    size_t bufferBytes = 0;
    uint64_t frame = 0;
    bool prepared = false;  // the draw list was made by BeforeRender for the coming Render
    uint64_t linesBaked = 0;
    size_t lineBytes = 0;
    UiDrawList drawList;
    std::map<std::string, Texture, std::less<>> sprites;
    std::map<LineKey, Texture, LineKeyLess> lines;
};

}  // namespace engine
