/*
 * Draws a world's UI with OpenGL from the quads a UiDrawList prepares, and serves as that list's
 * texture source. BeforeRender builds the list, which calls back into Sprite and TextLine for
 * textures, and tells SceneCover what the UI hides; it has to run before the 3D pass to be of use
 * there. Render then uploads the vertices, draws batch by batch with the shader build each one
 * asks for, and evicts textures that have gone unused. The frame counter ties these together:
 * BeforeRender advances it, the texture lookups stamp entries with it, and eviction compares
 * against the stamps. Everything that touches GL needs a current context.
 */
#include "engine/ui/UiRenderPass.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <spdlog/spdlog.h>
#include "engine/render/GL.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/GLProgram.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/SceneCover.h"
#include "engine/ui/TextBitmap.h"

namespace engine {

namespace {

// Maps window pixels to clip space: in a window 800 wide, x = 200 gives 200 / 800 * 2 - 1 = -0.5.
// Only `local` and `uv` are interpolated; the rest is flat, so the vertices of a quad must carry
// equal values for it.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 localIn;
layout(location = 2) in vec2 sizeIn;
layout(location = 3) in vec2 uvIn;
layout(location = 4) in vec4 colorIn;
layout(location = 5) in vec4 outlineIn;
layout(location = 6) in vec4 clipIn;
layout(location = 7) in vec2 shapeIn;
layout(location = 8) in ivec2 kindIn;
uniform vec2 viewport;
out vec2 local;
out vec2 uv;
flat out vec2 size;
flat out vec4 color;
flat out vec4 outline;
flat out vec4 clip;
flat out vec2 shape;
flat out ivec2 kind;
void main() {
    local = localIn;
    uv = uvIn;
    size = sizeIn;
    color = colorIn;
    outline = outlineIn;
    clip = clipIn;
    shape = shapeIn;
    kind = kindIn;
    gl_Position = vec4(position / viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Rounded corners come from a signed distance with a one-pixel soft edge; fills cut the quad
// left to right, bottom to top, or clockwise from twelve o'clock. A text's glyphs lie over its
// outline as if drawn one after the other. Each build keeps only what its quads need (the
// UiShaderFeature bits, as defines): a software rasteriser pays for every line of a shader at
// every pixel, whichever branch the pixel takes.
constexpr const char* kFragmentShader = R"(
in vec2 local;
in vec2 uv;
flat in vec2 size;
flat in vec4 color;
flat in vec4 outline;
flat in vec4 clip;
flat in vec2 shape;  // corner radius, fill amount
flat in ivec2 kind;  // mode, fill method
uniform sampler2D sprite;
out vec4 fragColor;
void main() {
#ifdef CLIP
    if (gl_FragCoord.x < clip.x || gl_FragCoord.y < clip.y || gl_FragCoord.x > clip.z ||
        gl_FragCoord.y > clip.w) discard;
#endif
    vec2 halfSize = size * 0.5;
    vec2 p = local - halfSize;
    float coverage = 1.0;
#ifdef ROUNDED
    float r = min(shape.x, min(halfSize.x, halfSize.y));
    if (r > 0.0) {
        vec2 q = abs(p) - (halfSize - vec2(r));
        float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        coverage = clamp(0.5 - dist, 0.0, 1.0);
    }
#endif
    float fill = shape.y;
#ifdef LINEAR_FILL
    if (kind.y == 0 && local.x > size.x * fill) discard;
    if (kind.y == 1 && local.y > size.y * fill) discard;
#endif
#ifdef RADIAL_FILL
    if (kind.y == 2 && fill < 1.0) {
        float a = atan(p.x, p.y);
        if (a < 0.0) a += 6.2831853;
        if (a > fill * 6.2831853) discard;
    }
#endif
    vec4 c = color;
#if defined(SPRITE) || defined(TEXT)
    // Plain colour quads in the batch ignore the fetch.
    vec4 t = texture(sprite, uv);
#endif
#ifdef SPRITE
    if (kind.x == 1) {
        c *= t;
    }
#endif
#ifdef TEXT
    if (kind.x == 2) {
        float glyph = color.a * t.r;
        float ring = outline.a * t.g * (1.0 - glyph);
        float a = glyph + ring;
        c = vec4(a > 0.0 ? (color.rgb * glyph + outline.rgb * ring) / a : color.rgb, a);
    } else if (kind.x == 3) {
        c.a *= t.r;
    }
#endif
    fragColor = vec4(c.rgb, c.a * coverage);
}
)";

// The fragment shader's build for a set of UiShaderFeature bits.
std::string FragmentSource(uint32_t features) {
    // Indexed by bit number, so the order has to follow UiShaderFeature. Features 17 (bits 0 and
    // 4) defines CLIP and SPRITE.
    static constexpr const char* kDefines[kUiShaderFeatureCount] = {"CLIP",        "ROUNDED", "LINEAR_FILL",
                                                                    "RADIAL_FILL", "SPRITE",  "TEXT"};
    // GLSL wants the version line ahead of everything else, so it is written here and not in
    // kFragmentShader, with the defines between the two.
    std::string source = "#version 330 core\n";
    for (uint32_t bit = 0; bit < kUiShaderFeatureCount; ++bit) {
        if (features & (1u << bit)) {
            source += std::string("#define ") + kDefines[bit] + "\n";
        }
    }
    return source + kFragmentShader;
}

// Works on whatever texture is bound. Level 0 must already be uploaded, since the smaller levels
// are generated from it.
void SetSampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenerateMipmap(GL_TEXTURE_2D);
}

// Bytes of a texture with its full mipmap chain.
size_t WithMipmaps(size_t base) {
    // Each level has a quarter of the texels of the one before, and 1/4 + 1/16 + ... comes to a
    // third. A 256 x 256 RGBA texture counts 262144 + 87381 = 349525 bytes.
    return base + base / 3;
}

// Halves RGBA rows (a box over each 2 x 2 block; an odd last row or column is repeated).
std::vector<uint8_t> Halve(const std::vector<uint8_t>& pixels, int& width, int& height) {
    // A side of 1 stays 1; the clamps below then read its only row or column twice instead of
    // running past the end.
    const int w = std::max(1, width / 2);
    const int h = std::max(1, height / 2);
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const int y0 = std::min(2 * y, height - 1);
        const int y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::min(2 * x, width - 1);
            const int x1 = std::min(2 * x + 1, width - 1);
            for (int c = 0; c < 4; ++c) {
                const auto at = [&](int px, int py) {
                    return static_cast<int>(pixels[(static_cast<size_t>(py) * width + px) * 4 + c]);
                };
                // Adding 2 before the division rounds to nearest: 0, 0, 0 and 255 give 257 / 4 =
                // 64. Four texels of 255 give 1022 / 4 = 255, so a fully opaque picture stays
                // opaque through any number of halvings.
                out[(static_cast<size_t>(y) * w + x) * 4 + c] =
                    static_cast<uint8_t>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
            }
        }
    }
    // Written back only after the loops, because `at` uses `width` as the row length of the
    // source.
    width = w;
    height = h;
    return out;
}

