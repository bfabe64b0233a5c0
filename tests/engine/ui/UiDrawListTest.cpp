#include "engine/ui/UiDrawList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

// Hands out a texture number per sprite and per baked line, and counts the bakes.
class FakeTextures final : public UiTextureSource {
public:
    // Sprites whose name starts with "opaque" have no transparent texel; "disc" ones are opaque
    // inside the circle that touches their sides.
    UiTextureRef Sprite(const std::string& path, int /*side*/) override {
        auto [it, added] = sprites.try_emplace(path, 100 + static_cast<unsigned>(sprites.size()));
        return {it->second, 32, 32, 0, path.starts_with("opaque"), path.starts_with("disc") ? 0.5f : 0.0f};
    }
    UiTextureRef TextLine(std::string_view line, bool bold, int pixelSize, float outlinePixels) override {
        const auto key = std::make_tuple(std::string(line), bold, pixelSize, outlinePixels);
        auto [it, added] = lines.try_emplace(key, 200 + static_cast<unsigned>(lines.size()));
        lastPixelSize = pixelSize;
        const int pad = outlinePixels > 0.0f ? static_cast<int>(outlinePixels + 0.5f) : 0;
        return {it->second, 40 + 2 * pad, 20 + 2 * pad, pad};
    }
    std::map<std::string, unsigned> sprites;
    std::map<std::tuple<std::string, bool, int, float>, unsigned> lines;
    int lastPixelSize = 0;
};

class UiDrawListTest : public ::testing::Test {
protected:
    Text* AddText(GameObject* parent, const std::string& name, const std::string& content, glm::vec2 min,
                  glm::vec2 size = {300.0f, 80.0f}) {
        auto* text = scene.AddRect(parent, name, min, size)->GetGameObject().AddComponent<Text>();
        text->text = content;
        text->fontSize = 40.0f;
        return text;
    }
    const UiDrawList& Build() {
        list.Build(scene.world, textures);
        return list;
    }
    // The window rect (min.xy, max.xy) of each quad that `graphic` added.
    std::vector<glm::vec4> DrawnRects(const Graphic* graphic) const {
        std::vector<glm::vec4> out;
        for (const UiVertex* v : QuadsOf(graphic)) {
            glm::vec2 lo = v[0].position;
            glm::vec2 hi = v[0].position;
            for (int k = 1; k < UiDrawList::kVerticesPerQuad; ++k) {
                lo = glm::min(lo, v[k].position);
                hi = glm::max(hi, v[k].position);
            }
            out.emplace_back(lo, hi);
        }
        return out;
    }
    // The first vertex of each quad that `graphic` added.
    std::vector<const UiVertex*> QuadsOf(const Graphic* graphic) const {
        std::vector<const UiVertex*> out;
        for (size_t q = 0; q < list.QuadSources().size(); ++q) {
            if (list.QuadSources()[q] == graphic) {
                out.push_back(&list.Vertices()[q * UiDrawList::kVerticesPerQuad]);
            }
        }
        return out;
    }

    UiTestScene scene;
    GameObject* canvas = scene.AddCanvas();
    FakeTextures textures;
    UiDrawList list;
};

