/*
 * Plays vibration cues on an SDL haptic device and keeps a record of them. One-shot and pattern
 * calls both become a cue and pass through Record, which writes the trace, rumbles the device and
 * stores the cue in a bounded history. Without a device or a running world the matching step is
 * skipped and the cue is still recorded.
 */
#include "engine/platform/Haptics.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <numeric>

#include "engine/core/World.h"
#include "engine/platform/TraceLog.h"

namespace engine {

namespace {

constexpr float kMaxAmplitude = 255.0f;

}  // namespace

std::unique_ptr<Haptics> Haptics::OpenDevice() {
    auto haptics = std::make_unique<Haptics>();
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        return haptics;
    }
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* candidate = SDL_HapticOpen(i);
        if (!candidate) {
            continue;
        }
        // A device that opens may still be unable to rumble; it is closed again and the search
        // goes on.
        if (SDL_HapticRumbleSupported(candidate) == SDL_TRUE && SDL_HapticRumbleInit(candidate) == 0) {
            haptics->device = candidate;
            break;
        }
        SDL_HapticClose(candidate);
    }
    if (!haptics->device) {
        // SDL counts subsystem starts, so the one made above is given back here, or in the
        // destructor when a device was kept.
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    return haptics;
}

Haptics::~Haptics() {
    if (device) {
        SDL_HapticClose(device);
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
}

void Haptics::Vibrate(int milliseconds, int amplitude) {
    Record({{milliseconds}, {amplitude}});
}

void Haptics::VibratePattern(std::span<const int> timings, std::span<const int> amplitudes) {
    const size_t n = std::min(timings.size(), amplitudes.size());
    Record({std::vector<int>(timings.begin(), timings.begin() + static_cast<std::ptrdiff_t>(n)),
            std::vector<int>(amplitudes.begin(), amplitudes.begin() + static_cast<std::ptrdiff_t>(n))});
}

const Haptics::Cue& Haptics::LastCue() const {
    // Static, because the caller gets a reference that must outlive this call.
    static const Cue none;
    return cues.empty() ? none : cues.back();
}

void Haptics::Record(Cue cue) {
    if (World* world = World::Current()) {
        if (TraceLog* trace = world->services.Get<TraceLog>()) {
            trace->Emit(world->time.time, "haptic",
                        {{"timings", cue.timings}, {"amplitudes", cue.amplitudes}});
        }
    }
    // Rumble reads the cue, so it has to run before the cue is moved into the history.
    Rumble(cue);
    cues.push_back(std::move(cue));
    ++played;
    if (cues.size() > kHistory) {
        cues.pop_front();
    }
}

void Haptics::Rumble(const Cue& cue) {
    if (!device || cue.timings.empty()) {
        return;
    }
    // A rumble cannot shape a waveform: a pattern plays as one rumble over its whole length at
    // its strongest amplitude.
    const int length = std::accumulate(cue.timings.begin(), cue.timings.end(), 0);
    // Both lists have the same length, so timings that are not empty mean there is a peak to find.
    // Timings 100, 50, 200 with amplitudes 0, 128, 255 play as 350 ms at strength 1.0.
    const int peak = *std::max_element(cue.amplitudes.begin(), cue.amplitudes.end());
    if (length <= 0 || peak <= 0) {
        return;
    }
    SDL_HapticRumblePlay(device, std::min(1.0f, static_cast<float>(peak) / kMaxAmplitude),
                         static_cast<Uint32>(length));
}

}  // namespace engine
