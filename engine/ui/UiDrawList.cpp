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
    // Walks outwards, composing each turn onto those already gathered.
    for (const Transform* t = &element.GetTransform(); t; t = t->Parent()) {
        // The angle about z is read from where the rotation takes the x axis.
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
        // A turn about a pivot sends p to R(p - pivot) + pivot. Applied after an earlier shift,
        // the angles add and the shift itself is turned about the pivot. With 90 degrees about
        // (100, 50) and no earlier shift, the new one is (150, -50), which leaves the point (100,
        // 50) in place.
        const glm::vec2 d = shift - pivot;
        shift = glm::vec2(c * d.x - s * d.y, s * d.x + c * d.y) + pivot;
        angle += turn;
    }
    return {std::cos(angle), std::sin(angle), shift.x, shift.y};
}

glm::vec2 Turned(const glm::vec4& turn, const glm::vec2& p) {
    return glm::vec2(turn.x * p.x - turn.y * p.y, turn.y * p.x + turn.x * p.y) + glm::vec2(turn.z, turn.w);
}

// Clips are (min x, min y, max x, max y). Rects that do not meet give a max at or below the min,
// which IsEmpty detects.
glm::vec4 Intersect(const glm::vec4& a, const glm::vec4& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

bool IsEmpty(const glm::vec4& clip) {
    return clip.z <= clip.x || clip.w <= clip.y;
}

// Whether rect `outer` holds all of `inner` (both as min.xy, max.xy).
bool Holds(const glm::vec4& outer, const glm::vec4& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.z >= inner.z && outer.w >= inner.w;
}

float Area(const glm::vec4& r) {
    return IsEmpty(r) ? 0.0f : (r.z - r.x) * (r.w - r.y);
}

// An opaque quad, or an overlap, smaller than this (in pixels) hides too little to cut for.
constexpr float kSmallestCut = 1024.0f;
// A quad is cut into no more rects than this.
constexpr size_t kMostPieces = 12;

constexpr glm::vec2 kCorners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
// The two triangles of a quad, as corners.
constexpr int kTriangles[UiDrawList::kVerticesPerQuad] = {0, 1, 2, 1, 3, 2};

glm::vec4 ToVec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

float OpaqueDiscShare(const uint8_t* rgba, int width, int height) {
    const float side = static_cast<float>(std::min(width, height));
    if (side <= 0.0f) {
        return 0.0f;
    }
    const glm::vec2 centre(0.5f * static_cast<float>(width), 0.5f * static_cast<float>(height));
    float nearest = 0.5f * side + 1.0f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] != 255) {
                const glm::vec2 at(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                nearest = std::min(nearest, glm::length(at - centre));
            }
        }
    }
    return std::clamp(nearest - 1.0f, 0.0f, 0.5f * side) / side;
}

void UiDrawList::Build(World& world, UiTextureSource& textures) {
    vertices.clear();
    batches.clear();
    sources.clear();
    queued.clear();
    hidesScene = false;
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
    Finish();
    // Texts not drawn this frame are forgotten (and start afresh when they come back).
    std::swap(heldSizes, nextHeldSizes);
}

float UiDrawList::Pixels() const {
    float total = 0.0f;
    for (const UiBatch& batch : batches) {
        total += batch.pixels;
    }
    return total;
}

// Chooses the font size to rasterise. A text that is settled or at its resting size gets its exact
// size, up to the largest bake. A moving one gets the resting size or a step of about 1.414 above
// it, so a scale animation asks for few bakes. Drawn at 60 with a rest of 40: 40 covers only up to
// 50, the next step 56.57 covers 70, so the bake is 57. Drawn below 40, it stays 40.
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

// Tells whether a text has kept its pixel size for kSettleSeconds. The start time is carried over
// while the size matches the previous build's record; a new or resized text starts waiting from
// now. It reads one map and writes the other, so it must run for each drawn text or that text's
// wait is lost.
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
    // Masks are applied in a pass of their own, so a mask clips the graphics on its object
    // wherever it stands among the components.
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
    // Children come after the object's own graphics and are therefore drawn over them.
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
        quad.opaqueTexture = t.opaque;
        if (t.opaqueDisc > 0.0f && t.width > 0 && t.height > 0) {
            // The picture is stretched over the quad: the disc stays a disc in its shorter axis.
            const float texels = t.opaqueDisc * static_cast<float>(std::min(t.width, t.height));
            quad.opaqueDisc = texels * std::min(pixels.size.x / static_cast<float>(t.width),
                                                pixels.size.y / static_cast<float>(t.height));
        }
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
    const size_t first = queued.size();
    AddQuad(plate, nullptr);
    Quad text;
    text.texture = line.id;
    text.min = glm::round(plate.min + glm::vec2(margin, 0.5f * margin));
    text.size = textSize;
    text.mode = UiQuadMode::TEXT;
    text.color = {1.0f, 0.35f, 0.3f, 1.0f};
    AddQuad(text, nullptr);
    // Over everything: nothing hides it, and it hides nothing.
    for (size_t i = first; i < queued.size(); ++i) {
        Emit(queued[i], Box(queued[i]));
    }
}

