#pragma once

#include <limits>

// Sums of stored numbers: a hand-edited store can hold values at the top of their type, and a
// signed overflow is undefined. These stop at the type's limits instead.
inline int SaturatingAdd(int a, int b) {
    if (b > 0 && a > std::numeric_limits<int>::max() - b) {
        return std::numeric_limits<int>::max();
    }
    if (b < 0 && a < std::numeric_limits<int>::min() - b) {
        return std::numeric_limits<int>::min();
    }
    return a + b;
}

inline bool AddWouldOverflow(int a, int b) {
    return SaturatingAdd(a, b) != static_cast<long long>(a) + b;
}
