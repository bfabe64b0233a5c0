#include "engine/ui/UiRenderPass.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/GLProgram.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 corner;
uniform vec2 viewport;
uniform vec4 rect;  // min.xy, size.zw in pixels
uniform vec4 turn;  // cos, sin of the turn, then the shift that follows it, pixels
out vec2 local;
out vec2 uv;
void main() {
    local = corner * rect.zw;
    uv = vec2(corner.x, 1.0 - corner.y);
    vec2 p = rect.xy + local;
    p = vec2(turn.x * p.x - turn.y * p.y, turn.y * p.x + turn.x * p.y) + turn.zw;
    gl_Position = vec4(p / viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Rounded corners come from a signed distance with a one-pixel soft edge; fills cut the quad
// left to right, bottom to top, or clockwise from twelve o'clock.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 local;
in vec2 uv;
uniform vec4 rect;
uniform vec4 color;
uniform float radius;
uniform int fillMethod;
uniform float fill;
uniform bool textured;
uniform sampler2D sprite;
out vec4 fragColor;
void main() {
    vec2 size = rect.zw;
    vec2 halfSize = size * 0.5;
    vec2 p = local - halfSize;
    float r = min(radius, min(halfSize.x, halfSize.y));
    vec2 q = abs(p) - (halfSize - vec2(r));
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float coverage = r > 0.0 ? clamp(0.5 - dist, 0.0, 1.0) : 1.0;
    if (fillMethod == 0 && local.x > size.x * fill) discard;
    if (fillMethod == 1 && local.y > size.y * fill) discard;
    if (fillMethod == 2 && fill < 1.0) {
        float a = atan(p.x, p.y);
        if (a < 0.0) a += 6.2831853;
        if (a > fill * 6.2831853) discard;
    }
    vec4 c = color;
    if (textured) c *= texture(sprite, uv);
    fragColor = vec4(c.rgb, c.a * coverage);
}
)";

// Uploads an SDL surface as an RGBA texture (rows top first, as the shader samples them).
unsigned Upload(SDL_Surface* surface, int& width, int& height) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!rgba) {
        return 0;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenerateMipmap(GL_TEXTURE_2D);
    width = rgba->w;
    height = rgba->h;
    SDL_FreeSurface(rgba);
    return id;
}

// The turn of an element on screen: each element from it up to the canvas that is turned about z
// turns it (and what it holds) about that element's own pivot, innermost first. A rotation then
// a shift, as (cos, sin, shift). Pointer hits ignore turns.
glm::vec4 TurnOf(const RectTransform& element) {
    float angle = 0.0f;
    glm::vec2 shift(0.0f);
    for (const Transform* t = &element.GetTransform(); t; t = t->Parent()) {
        const glm::vec3 x = t->LocalRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
        const float turn = std::atan2(x.y, x.x);
        if (std::abs(turn) < 1e-5f) {
            continue;
        }
        const auto* rect = t->GetGameObject().GetComponent<RectTransform>();
        if (!rect) {
            continue;
        }
        const UiRect pixels = rect->ScreenRect();
        const glm::vec2 pivot = pixels.min + rect->pivot * pixels.size;
        const float c = std::cos(turn);
        const float s = std::sin(turn);
        const glm::vec2 d = shift - pivot;
        shift = glm::vec2(c * d.x - s * d.y, s * d.x + c * d.y) + pivot;
        angle += turn;
    }
    return {std::cos(angle), std::sin(angle), shift.x, shift.y};
}

struct ClippedGraphic {
    const Graphic* graphic;
    std::optional<UiRect> clip;  // window pixels; nothing for no clip
};

void CollectGraphics(const GameObject& object, std::vector<ClippedGraphic>& out,
                     const std::optional<UiRect>& clip = std::nullopt) {
    if (!object.ActiveInHierarchy() || object.IsDestroying()) {
        return;
    }
    if (clip && (clip->size.x <= 0.0f || clip->size.y <= 0.0f)) {
        return;
    }
    for (const Graphic* g : object.GetComponents<Graphic>()) {
        if (g->IsActiveAndEnabled()) {
            out.push_back({g, clip});
        }
    }
    const std::optional<UiRect> childClip = ScrollRect::ClipForChildren(object, clip);
    for (const auto& child : object.Children()) {
        CollectGraphics(*child, out, childClip);
    }
}

}  // namespace

UiRenderPass::UiRenderPass(std::string contentRoot) : contentRoot(std::move(contentRoot)) {}

