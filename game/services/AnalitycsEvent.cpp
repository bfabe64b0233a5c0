/*
 * Builds analytics events from typed parameters or from authored text. FromParameters passes each
 * authored parameter to Convert, which uses ParseNumber for the numeric types, and gives up on the
 * whole event at the first one that fails. The constructors and AddParameter take values that
 * already have their type, so they check nothing.
 */
#include "game/services/AnalitycsEvent.h"

#include <spdlog/spdlog.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/content/EnumNames.h"

namespace Tolvar {

namespace {

// Returns a view into the caller's text, which must outlive it. For "  42 " the first kept index
// is 2 and the last is 3, so the length is 3 - 2 + 1 = 2. Text of spaces alone gives an empty
// view.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The whole text (bar surrounding spaces and a leading '+') must be the number.
template <class N>
std::optional<N> ParseNumber(std::string_view text) {
    text = Trim(text);
    // from_chars accepts a leading '-' but not '+', so one plus is removed: "+7" is read as "7".
    // Looking at the second character keeps "+-5" from turning into a valid -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    N value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Comparing stop with end rejects trailing characters: "3.5" read as an integer stops at the
    // dot and fails. Numbers out of range are caught by the error code.
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    // from_chars reads "inf" and "nan" as doubles without an error, so they need a check of their
    // own.
    if constexpr (std::is_floating_point_v<N>) {
        if (!std::isfinite(value)) {  // the backend carries finite numbers only
            return std::nullopt;
        }
    }
    return value;
}

std::optional<engine::AnalyticsParameter::Value> Convert(const AnalitycsParameter& parameter) {
    switch (parameter.valueType) {
        case ParameterValueType::Long:
            if (const auto number = ParseNumber<int64_t>(parameter.value)) {
                return *number;
            }
            return std::nullopt;
        case ParameterValueType::Double:
            if (const auto number = ParseNumber<double>(parameter.value)) {
                return *number;
            }
            return std::nullopt;
        case ParameterValueType::String:
            break;
    }
    // String parameters arrive here and keep their text untouched, surrounding spaces included.
    return parameter.value;
}

}  // namespace

AnalitycsEvent::AnalitycsEvent(std::string name) : eventName(std::move(name)) {}

AnalitycsEvent::AnalitycsEvent(std::string name, std::vector<engine::AnalyticsParameter> list)
    : eventName(std::move(name)), parameters(std::move(list)) {}

std::optional<AnalitycsEvent> AnalitycsEvent::FromParameters(std::string name,
                                                             const std::vector<AnalitycsParameter>& list) {
    AnalitycsEvent event(std::move(name));
    event.parameters.reserve(list.size());
    for (const AnalitycsParameter& parameter : list) {
        auto value = Convert(parameter);
        if (!value) {
            spdlog::error(
                "Analytics event \"{}\" not sent: parameter \"{}\" is {} but \"{}\" is not such a number",
                event.eventName, parameter.name, engine::EnumToName(parameter.valueType), parameter.value);
            return std::nullopt;
        }
        event.parameters.emplace_back(parameter.name, std::move(*value));
    }
    return event;
}

void AnalitycsEvent::AddParameter(engine::AnalyticsParameter parameter) {
    parameters.push_back(std::move(parameter));
}

void AnalitycsEvent::AddParameter(const std::vector<engine::AnalyticsParameter>& more) {
    parameters.insert(parameters.end(), more.begin(), more.end());
}

}  // namespace Tolvar
