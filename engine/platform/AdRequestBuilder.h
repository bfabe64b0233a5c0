#pragma once

#include <string>

#include "engine/platform/AdRequest.h"

namespace engine {

// Builds an AdRequest step by step; each call returns the builder so calls chain.
class AdRequestBuilder {
public:
    AdRequestBuilder& AddTestDevice(std::string deviceId);
    AdRequestBuilder& AddExtra(std::string key, std::string value);
    AdRequest Build() const { return request; }

private:
    AdRequest request;
};

}  // namespace engine
