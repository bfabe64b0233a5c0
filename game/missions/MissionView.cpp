/*
 * Holds what mission rows have in common: the mission, the tap action and the refresh on an event,
 * set through calls that return the row so they can be chained. The icon, name and reward setters
 * ignore their argument here; a derived row overrides those it can show.
 */
#include "game/missions/MissionView.h"

#include "engine/core/Handle.h"
#include "game/missions/Mission.h"

namespace MissionSystem {

MissionView& MissionView::SetIcon(const std::string&) {
    return *this;
}

MissionView& MissionView::SetName(const std::string&) {
    return *this;
}

MissionView& MissionView::SetRewards(const std::string&) {
    return *this;
}

void MissionView::Tap() {
    if (tapFunc) {
        tapFunc();
    }
}

MissionView& MissionView::SetData(std::shared_ptr<Mission> mission) {
    data = std::move(mission);
    return *this;
}

MissionView& MissionView::SetTapEvent(std::function<void()> func) {
    tapFunc = std::move(func);
    return *this;
}

MissionView& MissionView::SetUpdateEvent(engine::Event<>& event) {
    // The missions outlive a reloaded scene's rows.
    event.Subscribe([self = engine::Handle<MissionView>(this)] {
        if (MissionView* view = self.Get()) {
            view->UpdateView();
        }
    });
    // Draws the row at once, so its data must be set before this call.
    UpdateView();
    return *this;
}

}  // namespace MissionSystem
