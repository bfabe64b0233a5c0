#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class RectTransform;

// Snaps a horizontal scroll view to whole pages when a drag ends: to the nearest page, or one
// page on for a quick flick (under half a second, over a tenth of the screen's width) that has
// not already moved a page. Sits on the scroll view's object and follows its drags.
class ScrollViewAlign : public Component {
public:
    static void Describe(Schema<ScrollViewAlign>& s);

    Handle<RectTransform> content;  // the scroll view's content when not set
    float widthPage = 1080.0f;      // canvas units
    float targetPositionX = 0.0f;
    float timeAnimation = 0.5f;
    float startSwipePosition = 0.0f;  // pointer x at drag start, window pixels
    float timeStartSwipe = 0.0f;
    int startPage = 0;

    void SetWidthPage(float width) { widthPage = width; }
    void BeginDrag(const PointerEventData& data);
    void EndDrag(const PointerEventData& data);

    // The nearest page position of a content x (0 or negative), an exact half to the even one.
    static int NearestPage(float contentX, float widthPage);
    // The page step a drag makes: -1 (next page), +1 (previous) or 0.
    static int FlickStep(float seconds, int startPage, int nearestPage, float dragFractionOfScreen);

    void Awake() override;

private:
    TweenHandle snap;
};

}  // namespace engine
