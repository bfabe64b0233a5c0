#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <type_traits>

namespace engine {

// Names of an enumeration's values for content files, in value order (names[i] is value i):
//   template <> struct engine::EnumNames<EnPlayingSide> {
//       static constexpr std::array<std::string_view, 2> names{"PLAYER", "ENEMY"};
//   };
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::names.size();
};

template <NamedEnum E>
std::string_view EnumToName(E value) {
    const auto index = static_cast<size_t>(value);
    return index < EnumNames<E>::names.size() ? EnumNames<E>::names[index] : std::string_view();
}

template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
    for (size_t i = 0; i < EnumNames<E>::names.size(); ++i) {
        if (EnumNames<E>::names[i] == name) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

}  // namespace engine
