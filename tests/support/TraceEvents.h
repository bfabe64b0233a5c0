#pragma once

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

// The events of one kind in a captured trace (JSON lines), in order.
inline std::vector<nlohmann::json> TraceEvents(const std::string& traceText, const std::string& event) {
    std::vector<nlohmann::json> found;
    std::istringstream lines(traceText);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_object() && entry.value("event", "") == event) {
            found.push_back(entry);
        }
    }
    return found;
}
