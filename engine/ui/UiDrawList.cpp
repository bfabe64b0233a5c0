#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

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

glm::vec2 Turned(const glm::vec4& turn, const glm::vec2& p) {
    return glm::vec2(turn.x * p.x - turn.y * p.y, turn.y * p.x + turn.x * p.y) + glm::vec2(turn.z, turn.w);
}

glm::vec4 Intersect(const glm::vec4& a, const glm::vec4& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

bool IsEmpty(const glm::vec4& clip) {
    return clip.z <= clip.x || clip.w <= clip.y;
}

glm::vec4 ToVec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

void UiDrawList::Build(World& world, UiTextureSource& textures) {
    vertices.clear();
    batches.clear();
    sources.clear();
    now = world.time.unscaledTime;
    nextHeldSizes.clear();
    const UiSystem* ui = UiSystem::Of(world);
    viewport = ui ? ui->WindowSize() : glm::vec2(1080.0f, 1920.0f);

    canvases.clear();
    found.clear();
    for (const auto& root : world.Roots()) {
        root->GetComponentsInChildren<Canvas>(found);
    }
    for (const Canvas* c : found) {
        if (c->IsActiveAndEnabled() && Canvas::RootOf(c->GetGameObject()) == c) {
            canvases.push_back(c);
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    // What a covering canvas hides is not drawn.
    if (const std::optional<int> cover = Canvas::CoveringSortOrder(world)) {
        std::erase_if(canvases, [&](const Canvas* c) { return c->sortOrder < *cover; });
    }

    const glm::vec4 window(0.0f, 0.0f, viewport.x, viewport.y);
    for (const Canvas* canvas : canvases) {
        items.clear();
        Collect(canvas->GetGameObject(), window);
        const float scale = canvas->ScaleFactor();
        for (const Item& item : items) {
            const RectTransform* rect = item.graphic->Rect();
            if (!rect) {
                continue;
            }
            const UiRect pixels = rect->ScreenRect();
            turn = TurnOf(*rect);
            clip = item.clip;
            if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
                AddImage(*image, pixels, scale, textures);
            } else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
                const float local = rect->LocalRect().size.x;
                AddText(*text, pixels, local > 0.0f ? pixels.size.x / local : scale, scale, textures);
            }
        }
    }
    // Texts not drawn this frame are forgotten (and start afresh when they come back).
    std::swap(heldSizes, nextHeldSizes);
}

int UiDrawList::BakePixelSize(int drawn, int rest, bool settled) {
    drawn = std::max(1, drawn);
    rest = std::clamp(rest, 1, kLargestBake);
    if (drawn == rest || settled) {
        return std::min(drawn, kLargestBake);
    }
    // Drawn up to a quarter larger than the bake passes for sharp while it moves.
    constexpr float kStretch = 1.25f;
    float size = static_cast<float>(rest);
    while (size * kStretch < static_cast<float>(drawn) && size < static_cast<float>(kLargestBake)) {
        size *= 1.41421356f;
    }
    return std::min(static_cast<int>(std::lround(size)), kLargestBake);
}

bool UiDrawList::Settled(const Text& text, int pixelSize) {
    HeldSize held{pixelSize, now};
    if (const auto it = heldSizes.find(&text); it != heldSizes.end() && it->second.pixelSize == pixelSize) {
        held.since = it->second.since;
    }
    nextHeldSizes[&text] = held;
    return now - held.since >= kSettleSeconds;
}

void UiDrawList::Collect(const GameObject& object, glm::vec4 within) {
    if (!object.ActiveInHierarchy() || object.IsDestroying()) {
        return;
    }
    for (const auto& component : object.Components()) {
        if (const auto* mask = dynamic_cast<const RectMask*>(component.get());
            mask && mask->IsActiveAndEnabled()) {
            if (const auto* rect = object.GetComponent<RectTransform>()) {
                const UiRect r = rect->ScreenRect();
                within = Intersect(within, {r.min.x, r.min.y, r.Max().x, r.Max().y});
            }
        }
    }
    if (IsEmpty(within)) {
        return;  // nothing under a mask that shows nothing can be seen
    }
    for (const auto& component : object.Components()) {
        if (const auto* g = dynamic_cast<const Graphic*>(component.get()); g && g->IsActiveAndEnabled()) {
            items.push_back({g, within});
        }
    }
    // A scroll view that clips shows its content only inside its own rect.
    glm::vec4 childWithin = within;
    if (const auto* scroll = object.GetComponent<ScrollRect>();
        scroll && scroll->clipContent && scroll->IsActiveAndEnabled()) {
        if (const auto* rect = object.GetComponent<RectTransform>()) {
            const UiRect r = rect->ScreenRect();
            childWithin = Intersect(within, {r.min.x, r.min.y, r.Max().x, r.Max().y});
        }
    }
    for (const auto& child : object.Children()) {
        Collect(*child, childWithin);
    }
}

void UiDrawList::AddImage(const Image& image, const UiRect& pixels, float canvasScale,
                          UiTextureSource& textures) {
    const Color c = image.DrawColor();
    if (c.a <= 0.0f || image.FillAmount() <= 0.0f) {
        return;
    }
    Quad quad;
    quad.min = pixels.min;
    quad.size = pixels.size;
    if (!image.sprite.empty()) {
        // Its unscaled size, so that a pop from nothing does not ask for finer and finer copies.
        const glm::vec2 side = glm::max(image.Rect()->LocalRect().size * canvasScale, pixels.size);
        const UiTextureRef t =
            textures.Sprite(image.sprite, std::max(1, static_cast<int>(std::ceil(std::max(side.x, side.y)))));
        if (!t.id) {
            return;
        }
        quad.texture = t.id;
        quad.mode = UiQuadMode::SPRITE;
    }
    const float perUnit = pixels.size.x / std::max(1e-3f, image.Rect()->LocalRect().size.x);
    quad.color = ToVec(c);
    quad.radius = image.cornerRadius * perUnit;
    quad.fillMethod = static_cast<int>(image.fillMethod);
    quad.fill = image.FillAmount();
    AddQuad(quad, &image);
}

void UiDrawList::AddText(const Text& text, const UiRect& pixels, float pixelsPerUnit, float canvasScale,
                         UiTextureSource& textures) {
    const Color c = text.DrawColor();
    if (c.a <= 0.0f || text.text.empty()) {
        return;
    }
    const TextLayout& layout = text.Layout();
    const float drawnSize = text.FittedFontSize() * pixelsPerUnit;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(drawnSize)));
    const int restSize = std::max(1, static_cast<int>(std::lround(text.FittedFontSize() * canvasScale)));
    const int bakeSize = BakePixelSize(pixelSize, restSize, Settled(text, pixelSize));
    // A bake of another size is drawn scaled to the text's own; it moves, so it is not snapped.
    const float stretch = bakeSize == pixelSize ? 1.0f : drawnSize / static_cast<float>(bakeSize);
    // Outline and shadow fade with the text itself.
    const float fade = text.color.a > 0.0f ? c.a / text.color.a : 0.0f;
    const glm::vec4 shadow(text.shadowColor.r, text.shadowColor.g, text.shadowColor.b,
                           text.shadowColor.a * fade);
    // The outline is baked whenever it is wide enough, so that fading it in rebuilds nothing.
    const float outlinePixels = text.outlineWidth * pixelsPerUnit / stretch;
    const float bakedOutline = outlinePixels >= 0.5f ? outlinePixels : 0.0f;
    const glm::vec4 outline(text.outlineColor.r, text.outlineColor.g, text.outlineColor.b,
                            bakedOutline > 0.0f ? text.outlineColor.a * fade : 0.0f);
    const glm::vec2 shadowPixels = glm::round(text.shadowOffset * pixelsPerUnit);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        if (layout.lines[i].text.empty()) {
            continue;
        }
        const UiTextureRef t = textures.TextLine(layout.lines[i].text, text.bold, bakeSize, bakedOutline);
        if (!t.id) {
            continue;
        }
        const glm::vec2 origin = text.LineOrigin(layout, i, pixels, pixelsPerUnit);
        const float glyphHeight = static_cast<float>(t.height - 2 * t.pad) * stretch;
        const float pad = static_cast<float>(t.pad) * stretch;
        Quad quad;
        quad.texture = t.id;
        if (stretch == 1.0f) {
            // Snapped to whole pixels so glyphs stay sharp.
            quad.min = glm::vec2(std::round(origin.x), std::round(origin.y - glyphHeight)) - glm::vec2(pad);
        } else {
            quad.min = glm::vec2(origin.x, origin.y - glyphHeight) - glm::vec2(pad);
        }
        quad.size = glm::vec2(t.width, t.height) * stretch;
        if (shadow.a > 0.0f) {
            Quad under = quad;
            under.min += shadowPixels;
            under.mode = UiQuadMode::SHADOW;
            under.color = shadow;
            AddQuad(under, &text);
        }
        quad.mode = UiQuadMode::TEXT;
        quad.color = ToVec(c);
        quad.outline = outline;
        AddQuad(quad, &text);
    }
}