// Uploads an SDL surface as an RGBA texture (rows top first, as the shader samples them), halved
// while its larger side stays at least `side`: a phone-sized window needs no finer picture.
unsigned Upload(SDL_Surface* surface, int side, int& width, int& height, int& halvings, bool& opaque,
                float& opaqueDisc) {
    // On a little-endian machine this format lies in memory as R, G, B, A bytes, which is what
    // GL_RGBA with GL_UNSIGNED_BYTE reads. The converted copy is freed here; the surface passed in
    // stays the caller's.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!rgba) {
        return 0;
    }
    width = rgba->w;
    height = rgba->h;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // SDL may pad its rows, so `pitch` can exceed width * 4. Copying row by row gives the
        // tightly packed pixels that Halve and the upload count on.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::copy(row, row + static_cast<size_t>(width) * 4,
                  pixels.begin() + static_cast<ptrdiff_t>(y) * width * 4);
    }
    SDL_FreeSurface(rgba);
    opaque = true;
    for (size_t a = 3; a < pixels.size() && opaque; a += 4) {
        opaque = pixels[a] == 255;
    }
    halvings = 0;
    // A 1024 x 512 picture wanted at 200 goes to 512 x 256, then 256 x 128, and stops because 128
    // is below 200: two halvings. The second condition ends the loop once the smaller side is 1,
    // even for a `side` of zero.
    while (std::max(width, height) / 2 >= side && std::min(width, height) >= 2) {
        pixels = Halve(pixels, width, height);
        ++halvings;
    }
    // Of the level drawn from, whose edge the halving has softened.
    opaqueDisc = opaque ? 0.0f : OpaqueDiscShare(pixels.data(), width, height);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    SetSampling();
    return id;
}

