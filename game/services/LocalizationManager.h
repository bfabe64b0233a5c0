#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/content/EnumNames.h"
#include "engine/content/Schema.h"
#include "engine/ui/FontCache.h"
#include "game/core/Singleton.h"

// Which language the game speaks: Russian or English, fixed for the run. AUTOMATICALLY follows
// the device: Russian on a Russian system, English on any other.
class LocalizationManager : public Singleton<LocalizationManager> {
public:
    enum class EnTypeLocalization { AUTOMATICALLY = 0, RU = 1, EN = 2 };

    static void Describe(engine::Schema<LocalizationManager>& s);

    EnTypeLocalization typeLocalization = EnTypeLocalization::AUTOMATICALLY;

    // RU or EN by the rule, for the running scene's manager (AUTOMATICALLY on its own without one).
    static EnTypeLocalization GetLanguage();
    // The rule itself, for a setting and the device's language code ("ru", "de", ...).
    static EnTypeLocalization Resolve(EnTypeLocalization setting, std::string_view systemLanguage);
    // The device's language: the world's SystemLanguage service, else the system's preferred one.
    static std::string SystemLanguageCode();
    // One of the two texts by the current language.
    static const std::string& Pick(const std::string& rusText, const std::string& engText);
    // The UI font family that writes the language right (Cyrillic needs the sturdy one).
    static engine::FontCache::Family FontFamilyFor(EnTypeLocalization language);

    // Sets the UI font family for the scene's language before any text is drawn.
    void Awake() override;
};

template <>
struct engine::EnumNames<LocalizationManager::EnTypeLocalization> {
    static constexpr std::array<std::string_view, 3> names{"AUTOMATICALLY", "RU", "EN"};
};
