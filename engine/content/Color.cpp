/*
 * Turns a hex colour string into floats, rejecting a wrong length or a bad digit.
 */
#include "engine/content/Color.h"

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::optional<Color> ParseHexColor(std::string_view text) {
    if (text.empty() || text.front() != '#' || (text.size() != 7 && text.size() != 9)) {
        return std::nullopt;
    }
    Color color(0.0f, 0.0f, 0.0f, 1.0f);
    // Seven characters give channels 0 to 2 and leave alpha at 1; nine give all four. "#FF8000"
    // reads FF, 80 and 00 as 1, 128 / 255 and 0.
    for (size_t channel = 0; channel * 2 + 1 < text.size(); ++channel) {
        const int high = HexDigit(text[1 + channel * 2]);
        const int low = HexDigit(text[2 + channel * 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        color[static_cast<glm::length_t>(channel)] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return color;
}

}  // namespace engine
