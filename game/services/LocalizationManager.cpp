/*
 * Settles on RU or EN from the scene's setting and the device's language code, then chooses texts
 * and the UI font family by it. GetLanguage combines both sources through Resolve at each call and
 * stores nothing, whereas the font family is set once, in Awake.
 */
#include "game/services/LocalizationManager.h"

#include "engine/core/World.h"
#include "engine/platform/SystemLanguage.h"

void LocalizationManager::Describe(engine::Schema<LocalizationManager>& s) {
    s.Field("typeLocalization", &LocalizationManager::typeLocalization);
}

LocalizationManager::EnTypeLocalization LocalizationManager::Resolve(EnTypeLocalization setting,
                                                                     std::string_view systemLanguage) {
    // The match is exact: "ru" gives RU, while "de" or an empty code gives EN. An explicit setting
    // ignores the device.
    if (setting == EnTypeLocalization::AUTOMATICALLY) {
        return systemLanguage == "ru" ? EnTypeLocalization::RU : EnTypeLocalization::EN;
    }
    return setting;
}

std::string LocalizationManager::SystemLanguageCode() {
    if (const engine::World* world = engine::World::Current()) {
        if (const auto* language = world->services.Get<engine::SystemLanguage>()) {
            return language->Code();
        }
    }
    return engine::SystemLanguage::Preferred();
}

LocalizationManager::EnTypeLocalization LocalizationManager::GetLanguage() {
    const LocalizationManager* manager = Find();
    const EnTypeLocalization setting =
        manager ? manager->typeLocalization : EnTypeLocalization::AUTOMATICALLY;
    return Resolve(setting, SystemLanguageCode());
}

// Returns a reference to one of the arguments, not a copy, so the caller's strings must outlive
// its use.
const std::string& LocalizationManager::Pick(const std::string& rusText, const std::string& engText) {
    return GetLanguage() == EnTypeLocalization::RU ? rusText : engText;
}

engine::FontCache::Family LocalizationManager::FontFamilyFor(EnTypeLocalization language) {
    return language == EnTypeLocalization::RU ? engine::FontCache::Family::Sturdy
                                              : engine::FontCache::Family::Rounded;
}

void LocalizationManager::Awake() {
    engine::FontCache::SetFamily(FontFamilyFor(GetLanguage()));
}
