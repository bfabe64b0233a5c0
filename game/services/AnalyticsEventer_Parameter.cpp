/*
 * Registers a name and text pair with the schema and formats it for the debug log.
 */
#include "game/services/AnalyticsEventer_Parameter.h"

#include <utility>

void AnalyticsEventer_Parameter::Describe(engine::Schema<AnalyticsEventer_Parameter>& s) {
    s.Field("parameterName", &AnalyticsEventer_Parameter::parameterName);
    s.Field("parameterValue", &AnalyticsEventer_Parameter::parameterValue);
}

AnalyticsEventer_Parameter::AnalyticsEventer_Parameter(std::string name, std::string value)
    : parameterName(std::move(name)), parameterValue(std::move(value)) {}

// Neither part is escaped, so a line break inside a value also breaks the log line.
std::string AnalyticsEventer_Parameter::ToString() const {
    return "Name = " + parameterName + "    ,    Value = " + parameterValue;
}
