/*
 * Folds the settings of the enabled groups on an object and its ancestors into one value per
 * query, giving full alpha or true when there are none.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace engine {

void CanvasGroup::Describe(Schema<CanvasGroup>& s) {
    s.Field("alpha", &CanvasGroup::alpha, FieldRange::Unit());
    s.Field("interactable", &CanvasGroup::interactable);
    s.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

namespace {

// Visits the object's own groups first, then each parent's up to the root. Only the group's own
// enabled flag is tested.
template <class F>
void ForEachGroup(const GameObject& object, F&& visit) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (g->IsEnabled()) {
                visit(*g);
            }
        }
    }
}

}  // namespace

float CanvasGroup::AlphaAt(const GameObject& object) {
    float a = 1.0f;
    // Clamping each factor stops one group from brightening another: 0.5 under 3 stays 0.5, and
    // 0.5 under 0.5 gives 0.25.
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= std::clamp(g.alpha, 0.0f, 1.0f); });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    bool result = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { result = result && g.interactable; });
    return result;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
    bool result = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { result = result && g.blocksRaycasts; });
    return result;
}

}  // namespace engine
