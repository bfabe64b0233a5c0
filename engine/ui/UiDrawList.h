#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class Image;
class Text;
class World;
struct UiRect;

// A texture the draw list can point quads at; id 0 is "none".
struct UiTextureRef {
    unsigned id = 0;
    int width = 0;
    int height = 0;
    // Room baked around a text line for its outline, pixels on every side.
    int pad = 0;
    // Every texel fully opaque (a sky picture): a quad of it hides what lies under it.
    bool opaque = false;
    // The radius, as a share of the smaller side, of the centred disc whose every texel is opaque
    // (a wheel, a round badge): that disc hides what lies under it, however the quad is turned.
    float opaqueDisc = 0.0f;
};

// The opaqueDisc of an RGBA picture (rows of `width` texels, 4 bytes each): 0.5 when no texel
// lets anything through, less a texel for the filter's reach otherwise.
float OpaqueDiscShare(const uint8_t* rgba, int width, int height);

// Where the draw list gets its textures: the GL pass uploads them, tests hand out numbers.
class UiTextureSource {
public:
    virtual ~UiTextureSource() = default;
    // id 0 when the sprite cannot be had. `side` is the larger side, in window pixels, it is drawn
    // at unscaled: a source may keep it no finer than that.
    virtual UiTextureRef Sprite(const std::string& path, int side) = 0;
    // A line baked with an outline of this radius (none below half a pixel).
    virtual UiTextureRef TextLine(std::string_view line, bool bold, int pixelSize, float outlinePixels) = 0;
};

enum class UiQuadMode : int32_t {
    COLOUR = 0,  // plain colour; fits in any batch
    SPRITE = 1,  // colour times the texture
    TEXT = 2,    // glyphs in their colour over the baked outline in its colour
    SHADOW = 3,  // the glyphs alone in the colour
};

// What a run of quads needs of the UI shader, as bits: each combination is a build of its own, so
// that a plain dim layer costs a colour write, with no texture fetch, corner distance or fill
// test (a software rasteriser runs every branch of a shader for every pixel). Each build draws
// every quad whose needs are a subset of its own.
enum UiShaderFeature : uint32_t {
    kUiClip = 1u << 0,        // a clip rect tested per pixel (turned quads; others are cut to it)
    kUiRounded = 1u << 1,     // rounded corners
    kUiLinearFill = 1u << 2,  // a horizontal or vertical fill cut per pixel (turned quads)
    kUiRadialFill = 1u << 3,  // a clockwise fill
    kUiSprite = 1u << 4,      // samples its texture as a picture
    kUiText = 1u << 5,        // samples its texture as a baked text line (glyphs and outline)
};
constexpr uint32_t kUiShaderFeatureCount = 6;

// What the UI shader reads per vertex. Positions are window pixels (y up) after the element's
// turn; `local` is the unturned offset inside the quad, for corners, fills and clipping.
struct UiVertex {
    glm::vec2 position{0.0f};
    glm::vec2 local{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{0.0f};
    glm::vec4 outline{0.0f};
    glm::vec4 clip{0.0f};  // min.xy, max.xy in window pixels
    float radius = 0.0f;
    float fill = 1.0f;
    int32_t mode = 0;
    int32_t fillMethod = -1;  // none, else the Image's fill method
};

// A run of vertices drawn with one call: consecutive quads on one texture.
struct UiBatch {
    unsigned texture = 0;
    int firstVertex = 0;
    int vertexCount = 0;
    uint32_t features = 0;  // UiShaderFeature bits: the build of the shader it is drawn with
    float pixels = 0.0f;    // window pixels its quads cover
};

// Every canvas of a world turned into one vertex stream in draw order (canvases by sort order,
// then the tree depth first), split into batches where the texture or the shader build changes.
// Transparent, empty and clipped-away elements add nothing, and neither does what a later opaque
// quad hides: a quad partly hidden is drawn as the rects of it that show (a dim layer around the
// window over it, a panel's shadow as the strip below the panel; a turned quad only loses whole
// sides), a quad hidden whole is left out, and when an opaque quad covers the window the 3D
// scene under the UI is hidden too (`HidesScene`).
// Quads that are not turned are cut to their clip and their linear fill on the CPU, so the
// rasteriser never shades what the shader would throw away. No GL: the pass that owns it uploads
// and draws. Its buffers are kept between frames, so a steady frame allocates nothing.
class UiDrawList {
public:
    static constexpr int kVerticesPerQuad = 6;
    // A text whose pixel size has held this long (real time) is baked at that size.
    static constexpr double kSettleSeconds = 0.25;
    // No line is baked larger; a text drawn larger is scaled up from this.
    static constexpr int kLargestBake = 512;