unsigned Upload(const TextBitmap& bitmap) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Two bytes per texel make rows that need not be a multiple of 4: a width of 3 is 6 bytes, and
    // with an alignment of 4 GL would step 8 bytes per row and skew the text. The usual 4 is put
    // back after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, bitmap.width, bitmap.height, 0, GL_RG, GL_UNSIGNED_BYTE,
                 bitmap.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    SetSampling();
    return id;
}

}  // namespace

UiRenderPass::UiRenderPass(std::string contentRoot) : contentRoot(std::move(contentRoot)) {}

UiRenderPass::~UiRenderPass() {
    // Only what was made is let go: without any GL object there may be no context either.
    for (auto& [path, t] : sprites) {
        if (t.id) {
            glDeleteTextures(1, &t.id);
        }
    }
    // No id check is needed here, as TextLine adds an entry only for a bitmap that has a width.
    for (auto& [key, t] : lines) {
        glDeleteTextures(1, &t.id);
    }
    if (vao) {
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
    }
    for (const Build& build : builds) {
        if (build.program) {
            glDeleteProgram(build.program);
        }
    }
}

// Runs its body once; `vao` doubles as the mark that it is done. The vertex array remembers the
// buffer and layout of each attribute, so the locations, counts and types here must match the
// inputs of kVertexShader and the fields of UiVertex.
void UiRenderPass::EnsureBuffers() {
    if (vao) {
        return;
    }
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    constexpr GLsizei kStride = sizeof(UiVertex);
    const auto floats = [&](GLuint location, GLint count, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, count, GL_FLOAT, GL_FALSE, kStride, at(offset));
    };
    floats(0, 2, offsetof(UiVertex, position));
    floats(1, 2, offsetof(UiVertex, local));
    floats(2, 2, offsetof(UiVertex, size));
    floats(3, 2, offsetof(UiVertex, uv));
    floats(4, 4, offsetof(UiVertex, color));
    floats(5, 4, offsetof(UiVertex, outline));
    floats(6, 4, offsetof(UiVertex, clip));
    // Radius and fill reach the shader as the single vec2 `shapeIn`, so they must be neighbours in
    // UiVertex. The same goes for mode and fillMethod below, read as `kindIn`.
    static_assert(offsetof(UiVertex, fill) == offsetof(UiVertex, radius) + sizeof(float));
    floats(7, 2, offsetof(UiVertex, radius));
    static_assert(offsetof(UiVertex, fillMethod) == offsetof(UiVertex, mode) + sizeof(int32_t));
    glEnableVertexAttribArray(8);
    // The integer form of the call is needed for an ivec2 input; glVertexAttribPointer would hand
    // the values over as floats.
    glVertexAttribIPointer(8, 2, GL_INT, kStride, at(offsetof(UiVertex, mode)));
    glBindVertexArray(0);
}

// Links a shader build the first time a batch needs it and returns the kept one from then on. Null
// means the build failed; the failure is remembered, so it is neither linked nor logged again
// every frame.
const UiRenderPass::Build* UiRenderPass::BuildFor(uint32_t features) {
    // The mask works as an index only while kBuilds is a power of two.
    Build& build = builds[features & (kBuilds - 1)];
    if (build.program || build.failed) {
        return build.program ? &build : nullptr;
    }
    std::string error;
    build.program = LinkGLProgram(kVertexShader, FragmentSource(features).c_str(), error);
    if (!build.program) {
        spdlog::error("UI shader (features {}): {}", features, error);
        build.failed = true;
        return nullptr;
    }
    build.viewportLocation = glGetUniformLocation(build.program, "viewport");
    glUseProgram(build.program);
    // A program keeps its uniform values, so pointing the sampler at texture unit 0 once is
    // enough. In builds that sample nothing the location is -1, which GL ignores.
    glUniform1i(glGetUniformLocation(build.program, "sprite"), 0);
    glUseProgram(0);
    return &build;
}

