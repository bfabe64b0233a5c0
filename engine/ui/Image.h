#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/content/EnumNames.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace engine {

enum EnFillMethod { HORIZONTAL, VERTICAL, RADIAL };

template <>
struct EnumNames<EnFillMethod> {
    static constexpr std::array<std::string_view, 3> names{"HORIZONTAL", "VERTICAL", "RADIAL"};
};

// A sprite (a PNG path under the content folder) or a plain colour filling the rect, with
// optional rounded corners and a partial fill for bars and timers.
class Image final : public Graphic {
public:
    static void Describe(Schema<Image>& s);

    // Empty draws a plain colour.
    std::string sprite;
    EnFillMethod fillMethod = HORIZONTAL;
    // Radial fills go clockwise from twelve o'clock.
    float fillAmount = 1.0f;
    // Corner radius in canvas units, clamped to half the shorter side when drawn.
    float cornerRadius = 0.0f;

    float FillAmount() const;
    void SetFillAmount(float value);
    // The part of `rect` a horizontal or vertical fill covers (the whole rect for radial fills).
    UiRect FilledPart(const UiRect& rect) const;
};

}  // namespace engine
