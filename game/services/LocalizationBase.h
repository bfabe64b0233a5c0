#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/content/Schema.h"
#include "game/core/Singleton.h"

// Translated strings that code looks up by key (mission titles and the like).
class LocalizationBase : public Singleton<LocalizationBase> {
public:
    struct LocElement {
        static void Describe(engine::Schema<LocElement>& s);

        std::string key;
        std::string rusText;
        std::string engText;
    };

    static void Describe(engine::Schema<LocalizationBase>& s);

    std::vector<LocElement> elements;

    // The current language's text of the first element with exactly this key; none without one.
    static std::optional<std::string> GetTranslate(const std::string& key);
    std::optional<std::string> GetTranslateLocal(const std::string& key) const;
};
