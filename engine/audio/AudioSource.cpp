/*
 * Keeps a sound's timing as start times and lengths on the world's unscaled clock, and passes
 * starts, stops, pauses and volumes to a back end when there is one. Play and PlayOneShot fill in
 * voices, Update drops those whose length has run out, and Stop clears them all. While paused,
 * pausedAt stands in for the current time, so positions stand still until UnPause moves the start
 * times on.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace engine {

namespace {

// The same tolerance the world uses for its timers, so a clip and a timer of its length end in
// the same frame.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

void AudioSource::Describe(Schema<AudioSource>& s) {
    s.Field("clip", &AudioSource::clip);
    s.Field("loop", &AudioSource::loop);
    s.Field("mute", &AudioSource::mute);
    s.Field("volume", &AudioSource::volume, FieldRange::Unit());
    s.Field("playOnAwake", &AudioSource::playOnAwake);
}

AudioBackend* AudioSource::Backend() const {
    return GetWorld().services.Get<AudioBackend>();
}

double AudioSource::Now() const {
    return GetWorld().time.unscaledTime;
}

// The product is clamped, so a scale above 1 can lift a quiet source but never past full: 0.5 × 3
// gives 1.
float AudioSource::EffectiveVolume(float scale) const {
    return mute ? 0.0f : std::clamp(volume * scale, 0.0f, 1.0f);
}

void AudioSource::SetMute(bool value) {
    mute = value;
    if (AudioBackend* backend = Backend()) {
        backend->SetVolume(main.id, EffectiveVolume(1.0f));
        for (const Voice& shot : oneShots) {
            backend->SetVolume(shot.id, EffectiveVolume(shot.scale));
        }
    }
}

void AudioSource::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
    // Setting mute to its present value pushes the new volume to the main voice and each one-shot.
    SetMute(mute);
}

void AudioSource::Release(Voice& voice) {
    if (voice.id != 0) {
        if (AudioBackend* backend = Backend()) {
            backend->Stop(voice.id);
        }
    }
    // A blank voice has id 0 and length 0, which ReleaseEnded takes as the mark for removal.
    voice = {};
}

void AudioSource::Play() {
    // Comes before the clip check, so playing with no clip set still ends the former sound;
    // one-shots are not touched.
    Release(main);
    started = false;
    paused = false;
    if (!clip) {
        return;
    }
    AudioBackend* backend = Backend();
    main.length = backend ? backend->ClipLength(clip.Shared()) : clip->Length();
    main.startedAt = Now();
    main.id = backend ? backend->Play(clip.Shared(), loop, EffectiveVolume(1.0f)) : 0;
    started = true;
}

void AudioSource::Stop() {
    Release(main);
    started = false;
    paused = false;
    for (Voice& shot : oneShots) {
        Release(shot);
    }
    oneShots.clear();
}

void AudioSource::Pause() {
    if (paused) {
        return;
    }
    paused = true;
    pausedAt = Now();
    if (AudioBackend* backend = Backend()) {
        backend->SetPaused(main.id, true);
        for (const Voice& shot : oneShots) {
            backend->SetPaused(shot.id, true);
        }
    }
}

void AudioSource::UnPause() {
    if (!paused) {
        return;
    }
    paused = false;
    const double held = Now() - pausedAt;
    // Started at 2, paused at 5 and resumed at 9: held is 4, the start moves to 6, and Time goes
    // on from 3.
    main.startedAt += held;
    for (Voice& shot : oneShots) {
        shot.startedAt += held;
    }
    if (AudioBackend* backend = Backend()) {
        backend->SetPaused(main.id, false);
        for (const Voice& shot : oneShots) {
            backend->SetPaused(shot.id, false);
        }
    }
}

void AudioSource::PlayOneShot(const Asset<AudioClip>& other, float volumeScale) {
    if (!other) {
        return;
    }
    AudioBackend* backend = Backend();
    Voice shot;
    shot.scale = volumeScale;
    shot.length = backend ? backend->ClipLength(other.Shared()) : other->Length();
    // Started during a pause, the shot takes the moment of pausing as its start, so UnPause's
    // shift lands on the moment of resuming: paused at 10, resumed at 15, start 10 + 5.
    shot.startedAt = paused ? pausedAt : Now();
    shot.id = backend ? backend->Play(other.Shared(), false, EffectiveVolume(volumeScale)) : 0;
    if (backend && paused) {
        backend->SetPaused(shot.id, true);
    }
    oneShots.push_back(shot);
}

double AudioSource::Time() const {
    if (!started) {
        return 0.0;
    }
    const double elapsed = (paused ? pausedAt : Now()) - main.startedAt;
    if (loop && main.length > 0.0) {
        // 7.5 seconds into a 3 second loop is 1.5; a zero length skips this, since fmod by zero is
        // not a number.
        return std::fmod(elapsed, main.length);
    }
    return std::min(elapsed, main.length);
}

bool AudioSource::Ended(const Voice& voice) const {
    return (paused ? pausedAt : Now()) + kTimeEpsilon >= voice.startedAt + voice.length;
}

bool AudioSource::IsPlaying() const {
    return started && !paused && (loop || !Ended(main));
}

size_t AudioSource::OneShotsPlaying() const {
    return static_cast<size_t>(
        std::count_if(oneShots.begin(), oneShots.end(), [&](const Voice& v) { return !Ended(v); }));
}

void AudioSource::ReleaseEnded() {
    if (started && !loop && Ended(main)) {
        Release(main);
        started = false;
    }
    for (Voice& shot : oneShots) {
        if (Ended(shot)) {
            Release(shot);
        }
    }
    std::erase_if(oneShots, [](const Voice& v) { return v.id == 0 && v.length == 0.0; });
}

void AudioSource::Awake() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::Update() {
    ReleaseEnded();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
