#pragma once

#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class Text;

// A single-line text entry. A click focuses it (the UI system then routes typed text, backspace
// and return to it); return, or a press elsewhere, ends the edit.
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
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    // Appends typed UTF-8 text (line breaks and control characters dropped) up to the limit.
    void OnTextInput(const std::string& utf8);
    void Backspace();
    void SetText(std::string value);
    bool IsFocused() const { return focused; }
    void Focus();
    // Drops the focus and raises onEndEdit (only if it was focused).
    void EndEdit();

    void Start() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEventData& data) override;

    static size_t CodePointCount(const std::string& utf8);

private:
    void Refresh();

    bool focused = false;
};

}  // namespace engine
