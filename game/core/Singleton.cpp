/*
 * Demangles a type's name and writes each "::" as a dot, so Game::Shop gives Game.Shop.
 */
#include "game/core/Singleton.h"

std::string SingletonTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates with malloc, so the buffer must go to free, not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    const std::string raw = status == 0 && demangled ? demangled.get() : type.name();
    std::string name;
    name.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == ':' && i + 1 < raw.size() && raw[i + 1] == ':') {
            name += '.';
            ++i;
        } else {
            name += raw[i];
        }
    }
    return name;
}
