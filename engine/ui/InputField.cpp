/*
 * Edits one UTF-8 string and keeps its text, placeholder, caret and selection marks in step with
 * it. Typing and backspace build a new string and pass it to SetText, which stores it, calls
 * Refresh and then raises onValueChanged. Focus and EndEdit switch the editing state and tell the
 * UI system, while Update only blinks the caret. Selection is all or nothing, so a single flag
 * holds it, and the caret is hidden while that flag is set.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/content/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void InputField::Describe(Schema<InputField>& s) {
    s.Field("text", &InputField::text);
    s.Field("characterLimit", &InputField::characterLimit, FieldRange::Between(0.0, 1e6));
    s.Field("interactable", &InputField::interactable);
    s.Field("textComponent", &InputField::textComponent);
    s.Field("placeholder", &InputField::placeholder);
    s.Field("caret", &InputField::caret);
    s.Field("caretBlinkSeconds", &InputField::caretBlinkSeconds);
    s.Field("selection", &InputField::selection);
}

namespace {

// UTF-8 bytes after the first of a character have the form 10xxxxxx: in "é" (C3 A9), A9 matches
// and C3 does not.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Shows or hides a mark (caret, selection); true when it is shown and wants placing.
bool ShowMark(RectTransform* mark, bool visible) {
    if (!mark) {
        return false;
    }
    GameObject& object = mark->GetGameObject();
    // Update comes through here every frame, so SetActive is called only on a real change.
    if (object.ActiveSelf() != visible) {
        object.SetActive(visible);
    }
    return visible;
}

}  // namespace

size_t InputField::CodePointCount(const std::string& utf8) {
    size_t n = 0;
    for (const char c : utf8) {
        n += IsContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
    }
    return n;
}

void InputField::OnTextInput(const std::string& utf8) {
    // Typing over a selection replaces it.
    std::string accepted = allSelected ? std::string() : text;
    allSelected = false;
    size_t count = CodePointCount(accepted);
    // Steps through whole characters, so the limit never splits one. With a limit of 5 and "abcd"
    // present, typing "efg" adds "e" and stops at "f"; control characters are skipped without
    // counting.
    for (size_t i = 0; i < utf8.size();) {
        size_t n = 1;
        while (i + n < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[i + n]))) {
            ++n;
        }
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const bool control = lead < 0x20 || lead == 0x7F;
        if (!control) {
            if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) {
                break;
            }
            accepted.append(utf8, i, n);
            ++count;
        }
        i += n;
    }
    SetText(std::move(accepted));
}

void InputField::Backspace() {
    if (allSelected) {
        allSelected = false;
        SetText({});
        return;
    }
    if (text.empty()) {
        return;
    }
    // Backs up to the lead byte of the last character: "aé" has 3 bytes, so cut goes from 2 to 1
    // and "a" remains.
    size_t cut = text.size() - 1;
    while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut]))) {
        --cut;
    }
    SetText(text.substr(0, cut));
}

void InputField::SetText(std::string value) {
    if (value == text) {
        // Even with the same text the selection flag may have just changed, so the marks still
        // need updating.
        Refresh();
        return;
    }
    text = std::move(value);
    Refresh();
    onValueChanged.Raise(text);
}

void InputField::Focus() {
    if (focused || !interactable || !CanvasGroup::InteractableAt(GetGameObject())) {
        return;
    }
    focused = true;
    allSelected = !text.empty();
    if (UiSystem* ui = UiSystem::Of(GetWorld())) {
        ui->SetFocus(this);
    }
    // Restarting the clock makes each edit begin with the caret in its visible half.
    caretClock = 0.0f;
    Refresh();
}

void InputField::EndEdit() {
    if (!focused) {
        return;
    }
    // Cleared before the calls below, so an EndEdit reached from within them returns at once and
    // onEndEdit is raised once per edit.
    focused = false;
    allSelected = false;
    if (UiSystem* ui = UiSystem::Of(GetWorld()); ui && ui->Focused() == this) {
        ui->SetFocus(nullptr);
    }
    Refresh();
    onEndEdit.Raise(text);
}

void InputField::Start() {
    Refresh();
}

void InputField::Update() {
    if (!focused || !caret || allSelected) {
        return;
    }
    // Real time: the name is typed in a window, which may sit over a paused game.
    caretClock += GetWorld().time.unscaledDeltaTime;
    // The lower bound keeps the divisor below above zero. At 0.5 s the caret shows for the first
    // half of each second: a clock of 1.2 leaves 0.2, which is visible.
    const float period = std::max(0.05f, caretBlinkSeconds);
    ShowCaret(std::fmod(caretClock, 2.0f * period) < period);
}

float InputField::LastLineWidth() const {
    const Text* shown = textComponent.Get();
    if (!shown) {
        return 0.0f;
    }
    const TextLayout layout = shown->Layout();
    return layout.lines.empty() ? 0.0f : layout.lines.back().width;
}

void InputField::ShowCaret(bool visible) {
    if (!ShowMark(caret.Get(), visible) || !textComponent) {
        return;
    }
    // After the end of the last line, from the middle of the text's rect.
    const float width = LastLineWidth();
    caret->anchoredPosition.x = LineStart(width) + width + 6.0f;
}

void InputField::ShowSelection() {
    if (!ShowMark(selection.Get(), allSelected) || !textComponent) {
        return;
    }
    constexpr float kPad = 8.0f;
    const float width = LastLineWidth();
    selection->anchoredPosition.x = LineStart(width) + width * 0.5f;
    selection->sizeDelta.x = width + 2.0f * kPad;
}

float InputField::LineStart(float lineWidth) const {
    const Text* shown = textComponent.Get();
    if (!shown) {
        return 0.0f;
    }
    const float rectWidth = shown->Rect() ? shown->Rect()->LocalRect().size.x : 0.0f;
    if (shown->horizontalAlign == LEFT) {
        return -rectWidth * 0.5f;
    }
    if (shown->horizontalAlign == RIGHT) {
        return rectWidth * 0.5f - lineWidth;
    }
    return -lineWidth * 0.5f;
}

void InputField::OnDisable() {
    // A disabled field gives up the focus, and its listeners still receive onEndEdit.
    EndEdit();
}

void InputField::OnPointerClick(const PointerEventData& /*data*/) {
    Focus();
}

void InputField::Refresh() {
    // The text goes in first because the marks below are placed from its measured layout.
    if (Text* t = textComponent.Get()) {
        t->text = text;
    }
    if (Text* p = placeholder.Get()) {
        // The placeholder gives way to the caret once the field is being edited.
        p->SetEnabled(text.empty() && !focused);
    }
    ShowSelection();
    ShowCaret(focused && !allSelected);
}

}  // namespace engine
