#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

// One ad request as the network receives it: the devices that must only get test ads and the
// extra key/value pairs (content rating and the like).
struct AdRequest {
    std::vector<std::string> testDevices;
    std::map<std::string, std::string> extras;
};

}  // namespace engine
