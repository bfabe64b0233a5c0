#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct _SDL_Haptic;

namespace engine {

// Our stand-in for a phone's vibration plug-in: a one-shot vibration (milliseconds, amplitude
// 1..255) and a pattern (timings in milliseconds with their amplitudes, played once). Cues rumble
// an SDL haptic device when one exists; every cue is also recorded here and written to the
// running world's trace ("haptic"), so tests and traces see it without a device.
class Haptics {
public:
    struct Cue {
        std::vector<int> timings;     // milliseconds; one entry for a one-shot vibration
        std::vector<int> amplitudes;  // 0..255, one per timing
    };

    // Recording only, no device.
    Haptics() = default;
    // Opens the first SDL haptic device that can rumble; recording only when there is none.
    static std::unique_ptr<Haptics> OpenDevice();
    ~Haptics();
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    void Vibrate(int milliseconds, int amplitude);
    // Timings and amplitudes pair up; the longer list is cut to the shorter.
    void VibratePattern(std::span<const int> timings, std::span<const int> amplitudes);

    // How many recent cues are kept: a long session buzzes for ever, the history must not grow with it.
    static constexpr size_t kHistory = 256;

    bool HasDevice() const { return device != nullptr; }
    // Every cue played so far, also those dropped from the history.
    size_t CueCount() const { return played; }
    // The latest cues (at most kHistory), oldest first.
    const std::deque<Cue>& Cues() const { return cues; }
    // The latest cue; empty lists before the first.
    const Cue& LastCue() const;

private:
    void Record(Cue cue);
    void Rumble(const Cue& cue);

    _SDL_Haptic* device = nullptr;
    std::deque<Cue> cues;
    size_t played = 0;
};

}  // namespace engine
