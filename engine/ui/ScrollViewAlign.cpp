/*
 * Turns the end of a drag into a tween that lands the content on a whole multiple of the page
 * width. Awake hooks the scroll view's two drag events; BeginDrag records pointer x, time and
 * page, and EndDrag measures the release against them, so each end relies on the begin before it.
 * The paging arithmetic sits in two static functions that touch no state.
 */
#include "engine/ui/ScrollViewAlign.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

constexpr float kFlickSeconds = 0.5f;
constexpr float kFlickFraction = 0.1f;

}  // namespace

void ScrollViewAlign::Describe(Schema<ScrollViewAlign>& s) {
    s.Field("content", &ScrollViewAlign::content);
    s.Field("widthPage", &ScrollViewAlign::widthPage);
    s.Field("timeAnimation", &ScrollViewAlign::timeAnimation);
}

void ScrollViewAlign::Awake() {
    ScrollRect* scroll = GetComponent<ScrollRect>();
    if (!scroll) {
        return;
    }
    if (!content) {
        content = scroll->content;
    }
    scroll->onBeginDrag.Subscribe([this](const PointerEventData& data) { BeginDrag(data); });
    scroll->onEndDrag.Subscribe([this](const PointerEventData& data) { EndDrag(data); });
}

int ScrollViewAlign::NearestPage(float contentX, float width) {
    // Guards the division: with no usable width everything counts as page 0.
    if (width <= 0.0f) {
        return 0;
    }
    return static_cast<int>(std::nearbyint(contentX / width));
}

int ScrollViewAlign::FlickStep(float seconds, int start, int nearest, float dragFraction) {
    // When the drag itself crossed into the neighbouring page, the nearest page already includes
    // that move, and a step would skip one.
    if (seconds >= kFlickSeconds || std::abs(start - nearest) == 1) {
        return 0;
    }
    // Positive means the pointer went left. From page 0, a quick 200 of 1000 pixels left gives
    // 0.2, so -1, and a 1080 page targets x = -1080.
    if (dragFraction > kFlickFraction) {
        return -1;
    }
    if (dragFraction < -kFlickFraction) {
        return 1;
    }
    return 0;
}

void ScrollViewAlign::BeginDrag(const PointerEventData& data) {
    // A snap still running would keep writing x against the new drag.
    snap.Kill();
    startSwipePosition = data.position.x;
    timeStartSwipe = static_cast<float>(GetWorld().time.time);
    const RectTransform* rect = content.Get();
    startPage = rect ? NearestPage(rect->anchoredPosition.x, widthPage) : 0;
}

void ScrollViewAlign::EndDrag(const PointerEventData& data) {
    RectTransform* rect = content.Get();
    if (!rect) {
        return;
    }
    const int nearest = NearestPage(rect->anchoredPosition.x, widthPage);
    const UiSystem* ui = UiSystem::Of(GetWorld());
    const float screenWidth = ui ? ui->WindowSize().x : 1080.0f;
    const float seconds = static_cast<float>(GetWorld().time.time) - timeStartSwipe;
    const float fraction = (startSwipePosition - data.position.x) / screenWidth;
    targetPositionX =
        widthPage * static_cast<float>(nearest + FlickStep(seconds, startPage, nearest, fraction));
    // The tween holds a handle, so if the content goes away its reads give 0 and its writes do
    // nothing.
    Handle<RectTransform> moved(rect);
    snap = Tweens::To<float>(
        *rect, [moved] { return moved ? moved->anchoredPosition.x : 0.0f; },
        [moved](const float& x) {
            if (RectTransform* r = moved.Get()) {
                r->anchoredPosition.x = x;
            }
        },
        targetPositionX, timeAnimation);
}

}  // namespace engine
