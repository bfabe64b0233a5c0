/*
 * Takes a whole screen from JSON text to a working button. The scene is written to a temporary
 * content folder, the UI component types are registered, and the world loads the scene by name.
 * The test then reads fields back from the objects, checks one computed rect and one resolved
 * reference, and clicks the button through simulated input.
 */
#include "engine/ui/UiComponents.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/engine/content/TempContent.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

// A screen as later screens write it: a canvas, a rounded panel, a bold label, a button, a
// scroll view whose content is a reference.
constexpr const char* kMenu = R"({
  "objects": [{
    "name": "Menu",
    "components": [{"type": "Canvas", "sortOrder": 2}, {"type": "RectTransform"}],
    "children": [
      {"name": "Panel",
       "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
          "anchoredPosition": [0, 40], "sizeDelta": [-80, 300]},
         {"type": "Image", "color": "#2B3A55", "cornerRadius": 36}
       ],
       "children": [
         {"name": "Coins", "components": [
           {"type": "RectTransform", "sizeDelta": [400, 120]},
           {"type": "Text", "text": "Монеты: 120", "fontSize": 64, "bold": true, "horizontalAlign": "LEFT"}
         ]}
       ]},
      {"name": "Play", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [520, 160]},
        {"type": "Image", "color": "#FFB020", "cornerRadius": 40, "fillMethod": "RADIAL", "fillAmount": 0.5},
        {"type": "Button", "pressedScale": 0.9}
      ]},
      {"name": "Levels", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "sizeDelta": [0, 400]},
        {"type": "Image", "color": "#00000000"},
        {"type": "ScrollRect", "content": {"ref": "Menu/Levels/Row"}}
      ],
       "children": [
         {"name": "Row", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
            "sizeDelta": [3000, 0]}
         ]}
       ]}
    ]
  }]
})";

TEST(UiContentTest, ScreenLoadsFromJson) {
    TempContent content;
    // The file name without its folder and extension is the name LoadSceneNow is given below.
    content.Write("scenes/Menu.json", kMenu);
    // This window makes a canvas unit half a pixel, which the panel figures below depend on.
    UiTestScene scene({540, 960});
    ComponentRegistry registry;
    // Registration has to come before the registry is moved into the library, as the local one is
    // not to be used after that.
    RegisterUiComponents(registry);
    scene.world.SetContent(std::make_unique<ContentLibrary>(content.Root(), std::move(registry)));
    ASSERT_TRUE(scene.world.LoadSceneNow("Menu")) << scene.world.LastSceneError();

    // The paths used from here on repeat the object names in kMenu and have to change together
    // with them.
    GameObject* menu = scene.world.Find("Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetComponent<Canvas>()->sortOrder, 2);
    // The panel stretches across the window with a sizeDelta of -80, which leaves 40 units on each
    // side, or 20 pixels at half scale. Its height of 300 units becomes 150 pixels.
    const UiRect panel = menu->FindPath("Panel")->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(panel.min.x, 20.0f, 0.01f);
    EXPECT_NEAR(panel.size.y, 150.0f, 0.01f);
    // The colour is written without an alpha pair, which must read as fully opaque.
    EXPECT_EQ(menu->FindPath("Panel")->GetComponent<Image>()->color,
              Color(0x2B / 255.0f, 0x3A / 255.0f, 0x55 / 255.0f, 1));
    const Text* coins = menu->FindPath("Panel/Coins")->GetComponent<Text>();
    EXPECT_TRUE(coins->bold);
    EXPECT_EQ(coins->horizontalAlign, LEFT);
    EXPECT_EQ(menu->FindPath("Play")->GetComponent<Image>()->fillMethod, RADIAL);
    // The reference in the JSON starts at the root's name, while FindPath starts below the menu,
    // so the same row is Menu/Levels/Row there and Levels/Row here. It has to resolve although the
    // row is written after the ScrollRect that points to it.
    EXPECT_EQ(menu->FindPath("Levels")->GetComponent<ScrollRect>()->content.Get(),
              menu->FindPath("Levels/Row")->GetComponent<RectTransform>());

    int clicks = 0;
    Button* play = menu->FindPath("Play")->GetComponent<Button>();
    play->onClick.Subscribe([&] { ++clicks; });
    scene.Press({270, 360});
    // The button shrinks to its pressedScale while held. The click is counted after the release,
    // once for the whole press.
    EXPECT_FLOAT_EQ(play->GetTransform().LocalScale().x, 0.9f);
    scene.Release({270, 360});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine
