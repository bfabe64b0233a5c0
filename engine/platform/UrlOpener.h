#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Hands an address to the platform (the browser or the store app) the way a phone's "open URL"
// does. Every request is recorded here and written to the running world's trace ("openUrl");
// the system opener then passes it to SDL_OpenURL, which starts the desktop's handler directly,
// never through a shell. The recording-only opener serves headless runs and tests.
class UrlOpener {
public:
    // Recording only.
    UrlOpener() = default;
    static std::unique_ptr<UrlOpener> System();

    // False for an address the platform must not get (empty, no scheme, control characters) or
    // one it refused; such requests are not recorded.
    bool Open(std::string_view address);

    bool IsSystem() const { return system; }
    // Stands between the opener and the platform: handed the call that passes the address on
    // (true when the platform took it), returns the answer to go by. A recorded run notes the
    // platform's answers; a replay gives the recorded ones and never calls.
    using Gate = std::function<bool(const std::function<bool()>& handOn)>;
    void SetGate(Gate platformGate) { gate = std::move(platformGate); }
    // Every address handed on, oldest first.
    const std::vector<std::string>& Opened() const { return opened; }

    // A scheme ("https:", "market:") then no spaces or control characters.
    static bool IsWellFormed(std::string_view address);

private:
    bool system = false;
    Gate gate;
    std::vector<std::string> opened;
};

}  // namespace engine