UiRenderPass::~UiRenderPass() {
    // Without a program no GL object was ever made (and there may be no context).
    if (!program) {
        return;
    }
    for (auto& [path, t] : sprites) {
        glDeleteTextures(1, &t.id);
    }
    for (auto& [key, t] : lines) {
        glDeleteTextures(1, &t.id);
    }
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
}

bool UiRenderPass::EnsureProgram() {
    if (program || failed) {
        return program != 0;
    }
    std::string error;
    program = LinkGLProgram(kVertexShader, kFragmentShader, error);
    if (!program) {
        spdlog::error("UI shader: {}", error);
        failed = true;
        return false;
    }
    const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    return true;
}

void UiRenderPass::Render(World& world) {
    if (!EnsureProgram()) {
        return;
    }
    ++frame;
    const UiSystem* ui = UiSystem::Of(world);
    const glm::vec2 window = ui ? ui->WindowSize() : glm::vec2(1080.0f, 1920.0f);
    viewportWidth = static_cast<int>(window.x);
    viewportHeight = static_cast<int>(window.y);

    std::vector<const Canvas*> canvases;
    for (const auto& root : world.Roots()) {
        std::vector<Canvas*> found;
        root->GetComponentsInChildren<Canvas>(found);
        for (const Canvas* c : found) {
            if (c->IsActiveAndEnabled() && Canvas::RootOf(c->GetGameObject()) == c) {
                canvases.push_back(c);
            }
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    // What a covering canvas hides is not drawn.
    if (const std::optional<int> cover = Canvas::CoveringSortOrder(world)) {
        std::erase_if(canvases, [&](const Canvas* c) { return c->sortOrder < *cover; });
    }

    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, viewportWidth, viewportHeight);
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "viewport"), window.x, window.y);
    glUniform1i(glGetUniformLocation(program, "sprite"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao);
    const GLint turnLocation = glGetUniformLocation(program, "turn");

    for (const Canvas* canvas : canvases) {
        std::vector<ClippedGraphic> graphics;
        CollectGraphics(canvas->GetGameObject(), graphics);
        const float scale = canvas->ScaleFactor();
        for (const ClippedGraphic& entry : graphics) {
            const Graphic* g = entry.graphic;
            const RectTransform* rect = g->Rect();
            if (!rect) {
                continue;
            }
            const UiRect pixels = rect->ScreenRect();
            if (entry.clip) {
                if (entry.clip->Intersect(pixels).size.x <= 0.0f ||
                    entry.clip->Intersect(pixels).size.y <= 0.0f) {
                    continue;
                }
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(std::floor(entry.clip->min.x)),
                          static_cast<GLint>(std::floor(entry.clip->min.y)),
                          static_cast<GLsizei>(std::ceil(entry.clip->size.x)),
                          static_cast<GLsizei>(std::ceil(entry.clip->size.y)));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            const glm::vec4 turn = TurnOf(*rect);
            glUniform4f(turnLocation, turn.x, turn.y, turn.z, turn.w);
            if (const auto* image = dynamic_cast<const Image*>(g)) {
                DrawImage(*image, pixels);
            } else if (const auto* text = dynamic_cast<const Text*>(g)) {
                const float local = rect->LocalRect().size.x;
                DrawText(*text, pixels, local > 0.0f ? pixels.size.x / local : scale);
            }
        }
    }

    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    if (depth) {
        glEnable(GL_DEPTH_TEST);
    }
    if (cull) {
        glEnable(GL_CULL_FACE);
    }
    DropUnusedLines();
}

