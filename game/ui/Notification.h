#pragma once

#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}

// The notification banner's text holder; the UI manager writes its messages here.
class Notification : public engine::Component {
public:
    static void Describe(engine::Schema<Notification>& s);

    engine::Handle<engine::Text> view;

    void SetText(const std::string& text);
};