// Small quads join the batch before them whenever their textures allow; a large one gets the
// cheapest build of the shader it needs, and so does a batch already large.
TEST_F(UiDrawListTest, KeepsTreeOrderAndBatchesRunsOfOneTextureAndOneShaderBuild) {
    struct Case {
        const char* name;
        std::vector<char> elements;  // c small colour, C large colour, s/S two sprites, t/T two texts
        std::vector<unsigned> batchTextures;
        std::vector<uint32_t> batchFeatures;
    };
    const std::vector<Case> cases = {
        {"plain quads share one", {'c', 'c', 'c'}, {0}, {0}},
        {"a quad over a text over a quad", {'c', 't', 'c'}, {200}, {kUiText}},
        {"one sprite repeated", {'s', 'c', 's', 's'}, {100}, {kUiSprite}},
        {"a text between two sprites", {'s', 't', 's'}, {100, 200, 100}, {kUiSprite, kUiText, kUiSprite}},
        {"two texts and a quad between", {'t', 'c', 'T'}, {200, 201}, {kUiText, kUiText}},
        {"sprites alternating", {'s', 'S', 's'}, {100, 101, 100}, {kUiSprite, kUiSprite, kUiSprite}},
        {"a large quad over a sprite", {'s', 'C'}, {100, 0}, {kUiSprite, 0}},
        {"a sprite over a large quad", {'C', 's'}, {0, 100}, {0, kUiSprite}},
        {"large quads share one", {'C', 'C'}, {0}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* root = scene.world.CreateObject("Root", canvas);
        std::vector<const Graphic*> expected;
        float x = 0.0f;
        for (char kind : c.elements) {
            // Side by side and see-through, so that none hides another.
            const glm::vec2 at(x += 100.0f, 500.0f);
            if (kind == 'c' || kind == 'C') {
                const float side = kind == 'c' ? 64.0f : 400.0f;
                Image* image = scene.AddImage(root, "Quad", kind == 'c' ? at : glm::vec2(x += 400.0f, 500.0f),
                                              {side, side});
                image->color = Color{1.0f, 1.0f, 1.0f, 0.5f};
                expected.push_back(image);
            } else if (kind == 's' || kind == 'S') {
                Image* image = scene.AddImage(root, "Sprite", at, {64.0f, 64.0f});
                image->sprite = kind == 's' ? "a.png" : "b.png";
                expected.push_back(image);
            } else {
                expected.push_back(AddText(root, "Label", kind == 't' ? "Play" : "Shop", at));
            }
        }
        Build();
        EXPECT_EQ(list.QuadSources(), expected);
        std::vector<unsigned> batchTextures;
        std::vector<uint32_t> batchFeatures;
        int next = 0;
        for (const UiBatch& b : list.Batches()) {
            batchTextures.push_back(b.texture);
            batchFeatures.push_back(b.features);
            EXPECT_EQ(b.firstVertex, next);
            next += b.vertexCount;
        }
        EXPECT_EQ(next, static_cast<int>(list.Vertices().size()));
        EXPECT_EQ(batchTextures, c.batchTextures);
        EXPECT_EQ(batchFeatures, c.batchFeatures);
        scene.world.DestroyImmediate(root);
    }
}

// Each quad asks for no more of the shader than it uses: clips and linear fills of quads that are
// not turned are cut on the CPU.
TEST_F(UiDrawListTest, EachQuadAsksForTheShaderBuildItNeeds) {
    struct Case {
        const char* name;
        float corner;
        EnFillMethod fillMethod;
        float fill;
        float turn;   // degrees about the quad's centre
        bool masked;  // under a mask that cuts through it
        uint32_t features;
        float drawnWidth;  // of the quad as drawn, when it is not turned
    };
    const std::vector<Case> cases = {
        {"square", 0.0f, HORIZONTAL, 1.0f, 0.0f, false, 0, 200.0f},
        {"rounded", 20.0f, HORIZONTAL, 1.0f, 0.0f, false, kUiRounded, 200.0f},
        {"filled half way across", 0.0f, HORIZONTAL, 0.5f, 0.0f, false, 0, 100.0f},
        {"filled half way up", 20.0f, VERTICAL, 0.5f, 0.0f, false, kUiRounded, 200.0f},
        {"a timer's clockwise fill", 0.0f, RADIAL, 0.3f, 0.0f, false, kUiRadialFill, 200.0f},
        {"clipped by a mask", 0.0f, HORIZONTAL, 1.0f, 0.0f, true, 0, 50.0f},
        {"turned inside the window", 0.0f, HORIZONTAL, 1.0f, 30.0f, false, 0, 0.0f},
        {"turned across a mask", 0.0f, HORIZONTAL, 1.0f, 30.0f, true, kUiClip, 0.0f},
        {"turned and filled", 0.0f, HORIZONTAL, 0.5f, 30.0f, false, kUiLinearFill, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* view = scene.AddRect(canvas, "View", {0, 0}, {c.masked ? 450.0f : 1080.0f, 1920.0f});
        view->GetGameObject().AddComponent<RectMask>();
        RectTransform* rect = scene.AddRect(&view->GetGameObject(), "Quad", {400, 400}, {200, 200});
        rect->pivot = {0.5f, 0.5f};
        rect->anchoredPosition = {500, 500};
        rect->GetTransform().SetLocalEulerAngles({0, 0, c.turn});
        Image* image = rect->GetGameObject().AddComponent<Image>();
        image->cornerRadius = c.corner;
        image->fillMethod = c.fillMethod;
        image->fillAmount = c.fill;
        Build();
        ASSERT_EQ(list.Batches().size(), 1u);
        EXPECT_EQ(list.Batches()[0].features, c.features);
        if (c.turn == 0.0f) {
            const std::vector<glm::vec4> drawn = DrawnRects(image);
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_FLOAT_EQ(drawn[0].z - drawn[0].x, c.drawnWidth);
            EXPECT_FLOAT_EQ(drawn[0].x, 400.0f);
        }
        scene.world.DestroyImmediate(&view->GetGameObject());
    }
}

// What a later opaque quad covers is not drawn: a quad hidden whole is left out, one partly
// hidden is drawn as the rects of it that show. Rounded corners and their soft edge hide
// nothing; see-through, turned or partly filled quads hide nothing at all.
TEST_F(UiDrawListTest, OpaqueQuadsCutAwayWhatTheyHide) {
    const glm::vec4 under(200, 200, 800, 1000);  // min.xy, max.xy
    struct Case {
        const char* name;
        glm::vec4 over;
        float corner = 0.0f;
        float alpha = 1.0f;
        std::string sprite;
        float turn = 0.0f;
        float fill = 1.0f;
        std::vector<glm::vec4> shown;  // the rects drawn of the quad under it
    };
    const std::vector<Case> cases = {
        {"hidden whole", {100, 100, 900, 1100}, 0, 1, "", 0, 1, {}},
        {"its top taken off", {100, 600, 900, 1100}, 0, 1, "", 0, 1, {{200, 200, 800, 600}}},
        {"a hole in the middle",
         {300, 300, 700, 900},
         0,
         1,
         "",
         0,
         1,
         {{200, 200, 800, 300}, {200, 900, 800, 1000}, {200, 300, 300, 900}, {700, 300, 800, 900}}},
        {"see-through", {100, 100, 900, 1100}, 0, 0.9f, "", 0, 1, {under}},
        {"a sprite with see-through texels", {100, 100, 900, 1100}, 0, 1, "round.png", 0, 1, {under}},
        {"an opaque sprite", {100, 100, 900, 1100}, 0, 1, "opaque.png", 0, 1, {}},
        {"turned", {100, 100, 900, 1100}, 0, 1, "", 1, 1, {under}},
        {"partly filled", {100, 100, 900, 1100}, 0, 1, "", 0, 0.99f, {under}},
        {"too small to matter", {300, 300, 310, 310}, 0, 1, "", 0, 1, {under}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* root = scene.world.CreateObject("Root", canvas);
        Image* back =
            scene.AddImage(root, "Back", {under.x, under.y}, {under.z - under.x, under.w - under.y});
        back->color = Color{0.0f, 0.0f, 0.0f, 0.2f};
        Image* front =
            scene.AddImage(root, "Front", {c.over.x, c.over.y}, {c.over.z - c.over.x, c.over.w - c.over.y});
        front->cornerRadius = c.corner;
        front->color = Color{1.0f, 1.0f, 1.0f, c.alpha};
        front->sprite = c.sprite;
        front->fillAmount = c.fill;
        front->Rect()->pivot = {0.5f, 0.5f};
        front->Rect()->anchoredPosition = glm::vec2(c.over.x + c.over.z, c.over.y + c.over.w) * 0.5f;
        front->GetTransform().SetLocalEulerAngles({0, 0, c.turn});
        Build();
        EXPECT_EQ(DrawnRects(back), c.shown);
        EXPECT_EQ(QuadsOf(front).size(), 1u);
        EXPECT_FALSE(list.HidesScene());
        scene.world.DestroyImmediate(root);
    }
}

// A window's panel over its own shadow, the shadow a little lower: the strip below the panel
// shows, and so do the corners' reach and a pixel beside each side, where the panel's edge is
// soft; the middle is not drawn.
TEST_F(UiDrawListTest, ARoundedPanelLeavesItsShadowTheRimThatShows) {
    Image* shadow = scene.AddImage(canvas, "Shadow", {200, 200}, {600, 800});
    shadow->color = Color{0.0f, 0.0f, 0.0f, 0.2f};
    shadow->cornerRadius = 40.0f;
    Image* panel = scene.AddImage(canvas, "Panel", {200, 210}, {600, 800});
    panel->cornerRadius = 40.0f;
    Build();
    const auto drawn = [&](glm::vec2 p) {
        const std::vector<glm::vec4> rects = DrawnRects(shadow);
        return std::any_of(rects.begin(), rects.end(), [&](const glm::vec4& r) {
            return p.x > r.x && p.x < r.z && p.y > r.y && p.y < r.w;
        });
    };
    for (const glm::vec2 p : {glm::vec2(500, 205), glm::vec2(210, 230), glm::vec2(790, 230),
                              glm::vec2(200.5f, 600), glm::vec2(799.5f, 600)}) {
        EXPECT_TRUE(drawn(p)) << p.x << ", " << p.y;
    }
    for (const glm::vec2 p : {glm::vec2(500, 600), glm::vec2(202, 600), glm::vec2(500, 260)}) {
        EXPECT_FALSE(drawn(p)) << p.x << ", " << p.y;
    }
    float area = 0.0f;
    for (const glm::vec4& r : DrawnRects(shadow)) {
        area += (r.z - r.x) * (r.w - r.y);
    }
    EXPECT_LT(area, 0.15f * 600.0f * 800.0f);
}

// A wheel: a turned picture opaque inside its circle, over its round shadow a little lower. Only
// the shadow's rim is drawn (the crescent below the wheel among it), however far the wheel has
// turned; a fading wheel, or one with see-through texels inside, hides nothing.
TEST_F(UiDrawListTest, AnOpaqueDiscHidesTheMiddleOfWhatIsUnderItAtAnyTurn) {
    struct Case {
        const char* name;
        std::string sprite;
        float turn = 0.0f;
        float alpha = 1.0f;
        bool cuts = true;
    };
    const std::vector<Case> cases = {
        {"unturned", "disc.png", 0.0f},
        {"turned", "disc.png", 37.0f},
        {"fading", "disc.png", 37.0f, 0.9f, false},
        {"see-through inside", "round.png", 37.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* root = scene.world.CreateObject("Root", canvas);
        Image* shadow = scene.AddImage(root, "Shadow", {200, 188}, {600, 600});
        shadow->color = Color{0.0f, 0.0f, 0.0f, 0.2f};
        shadow->cornerRadius = 300.0f;
        Image* wheel = scene.AddImage(root, "Wheel", {200, 200}, {600, 600});
        wheel->sprite = c.sprite;
        wheel->color = Color{1.0f, 1.0f, 1.0f, c.alpha};
        wheel->Rect()->pivot = {0.5f, 0.5f};
        wheel->Rect()->anchoredPosition = {500, 500};
        wheel->GetTransform().SetLocalEulerAngles({0, 0, c.turn});
        Build();
        const std::vector<glm::vec4> rects = DrawnRects(shadow);
        const auto drawn = [&](glm::vec2 p) {
            return std::any_of(rects.begin(), rects.end(), [&](const glm::vec4& r) {
                return p.x > r.x && p.x < r.z && p.y > r.y && p.y < r.w;
            });
        };
        float area = 0.0f;
        for (const glm::vec4& r : rects) {
            area += (r.z - r.x) * (r.w - r.y);
        }
        EXPECT_TRUE(drawn({500, 192}));     // below the wheel
        EXPECT_TRUE(drawn({500, 199.5f}));  // under the wheel's soft edge
        if (c.cuts) {
            for (const glm::vec2 p : {glm::vec2(500, 500), glm::vec2(500, 260), glm::vec2(740, 500),
                                      glm::vec2(690, 690), glm::vec2(310, 310)}) {
                EXPECT_FALSE(drawn(p)) << p.x << ", " << p.y;
            }
            EXPECT_LT(area, 0.4f * 600.0f * 600.0f);
        } else {
            EXPECT_FLOAT_EQ(area, 600.0f * 600.0f);
        }
        scene.world.DestroyImmediate(root);
    }
}

// How much of a picture's round middle is opaque: all of it, none, or up to a see-through ring,
// less the texel a filtered edge reaches.
TEST(UiOpaqueDiscTest, MeasuresTheOpaqueCircleFromThePicturesCentre) {
    constexpr int kSide = 16;
    struct Case {
        const char* name;
        float clearFrom;          // texels from the centre beyond which alpha is 0 (a disc of that radius)
        glm::ivec2 hole{-1, -1};  // one more see-through texel, if any
        float low;
        float high;
    };
    const std::vector<Case> cases = {
        {"fully opaque", 100.0f, {-1, -1}, 0.5f, 0.5f},
        {"a disc touching the sides", 8.0f, {-1, -1}, 6.5f / kSide, 7.5f / kSide},
        {"a smaller disc", 4.0f, {-1, -1}, 2.5f / kSide, 3.5f / kSide},
        {"a hole in the middle", 100.0f, {8, 8}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> rgba(kSide * kSide * 4, 255);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float d = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - glm::vec2(kSide * 0.5f));
                if (d > c.clearFrom || glm::ivec2(x, y) == c.hole) {
                    rgba[(y * kSide + x) * 4 + 3] = 0;
                }
            }
        }
        const float share = OpaqueDiscShare(rgba.data(), kSide, kSide);
        EXPECT_GE(share, c.low);
        EXPECT_LE(share, c.high);
    }
}

// An opaque quad over the whole window (a screen's sky) hides the scene and every quad under
// it; while it fades, nothing is hidden.
TEST_F(UiDrawListTest, AnOpaqueQuadOverTheWindowHidesTheSceneAndWhatIsUnderIt) {
    Image* button = scene.AddImage(canvas, "Button", {100, 100}, {300, 100});
    Image* sky = scene.AddImage(canvas, "Sky", {0, 0}, {1080, 1920});
    sky->sprite = "opaque-sky.png";
    Image* card = scene.AddImage(canvas, "Card", {100, 600}, {880, 300});
    card->color.a = 0.9f;
    Build();
    EXPECT_TRUE(list.HidesScene());
    EXPECT_EQ(list.QuadSources(), (std::vector<const Graphic*>{sky, card}));
    EXPECT_FLOAT_EQ(list.Pixels(), 1080.0f * 1920.0f + 880.0f * 300.0f);

    sky->color.a = 0.99f;
    Build();
    EXPECT_FALSE(list.HidesScene());
    EXPECT_EQ(list.QuadSources(), (std::vector<const Graphic*>{button, sky, card}));

    // Rounded corners let the scene show.
    sky->color.a = 1.0f;
    sky->cornerRadius = 10.0f;
    Build();
    EXPECT_FALSE(list.HidesScene());
}

TEST_F(UiDrawListTest, ChildrenDrawOverTheirParentInDepthFirstOrder) {
    Image* back = scene.AddImage(canvas, "Back", {0, 0}, {500, 500});
    Image* icon = scene.AddImage(&back->GetGameObject(), "Icon", {10, 10}, {50, 50});
    icon->sprite = "icon.png";
    Text* label = AddText(&icon->GetGameObject(), "Label", "7", {0, 0});
    Image* front = scene.AddImage(canvas, "Front", {600, 600}, {100, 100});
    Build();
    EXPECT_EQ(list.QuadSources(), (std::vector<const Graphic*>{back, icon, label, front}));
}

TEST_F(UiDrawListTest, MasksClipTheirSubtreeAndDropWhatTheyHideWhole) {
    RectTransform* view = scene.AddRect(canvas, "View", {100, 100}, {400, 300});
    view->GetGameObject().AddComponent<RectMask>();
    Image* inside = scene.AddImage(&view->GetGameObject(), "Inside", {50, 50}, {100, 100});
    Image* across = scene.AddImage(&view->GetGameObject(), "Across", {300, 200}, {300, 300});
    Image* beyond = scene.AddImage(&view->GetGameObject(), "Beyond", {600, 0}, {100, 100});
    RectTransform* inner = scene.AddRect(&view->GetGameObject(), "Inner", {200, 0}, {400, 150});
    inner->GetGameObject().AddComponent<RectMask>();
    Image* nested = scene.AddImage(&inner->GetGameObject(), "Nested", {0, 0}, {50, 50});
    Image* outsideMask = scene.AddImage(canvas, "Free", {700, 700}, {100, 100});
    for (Image* image : {inside, across, beyond, nested, outsideMask}) {
        image->color.a = 0.5f;  // none hides another
    }
    Build();

    // Quads that are not turned are cut to their clip.
    EXPECT_EQ(DrawnRects(inside), (std::vector<glm::vec4>{{150, 150, 250, 250}}));
    EXPECT_EQ(DrawnRects(across), (std::vector<glm::vec4>{{400, 300, 500, 400}}));
    EXPECT_TRUE(QuadsOf(beyond).empty());
    EXPECT_EQ(DrawnRects(nested), (std::vector<glm::vec4>{{300, 100, 350, 150}}));
    // Outside any mask only the window clips.
    EXPECT_EQ(DrawnRects(outsideMask), (std::vector<glm::vec4>{{700, 700, 800, 800}}));
    // Corners and fills keep their place in the whole quad: its far corner drawn is a third of
    // the way in.
    const UiVertex& corner = QuadsOf(across)[0][4];
    EXPECT_EQ(corner.position, glm::vec2(500, 400));
    EXPECT_EQ(corner.local, glm::vec2(100, 100));
    EXPECT_EQ(corner.size, glm::vec2(300, 300));
    EXPECT_FLOAT_EQ(corner.uv.x, 1.0f / 3.0f);

    // A switched-off mask clips nothing.
    view->GetGameObject().GetComponent<RectMask>()->SetEnabled(false);
    Build();
    EXPECT_EQ(QuadsOf(beyond).size(), 1u);
}

// The window is 1080 by 1920. Left ends at x -100 and is gone, Edge reaches from -100 to 100 and
// stays, and Above starts exactly at the top edge, where touching without any shared area counts
// as outside.
TEST_F(UiDrawListTest, ElementsOffTheWindowAddNothing) {
    Image* left = scene.AddImage(canvas, "Left", {-300, 100}, {200, 200});
    Image* edge = scene.AddImage(canvas, "Edge", {-100, 100}, {200, 200});
    Image* above = scene.AddImage(canvas, "Above", {100, 1920}, {200, 200});
    Build();
    EXPECT_TRUE(QuadsOf(left).empty());
    EXPECT_EQ(QuadsOf(edge).size(), 1u);
    EXPECT_TRUE(QuadsOf(above).empty());
}

TEST_F(UiDrawListTest, OpacityMultipliesDownTheTreeIntoTextOutlineAndShadow) {
    GameObject* outer = &scene.AddRect(canvas, "Outer", {0, 0}, {800, 800})->GetGameObject();
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = &scene.AddRect(outer, "Inner", {0, 0}, {800, 800})->GetGameObject();
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* image = scene.AddImage(inner, "Image", {0, 0}, {100, 100});
    image->color = Color{1.0f, 0.0f, 0.0f, 0.8f};
    Text* text = AddText(inner, "Label", "Go", {0, 200});
    text->color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    text->outlineColor = Color{0.0f, 0.5f, 0.0f, 1.0f};
    text->outlineWidth = 4.0f;
    text->shadowColor = Color{0.0f, 0.0f, 0.0f, 0.6f};
    Build();
    ASSERT_EQ(QuadsOf(image).size(), 1u);
    EXPECT_FLOAT_EQ(QuadsOf(image)[0]->color.a, 0.8f * 0.25f);
    const auto quads = QuadsOf(text);
    ASSERT_EQ(quads.size(), 2u);  // shadow under, then the text
    EXPECT_EQ(quads[0]->mode, static_cast<int32_t>(UiQuadMode::SHADOW));
    EXPECT_FLOAT_EQ(quads[0]->color.a, 0.6f * 0.25f);
    EXPECT_EQ(quads[1]->mode, static_cast<int32_t>(UiQuadMode::TEXT));
    EXPECT_FLOAT_EQ(quads[1]->color.a, 0.25f);
    // The outline has no quad of its own. Its colour travels in the text quad's vertices and has
    // to be faded separately from the text colour.
    EXPECT_FLOAT_EQ(quads[1]->outline.a, 0.25f);

    // A group faded out hides its subtree entirely.
    inner->GetComponent<CanvasGroup>()->alpha = 0.0f;
    Build();
    EXPECT_TRUE(list.QuadSources().empty());
}

// Follows one label through a series of changes. The fake source's line count shows which of them
// need a new bitmap.
TEST_F(UiDrawListTest, TextBakesOncePerStyleAndColourChangesRebuildNothing) {
    Text* text = AddText(canvas, "Label", "Score", {100, 100});
    text->outlineColor = Color{0.0f, 0.0f, 0.0f, 1.0f};
    text->outlineWidth = 3.0f;
    Build();
    ASSERT_EQ(textures.lines.size(), 1u);
    const unsigned first = list.Batches().at(0).texture;
    // The quad's lower left corner, including the room for the outline.
    const glm::vec2 glyphCorner = list.Vertices().at(0).position;

    // Colour, fade and outline colour are drawn, not baked.
    text->color = Color{1.0f, 0.0f, 0.0f, 0.5f};
    // The width alone decides the bitmap, so even a fully transparent outline keeps the same one.
    text->outlineColor = Color{0.0f, 0.0f, 1.0f, 0.0f};
    Build();
    EXPECT_EQ(textures.lines.size(), 1u);
    EXPECT_EQ(list.Batches().at(0).texture, first);

    // A wider outline is a new bitmap with more room, placed so the glyphs stay where they were.
    text->outlineWidth = 6.0f;
    Build();
    ASSERT_EQ(textures.lines.size(), 2u);
    const unsigned wider = list.Batches().at(0).texture;
    EXPECT_NE(wider, first);
    // The pad grows from 3 to 6, so the bitmap's corner moves 3 pixels left and down while the
    // glyphs inside stay in place.
    EXPECT_EQ(list.Vertices().at(0).position, glyphCorner - glm::vec2(3.0f));

    // So are a new content and a new weight.
    text->text = "Score!";
    // Built between the two changes so that each counts by itself: two outline widths, the new
    // content and the bold weight make four bitmaps.
    Build();
    text->bold = true;
    Build();
    EXPECT_EQ(textures.lines.size(), 4u);
    EXPECT_NE(list.Batches().at(0).texture, wider);
}

TEST(UiDrawListBakeSizeTest, MovingTextsBakeAtFewSizesAndHeldOnesAtTheirOwn) {
    struct Case {
        const char* name;
        int drawn;
        // The pixel size the text has when it is not scaled.
        int rest;
        bool settled;
        int baked;
    };
    // While the scale moves, sizes below rest use the rest size. Above it the figures fit steps of
    // the square root of two, rounded down: from 48 they are 68 and 96, so 58 stays at 48 and 72
    // takes 68. A settled text gets exactly the size it is drawn at. The largest bake caps all of
    // these, the rest size included.
    const std::vector<Case> cases = {
        {"at rest", 48, 48, false, 48},
        {"popping in, small", 3, 48, false, 48},
        {"popping in, nearly there", 47, 48, false, 48},
        {"overshooting a little", 58, 48, false, 48},
        {"pulsed to one and a half", 72, 48, false, 68},
        {"pulsed to double", 96, 48, false, 96},
        {"held at a smaller scale", 30, 48, true, 30},
        {"held at a larger scale", 58, 48, true, 58},
        {"scaled up far while moving", 5000, 48, false, UiDrawList::kLargestBake},
        {"held far larger than any bake", 5000, 48, true, UiDrawList::kLargestBake},
        {"rest beyond any bake", 900, 900, false, UiDrawList::kLargestBake},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UiDrawList::BakePixelSize(c.drawn, c.rest, c.settled), c.baked) << c.name;
    }
}

// A window's pop, a pulse: a text whose scale moves every frame asks for a few bakes, not one per
// pixel size it passes, is drawn at its true size from them, and once its scale holds it is baked
// at its own size so it ends sharp.
TEST_F(UiDrawListTest, ATextScaledByAnAnimationBakesAFewSizesThenItsOwn) {
    Text* text = AddText(canvas, "Goal", "GOAL!", {100.0f, 800.0f}, {600.0f, 200.0f});
    text->fontSize = 100.0f;
    Transform& t = text->GetTransform();
    // The text, weight and outline stay the same throughout, so the recorded lines differ only in
    // pixel size and their number is the number of sizes baked.
    const auto sizesAsked = [&] {
        std::vector<int> sizes;
        for (const auto& [key, id] : textures.lines) {
            sizes.push_back(std::get<2>(key));
        }
        return sizes;
    };
    // A pop from nothing past its size, settling a little larger than it (a chosen tab), at 165
    // frames a second.
    constexpr int kFrames = 120;
    for (int frame = 0; frame <= kFrames; ++frame) {
        const float p = static_cast<float>(frame) / kFrames;
        // Rises evenly to 1.3 at four fifths of the way, then eases back to 1.15: p 0.4 gives 0.65
        // and p 0.9 gives 1.225. The lower bound keeps the first frame from having a scale of
        // zero.
        const float scale = std::max(0.01f, p < 0.8f ? 1.3f * p / 0.8f : 1.3f - 0.15f * (p - 0.8f) / 0.2f);
        t.SetLocalScale(glm::vec3(scale));
        // The test calls Build without ticking the world, so it has to move the clock itself.
        scene.world.time.unscaledTime += 1.0 / 165.0;
        Build();
        const std::vector<const UiVertex*> quads = QuadsOf(text);
        ASSERT_EQ(quads.size(), 1u);
        // Whatever size it was baked at, it is drawn at its own (the fake's lines are 40 wide).
        const float drawn = 100.0f * scale;
        // The bitmap is 40 wide at whatever size it was baked, so the quad must make up the
        // difference: at scale 1.3 from a bake at 100 it is 40 * 130 / 100 = 52 wide.
        EXPECT_NEAR(quads[0][1].position.x - quads[0][0].position.x,
                    40.0f * drawn / static_cast<float>(textures.lastPixelSize), 0.5f)
            << "scale " << scale;
    }
    EXPECT_LE(sizesAsked().size(), 3u) << "sizes baked while it moved";
    // Held there a while, it is baked at exactly its size.
    for (int frame = 0; frame < 60; ++frame) {
        // Sixty frames are a little over a third of a second with the scale unchanged.
        scene.world.time.unscaledTime += 1.0 / 165.0;
        Build();
    }
    // The font size of 100 at the final scale of 1.15. This adds at most one size to those baked
    // during the movement.
    EXPECT_EQ(textures.lastPixelSize, 115);
    EXPECT_LE(sizesAsked().size(), 4u);
}

}  // namespace
}  // namespace engine
