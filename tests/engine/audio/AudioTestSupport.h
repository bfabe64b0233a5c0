#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/content/Asset.h"
#include "engine/core/World.h"

namespace audiotest {

// A silent clip of exactly `seconds` (at 1 kHz, so tenths and hundredths are whole samples).
inline engine::Asset<engine::AudioClip> Clip(const std::string& name, double seconds) {
    const std::vector<int16_t> samples(static_cast<size_t>(seconds * 1000.0 + 0.5), 0);
    return engine::Asset<engine::AudioClip>(name, engine::AudioClip::FromSamples(name, 1000, samples));
}

// Installs the silent back end as the world's AudioBackend, as the headless game does.
inline engine::SilentAudioBackend* InstallSilent(engine::World& world) {
    auto backend = std::make_unique<engine::SilentAudioBackend>();
    engine::SilentAudioBackend* raw = backend.get();
    world.services.Set<engine::AudioBackend>(std::move(backend));
    return raw;
}

}  // namespace audiotest
