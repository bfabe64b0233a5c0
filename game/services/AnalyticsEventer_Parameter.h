#pragma once

#include <string>

#include "engine/content/Schema.h"

// A parameter of a game event; the value is the text the event carries.
class AnalyticsEventer_Parameter {
public:
    static void Describe(engine::Schema<AnalyticsEventer_Parameter>& s);

    AnalyticsEventer_Parameter() = default;
    AnalyticsEventer_Parameter(std::string name, std::string value);

    // "Name = <name>    ,    Value = <value>", as the debug log shows it.
    std::string ToString() const;

    std::string parameterName;
    std::string parameterValue;
};
