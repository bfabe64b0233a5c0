/*
 * Looks a text up by key in the found instance's list and leaves the choice between Russian and
 * English to LocalizationManager::Pick.
 */
#include "game/services/LocalizationBase.h"

#include "game/services/LocalizationManager.h"

void LocalizationBase::LocElement::Describe(engine::Schema<LocElement>& s) {
    s.Field("key", &LocElement::key);
    s.Field("rusText", &LocElement::rusText);
    s.Field("engText", &LocElement::engText);
}

void LocalizationBase::Describe(engine::Schema<LocalizationBase>& s) {
    s.Field("elements", &LocalizationBase::elements);
}

std::optional<std::string> LocalizationBase::GetTranslate(const std::string& key) {
    if (const LocalizationBase* base = Find()) {
        return base->GetTranslateLocal(key);
    }
    return std::nullopt;
}

std::optional<std::string> LocalizationBase::GetTranslateLocal(const std::string& key) const {
    for (const LocElement& element : elements) {
        if (element.key == key) {
            // A matched key with an empty translation still returns a value, an empty string, and
            // not nullopt.
            return LocalizationManager::Pick(element.rusText, element.engText);
        }
    }
    return std::nullopt;
}
