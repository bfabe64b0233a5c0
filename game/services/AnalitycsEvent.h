#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsParameter.h"
#include "game/services/AnalitycsParameter.h"

namespace Tolvar {

// One analytics event ready for the backend: a name and its parameters, in order.
class AnalitycsEvent {
public:
    explicit AnalitycsEvent(std::string name);
    AnalitycsEvent(std::string name, std::vector<engine::AnalyticsParameter> parameters);

    // Converts authored parameters by their type: Long to a 64-bit integer, Double to a double,
    // String as it is. Numbers may have surrounding spaces and a sign. A Long or Double whose text
    // is not such a number is an authoring error: it is logged and no event is built, so a broken
    // event never reaches the backend with a parameter silently missing.
    static std::optional<AnalitycsEvent> FromParameters(std::string name,
                                                        const std::vector<AnalitycsParameter>& parameters);

    void AddParameter(engine::AnalyticsParameter parameter);
    void AddParameter(const std::vector<engine::AnalyticsParameter>& more);
    const std::vector<engine::AnalyticsParameter>& GetParameters() const { return parameters; }

    std::string eventName;
    std::vector<engine::AnalyticsParameter> parameters;
};

}  // namespace Tolvar
