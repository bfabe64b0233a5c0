#pragma once

#include <string>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "game/services/AnalyticsEventer_Parameter.h"

// Sends the event set on its object, for wiring to a UI button.
class Analytics_OnClickSendEvent : public engine::Component {
public:
    static void Describe(engine::Schema<Analytics_OnClickSendEvent>& s);

    std::string eventName;
    std::vector<AnalyticsEventer_Parameter> parameters;

    void OnClick();
    void LogEvent();
};
