#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/content/EnumNames.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"

// Puts the current language's text or picture on its element once, when the element starts.
// "/n" in a text is a line break; an empty translation is logged with the element's path.
class Localizations : public engine::Component {
public:
    enum class enTypeContent { TEXT = 0, SPRITE = 1 };

    static constexpr std::string_view kEmptyFieldMessage = " - Пустое поле локализации";

    static void Describe(engine::Schema<Localizations>& s);

    enTypeContent typeContent = enTypeContent::TEXT;
    std::string rusText;
    std::string engText;
    std::string rusSprite;
    std::string engSprite;

    // Applies the language now (Start does it once).
    void Apply();
    // Every "/n" replaced by a line break.
    static std::string WithLineBreaks(std::string text);

    void Start() override;
};

template <>
struct engine::EnumNames<Localizations::enTypeContent> {
    static constexpr std::array<std::string_view, 2> names{"TEXT", "SPRITE"};
};