void UiDrawList::AddQuad(const Quad& quad, const Graphic* source) {
    Queued q;
    q.quad = quad;
    q.turn = turn;
    q.clip = clip;
    q.source = source;
    q.turned = turn != glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
    q.low = glm::vec2(INFINITY);
    q.high = glm::vec2(-INFINITY);
    for (const glm::vec2& corner : kCorners) {
        const glm::vec2 p = Turned(turn, quad.min + corner * quad.size);
        q.low = glm::min(q.low, p);
        q.high = glm::max(q.high, p);
    }
    if (q.high.x <= clip.x || q.high.y <= clip.y || q.low.x >= clip.z || q.low.y >= clip.w) {
        return;  // wholly outside its clip (or the window)
    }
    queued.push_back(q);
}

glm::vec4 UiDrawList::Box(const Queued& q) {
    glm::vec4 box = Intersect({q.low, q.high}, q.clip);
    const Quad& d = q.quad;
    if (!q.turned && d.fill < 1.0f) {
        if (d.fillMethod == HORIZONTAL) {
            box.z = std::min(box.z, d.min.x + d.size.x * d.fill);
        } else if (d.fillMethod == VERTICAL) {
            box.w = std::min(box.w, d.min.y + d.size.y * d.fill);
        }
    }
    return box;
}

bool UiDrawList::Opaque(const Queued& q) {
    const Quad& d = q.quad;
    if (q.turned || d.color.a < 1.0f || d.fill < 1.0f) {
        return false;
    }
    return d.mode == UiQuadMode::COLOUR || (d.mode == UiQuadMode::SPRITE && d.opaqueTexture);
}

bool UiDrawList::OpaqueDisc(const Queued& q) {
    const Quad& d = q.quad;
    return d.mode == UiQuadMode::SPRITE && d.opaqueDisc > 0.0f && d.color.a >= 1.0f && d.fill >= 1.0f;
}

void UiDrawList::Finish() {
    CutHidden();
    for (const Queued& q : queued) {
        for (uint32_t i = 0; i < q.pieceCount; ++i) {
            Emit(q, pieces[q.firstPiece + i]);
        }
    }
}

void UiDrawList::CutHidden() {
    occluders.clear();
    pieces.clear();
    const glm::vec4 window(0.0f, 0.0f, viewport.x, viewport.y);
    // Back to front: each quad meets only what is drawn over it.
    for (auto it = queued.rbegin(); it != queued.rend(); ++it) {
        Queued& q = *it;
        const glm::vec4 whole = Box(q);
        q.firstPiece = static_cast<uint32_t>(pieces.size());
        if (q.turned) {
            // One clip rect goes with a turned quad: a later rect that spans it across takes a
            // side off.
            glm::vec4 box = whole;
            for (bool cut = true; cut && !IsEmpty(box);) {
                cut = false;
                for (const glm::vec4& o : occluders) {
                    if (Holds(o, box)) {
                        box = glm::vec4(0.0f);
                        break;
                    }
                    if (o.x <= box.x && o.z >= box.z && o.y <= box.y && o.w > box.y) {
                        box.y = o.w;
                    } else if (o.x <= box.x && o.z >= box.z && o.w >= box.w && o.y < box.w) {
                        box.w = o.y;
                    } else if (o.y <= box.y && o.w >= box.w && o.x <= box.x && o.z > box.x) {
                        box.x = o.z;
                    } else if (o.y <= box.y && o.w >= box.w && o.z >= box.z && o.x < box.z) {
                        box.z = o.x;
                    } else {
                        continue;
                    }
                    cut = true;
                }
            }
            if (!IsEmpty(box)) {
                pieces.push_back(box);
            }
        } else {
            // A quad that is not turned is drawn as the rects of it that show.
            shown.assign(1, whole);
            for (const glm::vec4& o : occluders) {
                cutting.clear();
                for (const glm::vec4& part : shown) {
                    if (Area(Intersect(part, o)) < kSmallestCut) {
                        cutting.push_back(part);
                    } else {
                        // What is left of `part` around `o`: below, above, then beside it.
                        const glm::vec4 sides[4] = {
                            {part.x, part.y, part.z, o.y},
                            {part.x, o.w, part.z, part.w},
                            {part.x, std::max(part.y, o.y), o.x, std::min(part.w, o.w)},
                            {o.z, std::max(part.y, o.y), part.z, std::min(part.w, o.w)}};
                        for (const glm::vec4& side : sides) {
                            if (!IsEmpty(side)) {
                                cutting.push_back(side);
                            }
                        }
                    }
                }
                if (cutting.size() > kMostPieces) {
                    continue;  // cut too fine to pay: this one is drawn under it
                }
                std::swap(shown, cutting);
                if (shown.empty()) {
                    break;
                }
            }
            pieces.insert(pieces.end(), shown.begin(), shown.end());
        }
        q.pieceCount = static_cast<uint32_t>(pieces.size()) - q.firstPiece;
        if (q.pieceCount == 0 || (!Opaque(q) && !OpaqueDisc(q))) {
            continue;
        }
        // What it paints whole, shown or under later quads (which then hide that part): its box
        // less the rounded corners and their soft edge, as two crossing rects.
        const Quad& d = q.quad;
        const float r = std::min(d.radius, 0.5f * std::min(d.size.x, d.size.y));
        const glm::vec4 rect(d.min, d.min + d.size);
        const auto add = [&](const glm::vec4& part) {
            const glm::vec4 painted = Intersect(whole, part);
            if (Area(painted) >= kSmallestCut) {
                // Largest first: they cut the most with the fewest pieces.
                const auto at = std::find_if(occluders.begin(), occluders.end(),
                                             [&](const glm::vec4& o) { return Area(o) < Area(painted); });
                occluders.insert(at, painted);
                hidesScene = hidesScene || Holds(painted, window);
            }
        };
        if (!Opaque(q)) {
            // A disc hides the same whichever way it is turned: the square inside it and a wide
            // and a tall band across it, most of the disc in three rects. Kept a pixel and a half
            // inside for the picture's filtered edge.
            const glm::vec2 centre = Turned(q.turn, d.min + 0.5f * d.size);
            const float disc = d.opaqueDisc - 1.5f;
            for (const glm::vec2 half :
                 {glm::vec2(0.7071f), glm::vec2(0.9239f, 0.3827f), glm::vec2(0.3827f, 0.9239f)}) {
                add({centre - half * disc, centre + half * disc});
            }
        } else if (r <= 0.0f) {
            add(rect);
        } else {
            const float e = r + 1.0f;
            add({rect.x + 1.0f, rect.y + e, rect.z - 1.0f, rect.w - e});
            add({rect.x + e, rect.y + 1.0f, rect.z - e, rect.w - 1.0f});
        }
    }
}