void UiRenderPass::DrawQuad(const UiRect& pixels, const float color[4], float radius, int fillMethod,
                            float fill, unsigned texture) {
    glUniform4f(glGetUniformLocation(program, "rect"), pixels.min.x, pixels.min.y, pixels.size.x,
                pixels.size.y);
    glUniform4fv(glGetUniformLocation(program, "color"), 1, color);
    glUniform1f(glGetUniformLocation(program, "radius"), radius);
    glUniform1i(glGetUniformLocation(program, "fillMethod"), fillMethod);
    glUniform1f(glGetUniformLocation(program, "fill"), fill);
    glUniform1i(glGetUniformLocation(program, "textured"), texture != 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void UiRenderPass::DrawImage(const Image& image, const UiRect& pixels) {
    const Color c = image.DrawColor();
    if (c.a <= 0.0f || image.FillAmount() <= 0.0f) {
        return;
    }
    unsigned texture = 0;
    if (!image.sprite.empty()) {
        const Texture* t = SpriteTexture(image.sprite);
        if (!t) {
            return;
        }
        texture = t->id;
    }
    const float perUnit = pixels.size.x / std::max(1e-3f, image.Rect()->LocalRect().size.x);
    const float color[4] = {c.r, c.g, c.b, c.a};
    DrawQuad(pixels, color, image.cornerRadius * perUnit, static_cast<int>(image.fillMethod),
             image.FillAmount(), texture);
}

void UiRenderPass::DrawText(const Text& text, const UiRect& pixels, float pixelsPerUnit) {
    const Color c = text.DrawColor();
    if (c.a <= 0.0f || text.text.empty()) {
        return;
    }
    TextLayout layout = text.Layout();
    for (TextLine& line : layout.lines) {
        line.width *= pixelsPerUnit;
    }
    layout.lineHeight *= pixelsPerUnit;
    layout.size *= pixelsPerUnit;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(text.FittedFontSize() * pixelsPerUnit)));
    // Outline and shadow fade with the text itself.
    const float fade = text.color.a > 0.0f ? c.a / text.color.a : 0.0f;
    const float color[4] = {c.r, c.g, c.b, c.a};
    const float shadow[4] = {text.shadowColor.r, text.shadowColor.g, text.shadowColor.b,
                             text.shadowColor.a * fade};
    const float outline[4] = {text.outlineColor.r, text.outlineColor.g, text.outlineColor.b,
                              text.outlineColor.a * fade};
    const float outlinePixels = text.outlineWidth * pixelsPerUnit;
    const glm::vec2 shadowPixels = text.shadowOffset * pixelsPerUnit;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        if (layout.lines[i].text.empty()) {
            continue;
        }
        const Texture* t = LineTexture(layout.lines[i].text, text.bold, pixelSize);
        if (!t) {
            continue;
        }
        const glm::vec2 origin = text.LineOrigin(layout, i, pixels);
        const float h = static_cast<float>(t->height);
        // Snapped to whole pixels so glyphs stay sharp.
        const UiRect quad{{std::round(origin.x), std::round(origin.y - h)},
                          {static_cast<float>(t->width), h}};
        auto at = [&](glm::vec2 offset) { return UiRect{quad.min + glm::round(offset), quad.size}; };
        if (shadow[3] > 0.0f) {
            DrawQuad(at(shadowPixels), shadow, 0.0f, -1, 1.0f, t->id);
        }
        if (outline[3] > 0.0f && outlinePixels >= 0.5f) {
            // The glyphs stamped around a circle read as an outline at these widths.
            constexpr int kStamps = 12;
            for (int k = 0; k < kStamps; ++k) {
                const float a = 6.2831853f * static_cast<float>(k) / kStamps;
                DrawQuad(at(glm::vec2(std::cos(a), std::sin(a)) * outlinePixels), outline, 0.0f, -1, 1.0f,
                         t->id);
            }
        }
        DrawQuad(quad, color, 0.0f, -1, 1.0f, t->id);
    }
}

const UiRenderPass::Texture* UiRenderPass::SpriteTexture(const std::string& path) {
    if (auto it = sprites.find(path); it != sprites.end()) {
        return it->second.id ? &it->second : nullptr;
    }
    Texture& t = sprites[path];
    const std::string file = contentRoot + "/" + path;
    if (SDL_Surface* surface = IMG_Load(file.c_str())) {
        t.id = Upload(surface, t.width, t.height);
        SDL_FreeSurface(surface);
    } else {
        // Remembered as missing so the error is logged once.
        spdlog::error("sprite {}: {}", file, IMG_GetError());
    }
    return t.id ? &t : nullptr;
}

const UiRenderPass::Texture* UiRenderPass::LineTexture(const std::string& line, bool bold, int pixelSize) {
    const auto key = std::make_tuple(line, bold, pixelSize);
    if (auto it = lines.find(key); it != lines.end()) {
        it->second.lastUsed = frame;
        return &it->second;
    }
    TTF_Font* font = FontCache::Get(bold, pixelSize);
    if (!font) {
        return nullptr;
    }
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        return nullptr;
    }
    Texture t;
    t.id = Upload(surface, t.width, t.height);
    t.lastUsed = frame;
    SDL_FreeSurface(surface);
    if (!t.id) {
        return nullptr;
    }
    return &(lines[key] = t);
}

void UiRenderPass::DropUnusedLines() {
    // Texts that change every frame (timers, counters) would otherwise pile up.
    for (auto it = lines.begin(); it != lines.end();) {
        if (frame - it->second.lastUsed > 60) {
            glDeleteTextures(1, &it->second.id);
            it = lines.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
