#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace engine {

// One named value of an analytics event. The backend keeps the kind of the value, so an integer
// stays an integer in the report and a double stays a double.
struct AnalyticsParameter {
    using Value = std::variant<std::string, int64_t, double>;

    AnalyticsParameter() = default;
    // Integers pick int64_t, floating-point values double, text std::string.
    AnalyticsParameter(std::string parameterName, Value parameterValue)
        : name(std::move(parameterName)), value(std::move(parameterValue)) {}

    bool operator==(const AnalyticsParameter&) const = default;

    std::string name;
    Value value;
};

}  // namespace engine
