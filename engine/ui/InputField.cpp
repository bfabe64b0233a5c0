#include "engine/ui/InputField.h"

#include "engine/content/FieldCodec.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void InputField::Describe(Schema<InputField>& s) {
    s.Field("text", &InputField::text);
    s.Field("characterLimit", &InputField::characterLimit, FieldRange::Between(0.0, 1e6));
    s.Field("interactable", &InputField::interactable);
    s.Field("textComponent", &InputField::textComponent);
    s.Field("placeholder", &InputField::placeholder);
}

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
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
    std::string accepted = text;
    size_t count = CodePointCount(text);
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
    if (text.empty()) {
        return;
    }
    size_t cut = text.size() - 1;
    while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut]))) {
        --cut;
    }
    SetText(text.substr(0, cut));
}

void InputField::SetText(std::string value) {
    if (value == text) {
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
    if (UiSystem* ui = UiSystem::Of(GetWorld())) {
        ui->SetFocus(this);
    }
}

void InputField::EndEdit() {
    if (!focused) {
        return;
    }
    focused = false;
    if (UiSystem* ui = UiSystem::Of(GetWorld()); ui && ui->Focused() == this) {
        ui->SetFocus(nullptr);
    }
    onEndEdit.Raise(text);
}

void InputField::Start() {
    Refresh();
}

void InputField::OnDisable() {
    EndEdit();
}

void InputField::OnPointerClick(const PointerEventData& /*data*/) {
    Focus();
}

void InputField::Refresh() {
    if (Text* t = textComponent.Get()) {
        t->text = text;
    }
    if (Text* p = placeholder.Get()) {
        p->SetEnabled(text.empty());
    }
}

}  // namespace engine