void UiRenderPass::BeforeRender(World& world) {
    // Advanced before the list is built, so that textures looked up during the build are stamped
    // as used in this frame.
    ++frame;
    prepared = true;
    drawList.Build(world, *this);
    if (!mark.empty()) {
        drawList.AddMark(mark, *this);
    }
    // Before the 3D pass draws, so that it can leave out what the UI hides: the large opaque
    // rects (a window's panel), or the whole scene.
    const std::vector<glm::vec4>& opaque = drawList.OpaqueRects();
    const glm::vec2 window = drawList.Viewport();
    const float large = window.x * window.y * kLargeOpaqueShare;
    size_t count = 0;
    // The rects come largest first, so the first one below the threshold ends the count. They hold
    // corners, not sizes: (100, 100, 500, 400) covers 400 * 300 = 120000 pixels.
    while (count < std::min(opaque.size(), kMostHiddenRects) &&
           (opaque[count].z - opaque[count].x) * (opaque[count].w - opaque[count].y) >= large) {
        ++count;
    }
    // The span is a view into the draw list's own vector, not a copy, and the next Build refills
    // that vector.
    SceneCover::Set(world, drawList.HidesScene(), std::span<const glm::vec4>(opaque.data(), count));
}

void UiRenderPass::Render(World& world) {
    // Drawn without the world's frame (a test): the list is made here.
    if (!prepared) {
        BeforeRender(world);
    }
    prepared = false;
    EnsureBuffers();
    const std::vector<UiVertex>& vertices = drawList.Vertices();
    if (!vertices.empty()) {
        const glm::vec2 window = drawList.Viewport();
        // The state of both tests is noted so that it can be put back after drawing. The quads all
        // lie at depth 0 and rely on their order alone to cover each other, which a depth test
        // would upset.
        const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
        const GLboolean cull = glIsEnabled(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Colour blends by source alpha, but alpha itself adds up as coverage: 0.5 over 0.5 gives
        // 0.5 + 0.5 * 0.5 = 0.75. With the colour factors it would come out as 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glViewport(0, 0, static_cast<GLsizei>(window.x), static_cast<GLsizei>(window.y));
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // A fresh store each frame, so the driver never waits on the last frame's draws.
        const size_t bytes = vertices.size() * sizeof(UiVertex);
        // The size only grows, so the store is asked for at the largest size met so far, and just
        // the first `bytes` of it are filled.
        bufferBytes = std::max(bufferBytes, bytes);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferBytes), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
        // A start value meant to match no texture, so the first batch binds its own even when that
        // is 0.
        unsigned bound = ~0u;
        const Build* used = nullptr;
        for (const UiBatch& batch : drawList.Batches()) {
            const Build* build = BuildFor(batch.features);
            if (!build) {
                // A batch without a working build is left out, and the others still draw.
                continue;
            }
            if (build != used) {
                glUseProgram(build->program);
                // Each program has its own copy of the uniform, so the window size is set at every
                // switch; this also picks up a resized window.
                glUniform2f(build->viewportLocation, window.x, window.y);
                used = build;
            }
            if (batch.texture != bound) {
                glBindTexture(GL_TEXTURE_2D, batch.texture);
                bound = batch.texture;
            }
            glDrawArrays(GL_TRIANGLES, batch.firstVertex, batch.vertexCount);
        }
        glBindVertexArray(0);
        glUseProgram(0);
        if (depth) {
            glEnable(GL_DEPTH_TEST);
        }
        if (cull) {
            glEnable(GL_CULL_FACE);
        }
    }
    // Eviction comes after the draw calls, which still name textures by id. It also runs when
    // there was nothing to draw, so the caches empty while no UI shows.
    DropUnusedLines();
    DropUnusedSprites();
}

UiRenderPass::Texture UiRenderPass::LoadSprite(const std::string& path, int side) const {
    Texture t;
    const std::string file = contentRoot + "/" + path;
    if (SDL_Surface* surface = IMG_Load(file.c_str())) {
        t.id = Upload(surface, side, t.width, t.height, t.halvings, t.opaque, t.opaqueDisc);
        t.bytes = WithMipmaps(static_cast<size_t>(t.width) * t.height * 4);
        SDL_FreeSurface(surface);
    } else {
        // Remembered as missing so the error is logged once.
        spdlog::error("sprite {}: {}", file, IMG_GetError());
    }
    return t;
}

