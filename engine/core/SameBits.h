#pragma once

#include <cstring>

namespace engine {

// Bit for bit: the same inputs give the same results, which == does not promise (-0 equals +0,
// NaN equals nothing). Caches that must answer exactly as a fresh computation key on this.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace engine
