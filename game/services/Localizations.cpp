/*
 * Chooses Russian or English content by the current language and writes it into the Image or Text
 * component on the same object. A language change after Start shows only when Apply is called
 * again.
 */
#include "game/services/Localizations.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/LocalizationManager.h"

void Localizations::Describe(engine::Schema<Localizations>& s) {
    s.Field("typeContent", &Localizations::typeContent);
    s.Field("rusText", &Localizations::rusText);
    s.Field("engText", &Localizations::engText);
    s.Field("rusSprite", &Localizations::rusSprite);
    s.Field("engSprite", &Localizations::engSprite);
}

std::string Localizations::WithLineBreaks(std::string text) {
    // The search resumes one past the single character just written: in "a/nb" the match is at 1
    // and the scan goes on at 2, the "b".
    for (size_t at = text.find("/n"); at != std::string::npos; at = text.find("/n", at + 1)) {
        text.replace(at, 2, "\n");
    }
    return text;
}

void Localizations::Start() {
    Apply();
}

void Localizations::Apply() {
    const bool russian = LocalizationManager::GetLanguage() == LocalizationManager::EnTypeLocalization::RU;
    switch (typeContent) {
        case enTypeContent::SPRITE:
            if (auto* image = GetComponent<engine::Image>()) {
                image->sprite = russian ? rusSprite : engSprite;
            }
            return;
        case enTypeContent::TEXT:
            break;
        default:
            return;
    }
    // Either text being empty is logged, even the one not in use, and the chosen one is still
    // applied.
    if (rusText.empty() || engText.empty()) {
        spdlog::error("{}{}", GetGameObject().PathName(), kEmptyFieldMessage);
    }
    std::string& chosen = russian ? rusText : engText;
    chosen = WithLineBreaks(chosen);
    if (auto* text = GetComponent<engine::Text>()) {
        text->text = chosen;
    }
}