    // The pixel size a text line is baked at when it is drawn at `drawn` pixels and stands at
    // `rest` pixels unscaled. At rest, or once settled, its own size (so it stays sharp); while
    // its scale moves (a window's pop, a pulse), the rest size or a step of a half octave above
    // it, so that an animation bakes a few bitmaps instead of one per pixel size it passes.
    static int BakePixelSize(int drawn, int rest, bool settled);

    void Build(World& world, UiTextureSource& textures);
    // After Build: a small label on a dark plate at the top of the window, over everything (the
    // mark of a replay), where the screens keep sky. Its quads come from no graphic.
    void AddMark(std::string_view label, UiTextureSource& textures);

    const std::vector<UiVertex>& Vertices() const { return vertices; }
    const std::vector<UiBatch>& Batches() const { return batches; }
    // The graphic each quad came from, in draw order (a text adds one per line, and one more for
    // a line's shadow).
    const std::vector<const Graphic*>& QuadSources() const { return sources; }
    glm::vec2 Viewport() const { return viewport; }
    // Whether an opaque quad of the last Build covers the whole window.
    bool HidesScene() const { return hidesScene; }
    // Window rects (min.xy, max.xy) the last Build paints opaque, largest first.
    const std::vector<glm::vec4>& OpaqueRects() const { return occluders; }
    // Window pixels the quads of the last Build cover (overdraw counts each layer).
    float Pixels() const;

    // A batch takes a wider build of the shader than a quad needs (or widens for the quad) only
    // while the pixels that would pay for the wider build are at most this many.
    static constexpr float kJoinPixels = 8192.0f;

private:
    struct Item {
        const Graphic* graphic;
        glm::vec4 clip;
    };
    struct Quad {
        glm::vec2 min{0.0f};
        glm::vec2 size{0.0f};
        glm::vec4 color{0.0f};
        glm::vec4 outline{0.0f};
        float radius = 0.0f;
        float fill = 1.0f;
        UiQuadMode mode = UiQuadMode::COLOUR;
        int fillMethod = -1;
        unsigned texture = 0;
        bool opaqueTexture = false;
        float opaqueDisc = 0.0f;  // in window pixels: the radius of the centred disc it hides
    };
    // A quad as queued: its turn, its clip (cut further by what hides it) and the bounds of its
    // turned corners.
    struct Queued {
        Quad quad;
        glm::vec4 turn{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec4 clip{0.0f};
        glm::vec2 low{0.0f};
        glm::vec2 high{0.0f};
        const Graphic* source = nullptr;
        bool turned = false;
        // The rects of it that show, in `pieces`: each a quad cut to it (turned: its clip).
        uint32_t firstPiece = 0;
        uint32_t pieceCount = 0;
    };
    // Writes the vertices of the part of a queued quad inside `piece`.
    void Emit(const Queued& queued, const glm::vec4& piece);

    void Collect(const GameObject& object, glm::vec4 clip);
    void AddImage(const Image& image, const UiRect& pixels, float canvasScale, UiTextureSource& textures);
    void AddText(const Text& text, const UiRect& pixels, float pixelsPerUnit, float canvasScale,
                 UiTextureSource& textures);
    // Whether `text` has been drawn at `pixelSize` for kSettleSeconds (noted for the next frame).
    bool Settled(const Text& text, int pixelSize);
    // Queues a quad (turned as the element being added, in its clip) for Finish.
    void AddQuad(const Quad& quad, const Graphic* source);
    // Cuts or leaves out what later opaque quads hide, then writes the vertices and batches.
    void Finish();
    void CutHidden();
    // The window rect a queued quad can paint: its turned bounds in its clip and, when it is not
    // turned, cut to its linear fill.
    static glm::vec4 Box(const Queued& q);
    // Whether every pixel of it replaces what is under it.
    static bool Opaque(const Queued& q);
    // Whether the disc of its picture's opaque texels replaces what is under it.
    static bool OpaqueDisc(const Queued& q);

    glm::vec2 viewport{0.0f};
    // The element being added: its turn (cos, sin, shift) and clip.
    glm::vec4 turn{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec4 clip{0.0f};
    std::vector<Canvas*> found;
    std::vector<const Canvas*> canvases;
    std::vector<Item> items;
    std::vector<UiVertex> vertices;
    std::vector<UiBatch> batches;
    std::vector<const Graphic*> sources;
    std::vector<Queued> queued;
    std::vector<glm::vec4> occluders;  // window rects painted opaque by later quads
    std::vector<glm::vec4> pieces;
    std::vector<glm::vec4> shown;    // scratch: the rects of a quad not yet hidden
    std::vector<glm::vec4> cutting;  // scratch
    bool hidesScene = false;
    // Each text's pixel size and since when it has held it, for the texts of the last frame.
    struct HeldSize {
        int pixelSize = 0;
        double since = 0.0;
    };
    std::unordered_map<const Text*, HeldSize> heldSizes;
    std::unordered_map<const Text*, HeldSize> nextHeldSizes;
    double now = 0.0;
};

}  // namespace engine
