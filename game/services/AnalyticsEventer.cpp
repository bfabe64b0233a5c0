/*
 * Turns an event name and its text pairs into a Tolvar event and hands it to the world's Analytics
 * instance, then builds a readable copy for the debug log if wanted.
 */
#include "game/services/AnalyticsEventer.h"

#include <string>

#include "game/services/AnalitycsEvent.h"
#include "game/services/Analytics.h"

void AnalyticsEventer::AddLog(std::string_view eventName,
                              const std::vector<AnalyticsEventer_Parameter>& parameters) {
    Tolvar::Analytics* analytics = Tolvar::Analytics::Instance();
    if (!analytics) {
        return;
    }
    Tolvar::AnalitycsEvent event{std::string(eventName)};
    for (const AnalyticsEventer_Parameter& parameter : parameters) {
        event.AddParameter({parameter.parameterName, parameter.parameterValue});
    }
    analytics->AddLog(event);

    // DebugLog tests the same flag; testing it here as well saves building the string when logging
    // is off.
    if (analytics->isDebug) {
        std::string text = "EventName = " + std::string(eventName);
        for (const AnalyticsEventer_Parameter& parameter : parameters) {
            text += '\n' + parameter.ToString();
        }
        analytics->DebugLog(text);
    }
}