void UiDrawList::AddMark(std::string_view label, UiTextureSource& textures) {
    // Sized by the window's shorter side, like the game's own texts on a phone.
    const int pixelSize = std::max(12, static_cast<int>(std::min(viewport.x, viewport.y) * 0.03f));
    const UiTextureRef line = textures.TextLine(label, true, pixelSize, 0.0f);
    if (!line.id) {
        return;
    }
    turn = {1.0f, 0.0f, 0.0f, 0.0f};
    clip = {0.0f, 0.0f, viewport.x, viewport.y};
    const float margin = static_cast<float>(pixelSize) * 0.5f;
    const glm::vec2 textSize(static_cast<float>(line.width), static_cast<float>(line.height));
    Quad plate;
    plate.size = textSize + glm::vec2(2.0f * margin, margin);
    plate.min = glm::round(glm::vec2((viewport.x - plate.size.x) * 0.5f, viewport.y - margin - plate.size.y));
    plate.color = {0.0f, 0.0f, 0.0f, 0.55f};
    plate.radius = margin;
    AddQuad(plate, nullptr);
    Quad text;
    text.texture = line.id;
    text.min = glm::round(plate.min + glm::vec2(margin, 0.5f * margin));
    text.size = textSize;
    text.mode = UiQuadMode::TEXT;
    text.color = {1.0f, 0.35f, 0.3f, 1.0f};
    AddQuad(text, nullptr);
}

