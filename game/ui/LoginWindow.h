#pragma once

#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
class InputField;
}  // namespace engine

// The name window: shows the stored name each time it opens; accept stores the field's text
// ("Player" and a number from 27 to 99 when it is empty) and closes the window.
class LoginWindow : public engine::Component {
public:
    static void Describe(engine::Schema<LoginWindow>& s);

    engine::Handle<engine::InputField> field;
    engine::Handle<engine::Button> buttonAccept;
    std::string defaultNick = "Player27";

    void ButtonAccept();
    static std::string StoredNick(const std::string& defaultNick);

    void Start() override;
    void OnEnable() override;
};
