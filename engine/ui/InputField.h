#pragma once

#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class RectTransform;
class Text;

// A single-line text entry. A click focuses it (the UI system then routes typed text, backspace
// and return to it); return, or a press elsewhere, ends the edit. Focusing it selects the whole
// text, so the first key typed replaces it (and backspace clears it).
class InputField final : public Component, public IPointerClickHandler {
public:
    static void Describe(Schema<InputField>& s);

    std::string text;
    // Most code points kept; 0 = no limit.
    int characterLimit = 0;
    bool interactable = true;
    // Shows the text; the placeholder shows while it is empty.
    Handle<Text> textComponent;
    Handle<Text> placeholder;
    // A thin mark, a child of the text's object, that blinks after the last character while focused.
    Handle<RectTransform> caret;
    float caretBlinkSeconds = 0.5f;
    // A tinted rect behind the text (a sibling of the text's object, laid out in the same rect)
    // that covers the text while it is selected.
    Handle<RectTransform> selection;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    // Appends typed UTF-8 text (line breaks and control characters dropped) up to the limit.
    void OnTextInput(const std::string& utf8);
    void Backspace();
    void SetText(std::string value);
    bool IsFocused() const { return focused; }
    // The whole text is selected: the next typed text or backspace replaces it.
    bool IsAllSelected() const { return allSelected; }
    void Focus();
    // Drops the focus and raises onEndEdit (only if it was focused).
    void EndEdit();

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEventData& data) override;

    static size_t CodePointCount(const std::string& utf8);

private:
    void Refresh();
    void ShowCaret(bool visible);
    void ShowSelection();
    // Left edge of the text's last line, relative to the middle of the text's rect.
    float LineStart(float lineWidth) const;
    float LastLineWidth() const;

    bool focused = false;
    bool allSelected = false;
    float caretClock = 0.0f;
};

}  // namespace engine
