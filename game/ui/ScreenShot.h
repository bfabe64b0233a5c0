#pragma once

#include <cstdint>
#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"

// Saves a screenshot into the data folder when the space key is pressed, unless a text field has
// the focus. Without a ScreenCapture service (the app installs one only for a debug build or
// --screenshot-key) it does nothing.
class ScreenShot : public engine::Component {
public:
    static void Describe(engine::Schema<ScreenShot>& s);

    int multiply = 1;  // the picture's size factor
    int i = 0;         // screenshots taken

    // "screenshot" + a 32-bit hash of the local time + ".png".
    static std::string FileName(const std::string& localTime);

    void Update() override;
};
