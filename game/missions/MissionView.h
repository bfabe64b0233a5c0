#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace MissionSystem {

class Mission;

// One row of the mission list: the mission it shows and what a tap on it does.
class MissionView : public engine::Component {
public:
    std::shared_ptr<Mission> data;
    std::function<void()> tapFunc;

    virtual void UpdateView() = 0;
    virtual void Show() = 0;
    // Runs `func` once the row is out of sight.
    virtual void Hide(std::function<void()> func) = 0;
    virtual MissionView& SetIcon(const std::string& sprite);
    virtual MissionView& SetName(const std::string& name);
    virtual MissionView& SetRewards(const std::string& sprite);

    void Tap();
    MissionView& SetData(std::shared_ptr<Mission> mission);
    MissionView& SetTapEvent(std::function<void()> func);
    // Refreshes on every raise of `event` from now on (for as long as this row exists), and now.
    MissionView& SetUpdateEvent(engine::Event<>& event);
};

}  // namespace MissionSystem
