#pragma once

#include <string_view>
#include <vector>

#include "game/services/AnalyticsEventer_Parameter.h"

// The one road for gameplay code to report an event. Every parameter is sent as text.
class AnalyticsEventer {
public:
    AnalyticsEventer() = delete;

    // Sends the event through the running scene's Analytics component, whether or not its
    // initialisation has finished; dropped when the scene has none. With the component's isDebug
    // on, the event is also logged: "EventName = <name>", then one line per parameter.
    static void AddLog(std::string_view eventName,
                       const std::vector<AnalyticsEventer_Parameter>& parameters = {});
};
