#pragma once

#include "engine/core/Component.h"

namespace MissionSystem {

// One point of the strip of claimed missions.
class MissionProgressView : public engine::Component {
public:
    virtual void Init(int index) = 0;
    virtual void SetComplete(bool state) = 0;
};

}  // namespace MissionSystem
