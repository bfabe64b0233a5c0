/*
 * Reduces a locale name, given or asked from SDL, to its leading letters in lower case.
 */
#include "engine/platform/SystemLanguage.h"

#include <SDL.h>

#include <cctype>

namespace engine {

SystemLanguage::SystemLanguage(std::string code) : code(Normalize(code)) {}

std::string SystemLanguage::Normalize(const std::string& locale) {
    std::string out;
    for (const char ch : locale) {
        // The cast is needed because isalpha is undefined for negative char values; "_RU" stops
        // here at once and gives an empty string.
        if (!std::isalpha(static_cast<unsigned char>(ch))) {
            break;
        }
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return out;
}

std::string SystemLanguage::Preferred() {
    std::string code;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            code = Normalize(locales[0].language);
        }
        // The caller owns SDL's list; code already holds its own copy.
        SDL_free(locales);
    }
    return code.empty() ? "en" : code;
}

}  // namespace engine
