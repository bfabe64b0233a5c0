/*
 * Turns the primary pointer's state into down, drag, up and click calls on UI components, and
 * passes typed text and editing keys to the focused field. Each frame `BeforeUpdate` runs press,
 * move and release in that order. A press casts a ray through the graphics, finds its targets by
 * walking up from the hit object, and keeps them in handles until the release clears them. Rays
 * and button lookups use caches rebuilt when the world's hierarchy counter moves. Focus is kept
 * apart from the gesture and outlives it.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

UiSystem::UiSystem(World& world) : world(world) {}

UiSystem::~UiSystem() {
    // The services own this object while the world was handed a plain pointer to it in `Install`,
    // so it must be unregistered before it goes.
    world.RemoveSystem(this);
}

UiSystem* UiSystem::Install(World& world) {
    if (UiSystem* existing = Of(world)) {
        return existing;
    }
    UiSystem* ui = world.services.Set(std::make_unique<UiSystem>(world));
    world.AddSystem(ui);
    return ui;
}

UiSystem* UiSystem::Of(const World& world) {
    return world.services.Get<UiSystem>();
}

namespace {

struct Hit {
    Graphic* graphic;
    int sortOrder;
    size_t order;
};

// Walks parents before children, and `order` runs on across roots, so a graphic later in the
// hierarchy has the higher number. Rejected graphics are counted too; only the comparison between
// hits matters.
void Collect(const GameObject& object, const glm::vec2& pixel, size_t& order, std::vector<Hit>& hits,
             const std::optional<UiRect>& clip = std::nullopt) {
    if (!object.ActiveInHierarchy() || object.IsDestroying()) {
        return;
    }
    // Being outside the clip rejects this object's own graphics only. Its children are still
    // visited, under the clip that `ClipForChildren` gives them.
    const bool clippedOut = clip && !clip->Contains(pixel);
    object.ForEachComponent<Graphic>([&](Graphic& g) {
        ++order;
        if (clippedOut || !g.raycastTarget || !g.IsActiveAndEnabled()) {
            return;
        }
        const RectTransform* rect = g.Rect();
        const Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
        if (!rect || !canvas || !canvas->IsActiveAndEnabled()) {
            return;
        }
        if (rect->ScreenRect().Contains(pixel) && CanvasGroup::BlocksRaycastsAt(object)) {
            hits.push_back({&g, canvas->sortOrder, order});
        }
    });
    const std::optional<UiRect> childClip = ScrollRect::ClipForChildren(object, clip);
    for (const auto& child : object.Children()) {
        Collect(*child, pixel, order, hits, childClip);
    }
}

// Does not test whether anything is active. `Collect` does that for each ray, so true only means
// the root is worth walking.
bool HasGraphic(const GameObject& object) {
    bool found = false;
    object.ForEachComponent<Graphic>([&](Graphic&) { found = true; });
    if (found) {
        return true;
    }
    for (const auto& child : object.Children()) {
        if (HasGraphic(*child)) {
            return true;
        }
    }
    return false;
}

// The first component from `object` up through its ancestors answering interface I.
template <class I>
Component* FindHandler(const GameObject* object) {
    // A null object, as when a ray hit nothing, gives null. Disabled components are passed over
    // and the search goes on upward.
    for (const GameObject* o = object; o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled()) {
                return c.get();
            }
        }
    }
    return nullptr;
}

template <class I, class F>
void Send(const Handle<Component>& target, F&& call) {
    // A target found for one event need not answer the next (a press-only element gets no up).
    if (Component* c = target.Get(); c && c->IsActiveAndEnabled()) {
        if (auto* handler = dynamic_cast<I*>(c)) {
            call(*handler);
        }
    }
}

}  // namespace

std::vector<Graphic*> UiSystem::RaycastAll(const glm::vec2& pixel) const {
    std::vector<Hit> hits;
    size_t order = 0;
    const std::vector<bool>& withGraphics = RootsWithGraphics();
    for (size_t i = 0; i < world.Roots().size(); ++i) {
        // A subtree without graphics adds no hit and counts none in the order.
        if (withGraphics[i]) {
            Collect(*world.Roots()[i], pixel, order, hits);
        }
    }
    // Hits with (sortOrder, order) of (0, 1), (5, 2) and (0, 3) come out as orders 2, 3, 1.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.sortOrder != b.sortOrder ? a.sortOrder > b.sortOrder : a.order > b.order;
    });
    std::vector<Graphic*> out;
    out.reserve(hits.size());
    for (const Hit& h : hits) {
        out.push_back(h.graphic);
    }
    return out;
}

const std::vector<Button*>& UiSystem::Buttons() const {
    // An unset `buttonsFoundAt` differs from every count, so the first call always searches.
    // Callers get a reference to the cache itself, which a later call may refill.
    if (buttonsFoundAt != world.HierarchyChanges()) {
        buttons = world.FindObjectsOfType<Button>();
        buttonsFoundAt = world.HierarchyChanges();
    }
    return buttons;
}

const std::vector<bool>& UiSystem::RootsWithGraphics() const {
    const auto& roots = world.Roots();
    // `RaycastAll` reads the flags by root index, so they are also rebuilt when their number no
    // longer matches the roots.
    if (rootsWithGraphicsAt != world.HierarchyChanges() || rootsWithGraphics.size() != roots.size()) {
        rootsWithGraphics.assign(roots.size(), false);
        for (size_t i = 0; i < roots.size(); ++i) {
            rootsWithGraphics[i] = HasGraphic(*roots[i]);
        }
        rootsWithGraphicsAt = world.HierarchyChanges();
    }
    return rootsWithGraphics;
}

GameObject* UiSystem::Raycast(const glm::vec2& pixel) const {
    const auto hits = RaycastAll(pixel);
    return hits.empty() ? nullptr : &hits.front()->GetGameObject();
}

void UiSystem::OnTextInput(const std::string& utf8) {
    if (InputField* field = focused.Get()) {
        field->OnTextInput(utf8);
    }
}

void UiSystem::SetFocus(InputField* field) {
    InputField* previous = focused.Get();
    // The focus moves before the old field ends its edit, so whatever `EndEdit` runs already sees
    // the new one. Null just clears the focus.
    focused = field;
    if (previous && previous != field) {
        previous->EndEdit();
    }
}

void UiSystem::BeforeUpdate(World& w) {
    const Input& input = w.input;
    if (input.PointerDown()) {
        Press(input.PointerPosition());
    }
    if (pressing) {
        Move(input.PointerPosition());
    }
    // A pointer no longer held ends the press even without an up event. Down and up within one
    // frame still pass through all three steps.
    if (pressing && (input.PointerUp() || !input.PointerHeld())) {
        Release(input.PointerPosition());
    }
    if (InputField* field = focused.Get()) {
        if (input.GetKeyDown(KeyCode::BACKSPACE)) {
            field->Backspace();
        }
        if (input.GetKeyDown(KeyCode::RETURN)) {
            field->EndEdit();
        }
    }
}

void UiSystem::Press(const glm::vec2& position) {
    Reset();
    GameObject* hit = Raycast(position);
    if (InputField* field = focused.Get()) {
        // A press elsewhere ends the edit.
        if (FindHandler<IPointerClickHandler>(hit) != field) {
            field->EndEdit();
        }
    }
    pressing = true;
    data = PointerEventData{position, position, glm::vec2(0.0f), false};
    lastPosition = position;
    // The targets are fixed here for the whole gesture and may be three different components, such
    // as a button taking press and click inside a list that takes the drag.
    pressTarget = FindHandler<IPointerDownHandler>(hit);
    clickTarget = FindHandler<IPointerClickHandler>(hit);
    Component* dragger = FindHandler<IDragHandler>(hit);
    dragTarget = dragger ? dragger : FindHandler<IBeginDragHandler>(hit);
    clickEligible = true;
    Send<IPointerDownHandler>(pressTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void UiSystem::Move(const glm::vec2& position) {
    data.position = position;
    data.delta = position - lastPosition;
    // Distance is measured from the press point, so slow movement adds up. With a threshold of 10
    // and a press at (100, 100), a move to (104, 103) is 5 away and does nothing; the next, to
    // (106, 108), is 10 away and starts the drag, whose first delta is (2, 5).
    if (!data.dragging && dragTarget && glm::length(position - data.pressPosition) >= dragThreshold) {
        data.dragging = true;
        Send<IBeginDragHandler>(dragTarget, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        // The drag belongs to another element: the pressed one lets go without a click.
        if (pressTarget.Get() != dragTarget.Get()) {
            Send<IPointerUpHandler>(pressTarget, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            pressTarget = nullptr;
            clickEligible = false;
        }
    }
    if (data.dragging && data.delta != glm::vec2(0.0f)) {
        Send<IDragHandler>(dragTarget, [&](IDragHandler& h) { h.OnDrag(data); });
    }
    lastPosition = position;
}

void UiSystem::Release(const glm::vec2& position) {
    data.position = position;
    data.delta = glm::vec2(0.0f);
    Send<IPointerUpHandler>(pressTarget, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (clickEligible && clickTarget) {
        // The ray is cast again after the up event, so a click needs the pointer to be over the
        // same click handler as at the press.
        const Component* under = FindHandler<IPointerClickHandler>(Raycast(position));
        if (under == clickTarget.Get()) {
            Send<IPointerClickHandler>(clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        }
    }
    if (data.dragging) {
        Send<IEndDragHandler>(dragTarget, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    Reset();
}

// Leaves `focused` alone, since an edit goes on after the press that began it.
void UiSystem::Reset() {
    pressing = false;
    pressTarget = nullptr;
    clickTarget = nullptr;
    dragTarget = nullptr;
    clickEligible = false;
    data = PointerEventData{};
}

}  // namespace engine
