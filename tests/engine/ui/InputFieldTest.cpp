/*
 * Plays a user's taps, typing and key presses into a text field and checks its text, label,
 * highlight, caret and end-of-edit notices. A tap on the box gives the field focus, and only then
 * does text sent to the UI reach it; keys are set on the world's input and take effect when a
 * frame runs. Finished edits are collected in the scene's list. Each test or table row builds a
 * fresh scene, so focus and text never leak between cases.
 */
#include "engine/ui/InputField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

struct FieldScene {
    // The box starts at 100, 100 and measures 800 by 140, so the tests' tap at 500, 170 lands on
    // its centre.
    FieldScene() {
        GameObject* canvas = scene.AddCanvas();
        Image* box = scene.AddImage(canvas, "Name", {100, 100}, {800, 140});
        field = box->GetGameObject().AddComponent<InputField>();
        label = scene.AddRect(&box->GetGameObject(), "Text", {0, 0}, {800, 140})
                    ->GetGameObject()
                    .AddComponent<Text>();
        field->textComponent = label;
        // The callback holds this object's address, so a FieldScene has to stay where it was
        // built.
        field->onEndEdit.Subscribe([this](const std::string& t) { ended.push_back(t); });
    }
    // Before the scene: tearing the scene down ends the edit, which still records into it.
    std::vector<std::string> ended;
    UiTestScene scene;
    InputField* field;
    Text* label;
};

TEST(InputFieldTest, TypingHonoursTheLimitInCodePoints) {
    struct Case {
        int limit;
        std::vector<std::string> typed;
        std::string expected;
    };
    // A limit of 0 means none. "Привет" is 6 code points in 12 bytes, so a limit of 5 keeps
    // "Приве" and drops the later "!"; with 3, "cd" is cut to its first letter.
    const Case cases[] = {
        {0, {"Ig", "or"}, "Igor"},
        {5, {"Привет", "!"}, "Приве"},
        {3, {"ab", "cd"}, "abc"},
        {0, {"a\nb\tc"}, "abc"},  // line breaks and tabs never enter a single-line field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        FieldScene s;
        s.field->characterLimit = c.limit;
        s.scene.Tap({500, 170});
        ASSERT_TRUE(s.field->IsFocused());
        for (const std::string& t : c.typed) {
            s.scene.ui->OnTextInput(t);
        }
        EXPECT_EQ(s.field->text, c.expected);
        // No frame is stepped after the typing, so the label must already be up to date.
        EXPECT_EQ(s.label->text, c.expected);
    }
}

TEST(InputFieldTest, BackspaceRemovesWholeCharacters) {
    FieldScene s;
    s.scene.Tap({500, 170});
    s.scene.ui->OnTextInput("Юля");
    s.scene.world.input.PressKey(KeyCode::BACKSPACE);
    s.scene.Frame();
    s.scene.world.input.ReleaseKey(KeyCode::BACKSPACE);
    EXPECT_EQ(s.field->text, "Юл");
    // Three calls for two remaining letters: the last one meets an empty text and must leave it
    // empty.
    s.field->Backspace();
    s.field->Backspace();
    s.field->Backspace();
    EXPECT_EQ(s.field->text, "");
}

TEST(InputFieldTest, EndEditOnReturnOrPressElsewhere) {
    FieldScene s;
    s.scene.ui->OnTextInput("ignored");  // not focused yet
    EXPECT_EQ(s.field->text, "");

    s.scene.Tap({500, 170});
    s.scene.ui->OnTextInput("Ann");
    // The key stays down for a whole frame, since the field gets to see it only while a frame
    // runs.
    s.scene.world.input.PressKey(KeyCode::RETURN);
    s.scene.Frame();
    s.scene.world.input.ReleaseKey(KeyCode::RETURN);
    EXPECT_EQ(s.ended, std::vector<std::string>{"Ann"});
    EXPECT_FALSE(s.field->IsFocused());

    s.scene.Tap({500, 170});
    s.scene.ui->OnTextInput("Bo");  // over the selected "Ann"
    // Far below the box, which ends at 240, so this press takes the focus away and ends the edit.
    s.scene.Tap({500, 1500});
    EXPECT_EQ(s.ended, (std::vector<std::string>{"Ann", "Bo"}));
    s.scene.ui->OnTextInput("x");
    EXPECT_EQ(s.field->text, "Bo");
}

