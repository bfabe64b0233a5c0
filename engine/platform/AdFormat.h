#pragma once

#include <array>
#include <string_view>

namespace engine {

enum class AdFormat { BANNER, INTERSTITIAL, REWARDED };

inline std::string_view AdFormatName(AdFormat format) {
    static constexpr std::array<std::string_view, 3> names{"banner", "interstitial", "rewarded"};
    return names[static_cast<size_t>(format)];
}

// Whether loads fill: as the network's settings draw it, always, or never ("No fill").
enum class AdFillMode { NETWORK, ALWAYS, NEVER };

}  // namespace engine
