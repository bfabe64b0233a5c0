/*
 * Checks the vertices and batches that the UI draw list makes from a scene, with no GPU involved.
 * Each test builds a small tree under one canvas, calls Build, and looks up the quads by the
 * graphic that caused them. A fake texture source stands in for sprite loading and text baking,
 * and its numbers show which texture a batch uses and how many different bitmaps were asked for.
 * The last two tests cover the choice of the pixel size a text is baked at while its scale moves
 * and once it holds.
 */
#include "engine/ui/UiDrawList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

// Hands out a texture number per sprite and per baked line, and counts the bakes.
class FakeTextures final : public UiTextureSource {
public:
    // The first path gets 100, the next new one 101, and a repeated path keeps its number. Texts
    // count from 200, so a batch's texture number tells which kind it came from; plain quads use
    // 0.
    UiTextureRef Sprite(const std::string& path, int /*side*/) override {
        auto [it, added] = sprites.try_emplace(path, 100 + static_cast<unsigned>(sprites.size()));
        return {it->second, 32, 32, 0};
    }
    UiTextureRef TextLine(std::string_view line, bool bold, int pixelSize, float outlinePixels) override {
        // Two requests that agree in all four parts share a bitmap, so the size of the map counts
        // distinct bakes and not calls. Colours are not passed in and cannot cause a new one.
        const auto key = std::make_tuple(std::string(line), bold, pixelSize, outlinePixels);
        auto [it, added] = lines.try_emplace(key, 200 + static_cast<unsigned>(lines.size()));
        // Recorded for repeated requests too, so it is the size used by the latest request and not
        // by the latest new bake.
        lastPixelSize = pixelSize;
        // Room for the outline on every side, rounded to whole pixels: an outline of 3 gives a pad
        // of 3 and a bitmap of 46 by 26. The 40 by 20 inside it stays the same for every text and
        // size, which keeps the expected positions easy to work out.
        const int pad = outlinePixels > 0.0f ? static_cast<int>(outlinePixels + 0.5f) : 0;
        return {it->second, 40 + 2 * pad, 20 + 2 * pad, pad};
    }
    std::map<std::string, unsigned> sprites;
    std::map<std::tuple<std::string, bool, int, float>, unsigned> lines;
    int lastPixelSize = 0;
};

