/*
 * Sends the event configured on the component through AnalyticsEventer, whether LogEvent is called
 * directly or by way of OnClick.
 */
#include "game/services/Analytics_OnClickSendEvent.h"

#include "game/services/AnalyticsEventer.h"

void Analytics_OnClickSendEvent::Describe(engine::Schema<Analytics_OnClickSendEvent>& s) {
    s.Field("eventName", &Analytics_OnClickSendEvent::eventName);
    s.Field("parameters", &Analytics_OnClickSendEvent::parameters);
}

void Analytics_OnClickSendEvent::OnClick() {
    LogEvent();
}

void Analytics_OnClickSendEvent::LogEvent() {
    AnalyticsEventer::AddLog(eventName, parameters);
}
