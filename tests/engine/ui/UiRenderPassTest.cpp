#include "engine/ui/UiRenderPass.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include "engine/render/GL.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/SceneCover.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

constexpr int kSize = 256;

// A hidden window with a GL 3.3 context on the offscreen driver, and a canvas one pixel a unit.
class UiRenderPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("ui", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!context) {
            GTEST_SKIP() << "no GL 3.3 context on the offscreen driver: " << SDL_GetError();
        }
        canvas->GetComponent<Canvas>()->referenceResolution = {kSize, kSize};
    }
    void TearDown() override {
        pass.reset();  // its GL objects go while the context lives
        if (context) {
            SDL_GL_DeleteContext(context);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void Draw() {
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        pass->Render(scene.world);
        glFinish();
    }
    // The pixel at window coordinates (y up, as the UI lays out).
    std::array<int, 3> At(int x, int y) const {
        std::array<unsigned char, 4> p{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return {p[0], p[1], p[2]};
    }
    Image* Fill(GameObject* parent, const std::string& name, glm::vec2 min, glm::vec2 size, Color c) {
        Image* image = scene.AddImage(parent, name, min, size);
        image->color = c;
        return image;
    }

    UiTestScene scene{{kSize, kSize}};
    GameObject* canvas = scene.AddCanvas();
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<UiRenderPass> pass = std::make_unique<UiRenderPass>(".");
};

const std::array<int, 3> kBlack{0, 0, 0};
const std::array<int, 3> kRed{255, 0, 0};
const std::array<int, 3> kBlue{0, 0, 255};
const std::array<int, 3> kGreen{0, 255, 0};

TEST_F(UiRenderPassTest, QuadOverTextOverQuadKeepsItsOrderAndMasksClip) {
    Fill(canvas, "Back", {0, 0}, {kSize, 128}, Color{1, 0, 0, 1});
    Text* text = scene.AddRect(canvas, "Label", {0, 0}, {kSize, 128})->GetGameObject().AddComponent<Text>();
    text->text = "HHHH";
    text->fontSize = 56.0f;
    text->bold = true;
    text->color = Color{0, 1, 0, 1};
    Fill(canvas, "Cover", {0, 0}, {128, 128}, Color{0, 0, 1, 1});
    RectMask* mask =
        scene.AddRect(canvas, "View", {0, 160}, {64, 64})->GetGameObject().AddComponent<RectMask>();
    Fill(&mask->GetGameObject(), "Wide", {0, 0}, {192, 64}, Color{1, 0, 0, 1});
    Draw();

    // The left half is all cover; the right half shows glyphs over the red.
    for (int x : {8, 64, 120}) {
        EXPECT_EQ(At(x, 64), kBlue) << x;
    }
    int glyph = 0;
    int back = 0;
    for (int x = 130; x < kSize; ++x) {
        glyph += At(x, 64) == kGreen;
        back += At(x, 64) == kRed;
    }
    EXPECT_GT(glyph, 4);
    EXPECT_GT(back, 4);
    // Inside the view the wide quad shows, beside it nothing does.
    EXPECT_EQ(At(32, 192), kRed);
    EXPECT_EQ(At(63, 192), kRed);
    EXPECT_EQ(At(66, 192), kBlack);
    EXPECT_EQ(At(160, 192), kBlack);
}

// What an opaque panel hides is cut away, and the frame looks as if all of it were drawn: the
// shadow shows below the panel, the dim layer around it, the panel's own colour inside.
TEST_F(UiRenderPassTest, APanelOverItsShadowAndADimLayerLooksAsDrawnWhole) {
    Fill(canvas, "Back", {0, 0}, {kSize, kSize}, Color{0, 0, 1, 1});
    Fill(canvas, "Dim", {0, 0}, {kSize, kSize}, Color{0, 0, 0, 0.5f});
    Fill(canvas, "Shadow", {40, 40}, {160, 160}, Color{0, 0, 0, 0.5f})->cornerRadius = 16.0f;
    Fill(canvas, "Panel", {40, 56}, {160, 160}, Color{1, 0, 0, 1})->cornerRadius = 16.0f;
    Draw();
    const std::array<int, 3> dim = At(10, 10);
    EXPECT_EQ(dim[0], 0);
    EXPECT_NEAR(dim[2], 128, 2);
    EXPECT_EQ(At(230, 230), dim);
    EXPECT_EQ(At(120, 120), kRed);
    EXPECT_EQ(At(120, 212), kRed);
    // Below the panel: the dim layer and the shadow over it.
    const std::array<int, 3> shaded = At(120, 48);
    EXPECT_NEAR(shaded[2], 64, 2);
}

// The pass makes its list before any system renders, so a pass drawn before it (the 3D scene)
// knows in the same frame whether the UI hides it whole.
TEST_F(UiRenderPassTest, SaysBeforeTheSceneDrawsWhetherTheUiHidesIt) {
    struct Probe final : FrameSystem {
        void Render(World& world) override {
            hidden.push_back(SceneCover::Hidden(world));
            rects.push_back(SceneCover::HiddenRects(world).size());
        }
        std::vector<bool> hidden;
        std::vector<size_t> rects;
    } probe;
    Image* sky = Fill(canvas, "Sky", {0, 0}, {kSize, kSize}, Color{0, 0, 1, 1});
    scene.world.AddSystem(&probe);
    scene.world.AddSystem(pass.get());
    scene.Frame();
    sky->color.a = 0.5f;
    scene.Frame();
    scene.world.RemoveSystem(pass.get());
    sky->color.a = 1.0f;
    scene.Frame();
    scene.world.RemoveSystem(&probe);
    // Without the pass nothing speaks for the frame: the scene is drawn.
    EXPECT_EQ(probe.hidden, (std::vector<bool>{true, false, false}));
    // While it is opaque it is also a rect the scene need not shade under.
    EXPECT_EQ(probe.rects, (std::vector<size_t>{1, 0, 0}));
}

TEST_F(UiRenderPassTest, TurnedElementsTurnAboutTheirPivot) {
    RectTransform* bar = scene.AddRect(canvas, "Bar", {28, 118}, {200, 20});
    bar->pivot = {0.5f, 0.5f};
    bar->anchoredPosition = {128, 128};
    bar->GetGameObject().AddComponent<Image>()->color = Color{0, 0, 1, 1};
    bar->GetTransform().SetLocalEulerAngles({0, 0, 90});
    Draw();
    EXPECT_EQ(At(128, 40), kBlue);
    EXPECT_EQ(At(128, 216), kBlue);
    EXPECT_EQ(At(40, 128), kBlack);
    EXPECT_EQ(At(216, 128), kBlack);
}

TEST_F(UiRenderPassTest, OutlineIsBakedOnceAndRebakedOnlyWhenItsShapeChanges) {
    Text* text = scene.AddRect(canvas, "Label", {0, 0}, {kSize, 128})->GetGameObject().AddComponent<Text>();
    text->text = "Coins";
    text->fontSize = 48.0f;
    text->outlineColor = Color{0, 0, 1, 1};
    text->outlineWidth = 3.0f;
    Draw();
    const uint64_t baked = pass->TextLinesBaked();
    EXPECT_EQ(baked, 1u);
    auto count = [&](const std::array<int, 3>& colour) {
        int n = 0;
        for (int x = 0; x < kSize; ++x) {
            n += At(x, 64) == colour;
        }
        return n;
    };
    const int ring = count(kBlue);
    EXPECT_GT(ring, 4) << "the outline shows";

    // Fading and recolouring draw from the same bitmap.
    for (int frame = 0; frame < 5; ++frame) {
        text->color = Color{1, 1, 1, 1.0f - 0.1f * static_cast<float>(frame)};
        text->outlineColor = frame % 2 ? Color{0, 1, 0, 1} : Color{0, 0, 1, 1};
        Draw();
    }
    EXPECT_EQ(pass->TextLinesBaked(), baked);
    EXPECT_GT(count(kBlue), 4);

    // A wider outline is baked anew, and covers more.
    text->color = Color{1, 1, 1, 1};
    text->outlineWidth = 8.0f;
    Draw();
    EXPECT_EQ(pass->TextLinesBaked(), baked + 1);
    EXPECT_GT(count(kBlue), ring);
}

// A large text that changes every frame (a counter running up under a pulse) must not pile up
// bitmaps, however fast the frames come: what the lines hold stays near the budget.
TEST_F(UiRenderPassTest, LinesThatChangeEveryFrameStayWithinTheBudget) {
    Text* text =
        scene.AddRect(canvas, "Counter", {0, 0}, {kSize, kSize})->GetGameObject().AddComponent<Text>();
    text->fontSize = 120.0f;
    text->outlineWidth = 2.0f;
    size_t largestLine = 0;
    for (int frame = 0; frame < 120; ++frame) {
        text->text = std::to_string(1000000 + frame * 7);
        text->GetTransform().SetLocalScale(glm::vec3(1.0f + 0.02f * static_cast<float>(frame % 40)));
        const size_t before = pass->TextLineBytes();
        Draw();
        largestLine = std::max(largestLine, pass->TextLineBytes() - std::min(before, pass->TextLineBytes()));
        ASSERT_LE(pass->TextLineBytes(), UiRenderPass::kLineBudget + largestLine) << "frame " << frame;
    }
    EXPECT_GT(largestLine, size_t{100} << 10) << "the lines are large enough to matter";
    EXPECT_LT(pass->TextLinesHeld(), 60u);
    // The line on screen is still drawn.
    int lit = 0;
    for (int x = 0; x < kSize; ++x) {
        lit += At(x, kSize / 2) != kBlack;
    }
    EXPECT_GT(lit, 4);
}

// A sprite is kept no finer than the window draws it, and loaded finer when it is drawn larger.
TEST_F(UiRenderPassTest, SpritesAreKeptAtTheSizeTheyAreDrawn) {
    struct Case {
        float drawn;
        int kept;  // the source is 256 texels a side
    };
    const std::vector<Case> cases = {{40.0f, 64}, {100.0f, 128}, {128.0f, 128}, {200.0f, 256}, {400.0f, 256}};
    for (const Case& c : cases) {
        UiRenderPass fresh(TOWERBALL_CONTENT_DIR);
        Image* icon = scene.AddImage(canvas, "Icon", {0, 0}, {c.drawn, c.drawn});
        icon->sprite = "sprites/Coin.png";
        fresh.Render(scene.world);
        EXPECT_EQ(fresh.SpriteSide(icon->sprite), c.kept) << c.drawn;
        scene.world.DestroyImmediate(&icon->GetGameObject());
    }
    Image* icon = scene.AddImage(canvas, "Icon", {0, 0}, {40.0f, 40.0f});
    icon->sprite = "sprites/Coin.png";
    UiRenderPass growing(TOWERBALL_CONTENT_DIR);
    growing.Render(scene.world);
    icon->Rect()->sizeDelta = {kSize, kSize};
    growing.Render(scene.world);
    EXPECT_EQ(growing.SpriteSide(icon->sprite), 256);
}

// A sprite no screen draws any more lets its texture go, and comes back whole when it is shown
// again.
TEST_F(UiRenderPassTest, SpritesUnusedForAWhileGoAndLoadAgainWhenShown) {
    pass = std::make_unique<UiRenderPass>(TOWERBALL_CONTENT_DIR);
    Image* icon = scene.AddImage(canvas, "Icon", {0, 0}, {kSize, kSize});
    icon->sprite = "sprites/Coin.png";
    Draw();
    ASSERT_EQ(pass->SpriteSide(icon->sprite), 256);
    const std::array<int, 3> shown = At(kSize / 2, kSize / 2);
    ASSERT_NE(shown, kBlack);

    icon->GetGameObject().SetActive(false);
    for (uint64_t frame = 0; frame < UiRenderPass::kSpriteFrames; ++frame) {
        Draw();
    }
    EXPECT_EQ(pass->SpriteSide(icon->sprite), 256) << "kept while it may come back soon";
    Draw();
    EXPECT_EQ(pass->SpriteSide(icon->sprite), 0);

    icon->GetGameObject().SetActive(true);
    Draw();
    EXPECT_EQ(pass->SpriteSide(icon->sprite), 256);
    EXPECT_EQ(At(kSize / 2, kSize / 2), shown);
}

}  // namespace
}  // namespace engine
