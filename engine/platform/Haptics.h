#pragma once

#include <cstddef>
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

    bool HasDevice() const { return device != nullptr; }
    size_t CueCount() const { return cues.size(); }
    // Every cue so far, oldest first.
    const std::vector<Cue>& Cues() const { return cues; }
    // The latest cue; empty lists before the first.
    const Cue& LastCue() const;

private:
    void Record(Cue cue);
    void Rumble(const Cue& cue);

    _SDL_Haptic* device = nullptr;
    std::vector<Cue> cues;
};

}  // namespace engine