void UiDrawList::Emit(const Queued& q, const glm::vec4& piece) {
    const Quad& d = q.quad;
    uint32_t features = 0;
    glm::vec2 positions[4];
    glm::vec2 locals[4];
    float pixels = 0.0f;
    glm::vec4 within = q.clip;
    if (q.turned) {
        within = Intersect(q.clip, piece);
        if (!Holds(within, {q.low, q.high})) {
            features |= kUiClip;
        }
        if (d.fill < 1.0f && (d.fillMethod == HORIZONTAL || d.fillMethod == VERTICAL)) {
            features |= kUiLinearFill;
        }
        for (int k = 0; k < 4; ++k) {
            locals[k] = kCorners[k] * d.size;
            positions[k] = Turned(q.turn, d.min + locals[k]);
        }
        pixels = d.size.x * d.size.y;
    } else {
        // Cut to what shows on the CPU: the shader then tests no clip and no linear fill.
        const glm::vec4& box = piece;
        if (IsEmpty(box)) {
            return;
        }
        for (int k = 0; k < 4; ++k) {
            positions[k] = glm::mix(glm::vec2(box.x, box.y), glm::vec2(box.z, box.w), kCorners[k]);
            locals[k] = positions[k] - d.min;
        }
        pixels = Area(box);
    }
    if (d.radius > 0.0f) {
        features |= kUiRounded;
    }
    if (d.fill < 1.0f && d.fillMethod == RADIAL) {
        features |= kUiRadialFill;
    }
    if (d.mode == UiQuadMode::SPRITE) {
        features |= kUiSprite;
    } else if (d.mode == UiQuadMode::TEXT || d.mode == UiQuadMode::SHADOW) {
        features |= kUiText;
    }

    // Plain colour samples nothing, so it rides along with whatever texture the batch has; a
    // batch takes a wider build only while the pixels that pay for it are few.
    bool joined = false;
    if (!batches.empty()) {
        UiBatch& last = batches.back();
        const bool textureFits = !d.texture || !last.texture || last.texture == d.texture;
        const uint32_t both = last.features | features;
        const float paying =
            (both != last.features ? last.pixels : 0.0f) + (both != features ? pixels : 0.0f);
        if (textureFits && paying <= kJoinPixels) {
            last.features = both;
            if (d.texture) {
                last.texture = d.texture;
            }
            joined = true;
        }
    }
    if (!joined) {
        batches.push_back({d.texture, static_cast<int>(vertices.size()), 0, features, 0.0f});
    }
    for (const int k : kTriangles) {
        UiVertex v;
        v.position = positions[k];
        v.local = locals[k];
        v.size = d.size;
        v.uv = {d.size.x > 0.0f ? locals[k].x / d.size.x : 0.0f,
                1.0f - (d.size.y > 0.0f ? locals[k].y / d.size.y : 0.0f)};
        v.color = d.color;
        v.outline = d.outline;
        v.clip = within;
        v.radius = d.radius;
        v.fill = d.fill;
        v.mode = static_cast<int32_t>(d.mode);
        v.fillMethod = d.fillMethod;
        vertices.push_back(v);
    }
    batches.back().vertexCount += kVerticesPerQuad;
    batches.back().pixels += pixels;
    if (q.source) {
        sources.push_back(q.source);
    }
}

}  // namespace engine
