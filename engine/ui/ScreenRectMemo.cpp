#include "engine/ui/ScreenRectMemo.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/SameBits.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ScreenRectMemo::Inputs ScreenRectMemo::Link::Now() const {
    return {rect->anchorMin,        rect->anchorMax, rect->pivot,
            rect->anchoredPosition, rect->sizeDelta, transform->LocalScale()};
}

bool ScreenRectMemo::Link::Unchanged() const {
    return SameBits(Now(), taken);
}

ScreenRectMemo::CanvasInputs ScreenRectMemo::InputsOf(const Canvas* c) {
    return c ? CanvasInputs{c->WindowSize(), c->referenceResolution, c->matchWidthOrHeight} : CanvasInputs{};
}

// The rects the placement reads: the element's and its parents' up to the root canvas or the
// first parent without a rect.
void ScreenRectMemo::Follow(const RectTransform& rect) {
    chain.clear();
    root = rect.RootCanvas();
    for (const RectTransform* r = &rect; r;) {
        chain.push_back({r, &r->GetTransform(), Inputs{}});
        const GameObject& object = r->GetGameObject();
        if (root && &root->GetGameObject() == &object) {
            break;
        }
        const GameObject* parent = object.Parent();
        r = parent ? parent->GetComponent<RectTransform>() : nullptr;
    }
}

UiRect ScreenRectMemo::Answer(const RectTransform& rect, bool local) {
    const uint64_t tree = rect.GetWorld().HierarchyChanges();
    const bool sameQuestion = of == &rect && ofLocal == local;
    bool same = sameQuestion && hierarchy == tree;
    if (!same) {
        // Most tree changes are elsewhere: a chain followed anew to the same rects and canvas
        // keeps the values it took, and the answer stands if they still compare equal.
        const bool sameElement = sameQuestion;
        const Canvas* previousRoot = root;
        std::swap(chain, previous);
        of = &rect;
        ofLocal = local;
        hierarchy = tree;
        Follow(rect);
        same = sameElement && root == previousRoot &&
               std::equal(chain.begin(), chain.end(), previous.begin(), previous.end(),
                          [](const Link& a, const Link& b) {
                              return a.rect == b.rect && a.transform == b.transform;
                          });
        if (same) {
            std::swap(chain, previous);
        }
    }
    const CanvasInputs now = InputsOf(root);
    same = same && now == canvas &&
           std::all_of(chain.begin(), chain.end(), [](const Link& link) { return link.Unchanged(); });
    if (!same) {
        canvas = now;
        for (Link& link : chain) {
            link.Take();
        }
        answer = local ? rect.LocalRect() : rect.ScreenRect();
    }
    return answer;
}

}  // namespace engine