void UiDrawList::AddQuad(const Quad& quad, const Graphic* source) {
    static constexpr glm::vec2 kCorners[kVerticesPerQuad] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
    glm::vec2 turned[kVerticesPerQuad];
    glm::vec2 low(INFINITY);
    glm::vec2 high(-INFINITY);
    for (int k = 0; k < kVerticesPerQuad; ++k) {
        turned[k] = Turned(turn, quad.min + kCorners[k] * quad.size);
        low = glm::min(low, turned[k]);
        high = glm::max(high, turned[k]);
    }
    if (high.x <= clip.x || high.y <= clip.y || low.x >= clip.z || low.y >= clip.w) {
        return;  // wholly outside its clip (or the window)
    }
    // Plain colour samples nothing, so it rides along with whatever texture the batch has.
    if (batches.empty() ||
        (quad.texture && batches.back().texture && batches.back().texture != quad.texture)) {
        batches.push_back({quad.texture, static_cast<int>(vertices.size()), 0});
    } else if (quad.texture) {
        batches.back().texture = quad.texture;
    }
    for (int k = 0; k < kVerticesPerQuad; ++k) {
        UiVertex v;
        v.position = turned[k];
        v.local = kCorners[k] * quad.size;
        v.size = quad.size;
        v.uv = {kCorners[k].x, 1.0f - kCorners[k].y};
        v.color = quad.color;
        v.outline = quad.outline;
        v.clip = clip;
        v.radius = quad.radius;
        v.fill = quad.fill;
        v.mode = static_cast<int32_t>(quad.mode);
        v.fillMethod = quad.fillMethod;
        vertices.push_back(v);
    }
    batches.back().vertexCount += kVerticesPerQuad;
    if (source) {
        sources.push_back(source);
    }
}

}  // namespace engine