// Focusing a field with a name in it selects the name, so one keystroke replaces it; only that
// first edit replaces, and the highlight covers the text exactly while it is selected.
TEST(InputFieldTest, FocusSelectsTheTextSoTheFirstKeyReplacesIt) {
    struct Case {
        const char* name;
        std::string before;
        bool backspaceFirst;
        std::vector<std::string> typed;
        std::string expected;
    };
    const Case cases[] = {
        {"typing replaces", "Player42", false, {"K", "at"}, "Kat"},
        {"backspace clears", "Player42", true, {"Li"}, "Li"},
        {"empty field", "", false, {"A", "b"}, "Ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldScene s;
        GameObject* highlight = s.scene.world.CreateObject("Selection", &s.field->GetGameObject());
        s.field->selection = highlight->AddComponent<RectTransform>();
        highlight->SetActive(false);
        GameObject* mark = s.scene.world.CreateObject("Caret", &s.label->GetGameObject());
        s.field->caret = mark->AddComponent<RectTransform>();
        s.field->SetText(c.before);
        s.scene.Frame();
        s.scene.Tap({500, 170});
        ASSERT_TRUE(s.field->IsFocused());
        // An empty text has nothing to select, so that row expects the caret at once and no
        // highlight.
        const bool selected = !c.before.empty();
        EXPECT_EQ(s.field->IsAllSelected(), selected);
        EXPECT_EQ(highlight->ActiveSelf(), selected);
        EXPECT_EQ(mark->ActiveSelf(), !selected) << "the caret gives way to the highlight";
        if (selected) {
            // The highlight is 16 wider than the text and shares its centre, so 8 shows on either
            // side.
            EXPECT_NEAR(s.field->selection->sizeDelta.x, s.label->Measure(c.before) + 16.0f, 1.0f);
            EXPECT_NEAR(s.field->selection->anchoredPosition.x, 0.0f, 1.0f) << "centred under centred text";
        }
        if (c.backspaceFirst) {
            s.field->Backspace();
            EXPECT_EQ(s.field->text, "");
        }
        // "K" replaces the whole name and "at" is appended; a selection that outlived the first
        // input would leave just "at".
        for (const std::string& t : c.typed) {
            s.scene.ui->OnTextInput(t);
        }
        EXPECT_EQ(s.field->text, c.expected);
        EXPECT_FALSE(s.field->IsAllSelected());
        EXPECT_FALSE(highlight->ActiveSelf());
        EXPECT_TRUE(mark->ActiveSelf());
    }
}

TEST(InputFieldTest, TheCaretBlinksAfterTheTextWhileFocusedAndGoesWithTheFocus) {
    FieldScene s;
    GameObject* mark = s.scene.world.CreateObject("Caret", &s.label->GetGameObject());
    s.field->caret = mark->AddComponent<RectTransform>();
    // Hidden beforehand, so that seeing it after the tap proves focus turned it on.
    mark->SetActive(false);
    s.field->caretBlinkSeconds = 0.5f;
    s.scene.Frame();
    s.scene.Tap({500, 170});
    ASSERT_TRUE(s.field->IsFocused());
    EXPECT_TRUE(mark->ActiveSelf());
    // The caret's place in the empty field is the baseline: a text 100 wide would reach 50 either
    // side of the centre, moving the caret by 50.
    const float empty = s.field->caret->anchoredPosition.x;
    s.scene.ui->OnTextInput("Anna");
    s.scene.Frame();
    EXPECT_NEAR(s.field->caret->anchoredPosition.x - empty, s.label->Measure("Anna") / 2, 1.0f)
        << "centred text grows both ways; the caret follows its right end";
    EXPECT_EQ(s.label->text, "Anna") << "the caret is no part of the text";
    bool hidden = false;
    // Stops at the first hidden frame; the bound makes a caret that never blinks fail the test
    // instead of hanging it.
    for (int i = 0; i < 40 && !hidden; ++i) {
        s.scene.Frame();
        hidden = !mark->ActiveSelf();
    }
    EXPECT_TRUE(hidden) << "it blinks";
    s.field->EndEdit();
    // As many frames as the blink was given above, so a caret still blinking without focus would
    // show up again.
    for (int i = 0; i < 40; ++i) {
        s.scene.Frame();
        EXPECT_FALSE(mark->ActiveSelf());
    }
}

}  // namespace
}  // namespace engine
