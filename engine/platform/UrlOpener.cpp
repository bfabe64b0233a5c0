/*
 * Checks an address's shape, passes it through an optional gate to SDL, then records it in
 * `opened` and the trace. Without the `system` flag SDL is skipped, yet the address is still
 * recorded.
 */
#include "engine/platform/UrlOpener.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <cctype>

#include "engine/core/World.h"
#include "engine/platform/TraceLog.h"

namespace engine {

std::unique_ptr<UrlOpener> UrlOpener::System() {
    auto opener = std::make_unique<UrlOpener>();
    opener->system = true;
    return opener;
}

bool UrlOpener::IsWellFormed(std::string_view address) {
    const size_t colon = address.find(':');
    // Something must stand on both sides of the first colon: "http:" has it at 4 with size 5, so
    // it fails.
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == address.size()) {
        return false;
    }
    if (!std::isalpha(static_cast<unsigned char>(address[0]))) {
        return false;
    }
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    for (const char ch : address) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // The unsigned cast keeps UTF-8 bytes after the scheme from comparing as negative and
        // being refused here.
        if (c <= 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

bool UrlOpener::Open(std::string_view address) {
    if (!IsWellFormed(address)) {
        spdlog::warn("not opening a malformed address '{}'", address);
        return false;
    }
    const std::string url(address);
    // Captures locals by reference, so the gate must not keep it beyond this call.
    const auto handOn = [&] {
        if (system && SDL_OpenURL(url.c_str()) != 0) {
            spdlog::warn("could not open {}: {}", url, SDL_GetError());
            return false;
        }
        return true;
    };
    if (!(gate ? gate(handOn) : handOn())) {
        return false;
    }
    opened.push_back(url);
    // Without a current world or a trace, the open still counts as successful.
    if (World* world = World::Current()) {
        if (TraceLog* trace = world->services.Get<TraceLog>()) {
            trace->Emit(world->time.time, "openUrl", {{"url", url}});
        }
    }
    return true;
}

}  // namespace engine
