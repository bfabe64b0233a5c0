/*
 * Gathers a request in which a test device is listed once, in the order first added, and a
 * repeated extra key keeps its latest value.
 */
#include "engine/platform/AdRequestBuilder.h"

#include <algorithm>

namespace engine {

AdRequestBuilder& AdRequestBuilder::AddTestDevice(std::string deviceId) {
    if (std::find(request.testDevices.begin(), request.testDevices.end(), deviceId) ==
        request.testDevices.end()) {
        request.testDevices.push_back(std::move(deviceId));
    }
    return *this;
}

AdRequestBuilder& AdRequestBuilder::AddExtra(std::string key, std::string value) {
    request.extras[std::move(key)] = std::move(value);
    return *this;
}

}  // namespace engine