// Looks a sprite up, loading it on first use. A kept sprite is loaded again only when it was
// halved and is now wanted larger: a 1024 picture first asked for at 200 is kept at 256, and a
// request for 300 reloads it at 512. A smaller request reuses what is there, and a picture kept at
// its full size is never reloaded for being too small. A file that failed to load keeps its entry
// with id 0 and is not tried again.
UiTextureRef UiRenderPass::Sprite(const std::string& path, int side) {
    auto it = sprites.find(path);
    if (it == sprites.end()) {
        it = sprites.emplace(path, LoadSprite(path, side)).first;
    } else if (it->second.id && it->second.halvings > 0 &&
               side > std::max(it->second.width, it->second.height)) {
        // Drawn larger than it was kept (a bigger window, a grown layout): load it finer.
        glDeleteTextures(1, &it->second.id);
        it->second = LoadSprite(path, side);
    }
    it->second.lastUsed = frame;
    return {it->second.id, it->second.width, it->second.height, 0, it->second.opaque, it->second.opaqueDisc};
}

// Gives the larger side as kept after halving, not that of the file, and neither loads the sprite
// nor marks it as used.
int UiRenderPass::SpriteSide(const std::string& path) const {
    const auto it = sprites.find(path);
    return it == sprites.end() ? 0 : std::max(it->second.width, it->second.height);
}

UiTextureRef UiRenderPass::TextLine(std::string_view line, bool bold, int pixelSize, float outlinePixels) {
    // Rounded to eighths of a pixel so that nearly equal outlines share a bitmap: 1.5 and 1.52
    // both give 12. The bitmap has the exact radius of whichever request came first.
    const int eighths = static_cast<int>(std::lround(outlinePixels * 8.0f));
    // The lookup goes through a view of the text; a string is made only when a new line is stored.
    const LineKeyView key{line, bold, pixelSize, eighths};
    auto it = lines.find(key);
    if (it == lines.end()) {
        const TextBitmap bitmap = TextBitmap::Bake(FontCache::Get(bold, pixelSize), line, outlinePixels);
        // A line that bakes to nothing gets no entry, and the caller receives id 0.
        if (bitmap.width == 0) {
            return {};
        }
        ++linesBaked;
        Texture t;
        t.id = Upload(bitmap);
        t.width = bitmap.width;
        t.height = bitmap.height;
        t.pad = bitmap.pad;
        t.bytes = WithMipmaps(static_cast<size_t>(t.width) * t.height * 2);
        // `lineBytes` has to stay the sum over the entries in `lines`. The eviction takes off the
        // same `bytes` stored here, so entries must not be removed without it.
        lineBytes += t.bytes;
        it = lines.emplace(LineKey{std::string(line), bold, pixelSize, eighths}, t).first;
    }
    it->second.lastUsed = frame;
    return {it->second.id, it->second.width, it->second.height, it->second.pad};
}

// A sprite dropped here is read from its file again at the next request, at the side asked for
// then.
void UiRenderPass::DropUnusedSprites() {
    for (auto it = sprites.begin(); it != sprites.end();) {
        // A missing file stays remembered, so its error is not logged again.
        if (it->second.id && frame - it->second.lastUsed > kSpriteFrames) {
            glDeleteTextures(1, &it->second.id);
            it = sprites.erase(it);
        } else {
            ++it;
        }
    }
}

void UiRenderPass::DropUnusedLines() {
    // Returns the iterator after the erased entry, which lets the loop below remove lines while it
    // walks them.
    const auto drop = [this](auto it) {
        glDeleteTextures(1, &it->second.id);
        lineBytes -= it->second.bytes;
        return lines.erase(it);
    };
    // Texts that change every frame (timers, counters) would otherwise pile up.
    for (auto it = lines.begin(); it != lines.end();) {
        it = frame - it->second.lastUsed > kLineFrames ? drop(it) : std::next(it);
    }
    // Many large lines in a short while (texts scaled up, a fast frame rate) must not pile up
    // either; what this frame drew stays.
    while (lineBytes > kLineBudget) {
        auto oldest = lines.end();
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            // Lines stamped with the current frame are passed over; among the rest the one unused
            // for longest goes first. Each round of the outer loop scans the whole cache to remove
            // one line.
            if (it->second.lastUsed < frame &&
                (oldest == lines.end() || it->second.lastUsed < oldest->second.lastUsed)) {
                oldest = it;
            }
        }
        // What is left was all used this frame, so the cache may stay above its budget until a
        // later frame.
        if (oldest == lines.end()) {
            break;
        }
        drop(oldest);
    }
}

}  // namespace engine