// Holds one scene, canvas, fake source and list per test. The canvas is made from the scene in its
// initialiser, so the scene has to stay declared before it.
class UiDrawListTest : public ::testing::Test {
protected:
    Text* AddText(GameObject* parent, const std::string& name, const std::string& content, glm::vec2 min,
                  glm::vec2 size = {300.0f, 80.0f}) {
        auto* text = scene.AddRect(parent, name, min, size)->GetGameObject().AddComponent<Text>();
        text->text = content;
        text->fontSize = 40.0f;
        return text;
    }
    // Building again replaces what the list holds, so pointers taken from QuadsOf belong to one
    // build and must be fetched again after the next.
    const UiDrawList& Build() {
        list.Build(scene.world, textures);
        return list;
    }
    // The first vertex of each quad that `graphic` added.
    std::vector<const UiVertex*> QuadsOf(const Graphic* graphic) const {
        std::vector<const UiVertex*> out;
        // QuadSources has one entry per quad and Vertices a fixed number per quad, both in drawing
        // order, so the index of one gives the place in the other.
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

TEST_F(UiDrawListTest, KeepsTreeOrderAndBreaksBatchesOnlyOnTextureChange) {
    struct Case {
        const char* name;
        std::vector<char> elements;  // c colour, s/S two sprites, t/T two texts
        std::vector<unsigned> batchTextures;
    };
    // A plain quad joins whichever batch it stands next to, so colour, text, colour is a single
    // batch with the text's texture. The fake source keeps its numbers from case to case: a.png
    // and "Play" must turn up before b.png and "Shop" to be 100 and 200.
    const std::vector<Case> cases = {
        {"plain quads share one", {'c', 'c', 'c'}, {0}},
        {"a quad over a text over a quad", {'c', 't', 'c'}, {200}},
        {"one sprite repeated", {'s', 'c', 's', 's'}, {100}},
        {"a text between two sprites", {'s', 't', 's'}, {100, 200, 100}},
        {"two texts and a quad between", {'t', 'c', 'T'}, {200, 201}},
        {"sprites alternating", {'s', 'S', 's'}, {100, 101, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* root = scene.world.CreateObject("Root", canvas);
        std::vector<const Graphic*> expected;
        float x = 0.0f;
        for (char kind : c.elements) {
            // Steps of 40 are smaller than any element here is wide, so neighbours overlap and a
            // changed order would show on screen.
            const glm::vec2 at(x += 40.0f, 500.0f);
            if (kind == 'c') {
                expected.push_back(scene.AddImage(root, "Quad", at, {200.0f, 200.0f}));
            } else if (kind == 's' || kind == 'S') {
                Image* image = scene.AddImage(root, "Sprite", at, {64.0f, 64.0f});
                image->sprite = kind == 's' ? "a.png" : "b.png";
                expected.push_back(image);
            } else {
                expected.push_back(AddText(root, "Label", kind == 't' ? "Play" : "Shop", at));
            }
        }
        Build();
        // Each of these elements makes exactly one quad, so the sources must match the elements
        // one for one.
        EXPECT_EQ(list.QuadSources(), expected);
        std::vector<unsigned> batchTextures;
        int next = 0;
        for (const UiBatch& b : list.Batches()) {
            batchTextures.push_back(b.texture);
            // Batches must cover the vertices end to end: each starts where the one before
            // stopped, and the last ends at the end of the array.
            EXPECT_EQ(b.firstVertex, next);
            next += b.vertexCount;
        }
        EXPECT_EQ(next, static_cast<int>(list.Vertices().size()));
        EXPECT_EQ(batchTextures, c.batchTextures);
        // Clears the canvas for the next case, whose list would otherwise contain these quads as
        // well.
        scene.world.DestroyImmediate(root);
    }
}

// A graphic comes before its children, and its whole subtree before its next sibling. Label, two
// levels down, is therefore still drawn under Front.
TEST_F(UiDrawListTest, ChildrenDrawOverTheirParentInDepthFirstOrder) {
    Image* back = scene.AddImage(canvas, "Back", {0, 0}, {500, 500});
    Image* icon = scene.AddImage(&back->GetGameObject(), "Icon", {10, 10}, {50, 50});
    icon->sprite = "icon.png";
    Text* label = AddText(&icon->GetGameObject(), "Label", "7", {0, 0});
    Image* front = scene.AddImage(canvas, "Front", {0, 0}, {100, 100});
    Build();
    EXPECT_EQ(list.QuadSources(), (std::vector<const Graphic*>{back, icon, label, front}));
}

// Positions are relative to the parent's corner. In the view's own units, 400 by 300, Inside lies
// within, Across starts at 300, 200 and runs out over the right and top edges, and Beyond starts
// at 600, past the right edge.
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
    Build();

    const UiRect v = view->ScreenRect();
    // A clip is left, bottom, right, top in window pixels.
    const glm::vec4 viewClip(v.min, v.Max());
    ASSERT_EQ(QuadsOf(inside).size(), 1u);
    EXPECT_EQ(QuadsOf(inside)[0]->clip, viewClip);
    ASSERT_EQ(QuadsOf(across).size(), 1u);
    // A quad that is partly hidden keeps its full shape and carries the clip; only one that is
    // hidden whole is dropped.
    EXPECT_EQ(QuadsOf(across)[0]->clip, viewClip);
    EXPECT_TRUE(QuadsOf(beyond).empty());
    const UiRect n = inner->ScreenRect();
    ASSERT_EQ(QuadsOf(nested).size(), 1u);
    // Nested masks clip to what they have in common. Inner runs from 200 to 600 across a view that
    // ends at 400, so the right edge comes from the view and the other three from Inner.
    EXPECT_EQ(QuadsOf(nested)[0]->clip, glm::vec4(n.min.x, n.min.y, v.Max().x, n.Max().y));
    // Outside any mask only the window clips.
    ASSERT_EQ(QuadsOf(outsideMask).size(), 1u);
    EXPECT_EQ(QuadsOf(outsideMask)[0]->clip, glm::vec4(0, 0, 1080, 1920));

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
