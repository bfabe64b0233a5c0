/*
 * Turns a fill fraction into a usable share of a rect.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::Describe(Schema<Image>& s) {
    DescribeGraphic(s);
    s.Field("sprite", &Image::sprite);
    s.Field("fillMethod", &Image::fillMethod);
    s.Field("fillAmount", &Image::fillAmount, FieldRange::Unit());
    s.Field("cornerRadius", &Image::cornerRadius, FieldRange::Between(0.0, 1e5));
}

float Image::FillAmount() const {
    // NaN needs its own test, because std::clamp would hand it back unchanged.
    return std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f);
}

void Image::SetFillAmount(float value) {
    fillAmount = value;
    fillAmount = FillAmount();
}

UiRect Image::FilledPart(const UiRect& rect) const {
    // The rect's min stays put, so the fill grows from there: 0.25 of a 200-unit width leaves 50.
    UiRect part = rect;
    if (fillMethod == HORIZONTAL) {
        part.size.x *= FillAmount();
    } else if (fillMethod == VERTICAL) {
        part.size.y *= FillAmount();
    }
    return part;
}

}  // namespace engine
