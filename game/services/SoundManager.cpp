/*
 * Turns sound keys into audio sources playing on the manager's own object. Static calls forward to
 * the instance; the Local methods resolve a key through GetClip, set up a source in ClipToSource
 * and start it. One-shots stay in soundEffects until a delayed call destroys them, loops in
 * musicEffects under their key until DeleteMusicLocal. Awake loads the two switches; a change is
 * saved and pushed to the tracked sources, where sound mutes and music pauses.
 */
#include "game/services/SoundManager.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/GameTrace.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"

void SoundManager::Atributes::Describe(engine::Schema<Atributes>& s) {
    s.Field("key", &Atributes::key);
    s.Field("clip", &Atributes::clip);
}

void SoundManager::SoundsGroup::Describe(engine::Schema<SoundsGroup>& s) {
    s.Field("key", &SoundsGroup::key);
    s.Field("clips", &SoundsGroup::clips);
}

void SoundManager::Describe(engine::Schema<SoundManager>& s) {
    s.Field("componentStorageTime", &SoundManager::componentStorageTime, engine::FieldRange::Seconds());
    s.Field("sounds", &SoundManager::sounds);
    s.Field("groups", &SoundManager::groups);
}

// ---------------------------------------------------------------- static operations

engine::AudioSource* SoundManager::Play(const std::string& key, std::function<void()> funcAfterFinish) {
    SoundManager* manager = Instance();
    return manager ? manager->PlayLocal(key, std::move(funcAfterFinish)) : nullptr;
}

engine::AudioSource* SoundManager::Play(const std::string& keyGroup, int index,
                                        std::function<void()> funcAfterFinish) {
    SoundManager* manager = Instance();
    return manager ? manager->PlayLocal(keyGroup, index, std::move(funcAfterFinish)) : nullptr;
}

engine::AudioSource* SoundManager::PlayRandom(const std::string& keyGroup) {
    SoundManager* manager = Instance();
    return manager ? manager->PlayRandomLocal(keyGroup) : nullptr;
}

engine::AudioSource* SoundManager::PlayLoop(const std::string& key) {
    SoundManager* manager = Instance();
    return manager ? manager->PlayLoopLocal(key) : nullptr;
}

engine::AudioSource* SoundManager::PlayLoopRandom(const std::string& keyGroup) {
    SoundManager* manager = Instance();
    return manager ? manager->PlayLoopRandomLocal(keyGroup) : nullptr;
}

engine::AudioSource* SoundManager::SwapMusic(const std::string& oldKey, const std::string& newKey,
                                             EnTypePlay typePlay) {
    SoundManager* manager = Instance();
    return manager ? manager->SwapMusicLocal(oldKey, newKey, typePlay) : nullptr;
}

void SoundManager::DeleteMusic(const std::string& key) {
    if (SoundManager* manager = Instance()) {
        manager->DeleteMusicLocal(key);
    }
}

int SoundManager::GetSizeSoundsGroup(const std::string& key) {
    const SoundManager* manager = Instance();
    return manager ? manager->GetGroupSize(key) : 0;
}

void SoundManager::ActivateSound(bool state) {
    if (SoundManager* manager = Instance()) {
        manager->ActivateSoundLocal(state);
    }
}

void SoundManager::ActivateMusic(bool state) {
    if (SoundManager* manager = Instance()) {
        manager->ActivateMusicLocal(state);
    }
}

bool SoundManager::GetStateSound() {
    const SoundManager* manager = Instance();
    return manager && manager->soundState;
}

bool SoundManager::GetStateMusic() {
    const SoundManager* manager = Instance();
    return manager && manager->musicState;
}

// ---------------------------------------------------------------- the scene's manager

void SoundManager::Awake() {
    // Both switches are stored as 1 or 0 and default to 1, so a new save starts with sound and
    // music on.
    soundState = SaveManager::GetKey(SaveKeys::kSound, 1) == 1;
    musicState = SaveManager::GetKey(SaveKeys::kMusic, 1) == 1;
}

engine::Asset<engine::AudioClip> SoundManager::GetClip(const std::string& key) const {
    for (const Atributes& sound : sounds) {
        if (sound.key == key) {
            // The first match ends the search even when its clip is empty, so a keyed clip
            // "touch1" hides member 1 of group "touch".
            return sound.clip;
        }
    }
    for (const SoundsGroup& group : groups) {
        for (size_t i = 0; i < group.clips.size(); ++i) {
            // Full keys of two groups can coincide: member 10 of "a" and member 0 of "a1" are both
            // "a10", and the group listed earlier wins.
            if (group.key + std::to_string(i) == key) {
                return group.clips[i];
            }
        }
    }
    return {};
}

int SoundManager::GetGroupSize(const std::string& keyGroup) const {
    for (const SoundsGroup& group : groups) {
        if (group.key == keyGroup) {
            return static_cast<int>(group.clips.size());
        }
    }
    return 0;
}

engine::AudioSource* SoundManager::ClipToSource(const std::string& key, bool isLoop) {
    engine::Asset<engine::AudioClip> clip = GetClip(key);
    // Checked before a source is obtained, so a missing clip leaves no idle component on the
    // object.
    if (!clip) {
        return nullptr;
    }
    engine::AudioSource* source = nullptr;
    while (!source && !poolEmptyAudioSources.empty()) {
        source = poolEmptyAudioSources.front().Get();
        poolEmptyAudioSources.pop();
    }
    if (!source) {
        source = GetGameObject().AddComponent<engine::AudioSource>();
    }
    source->SetClip(std::move(clip));
    source->SetLoop(isLoop);
    return source;
}

void SoundManager::SetSoundState(engine::AudioSource* source, bool state) {
    if (source) {
        // Muting does not stop the clip: switching sound back on midway lets the rest be heard,
        // and the timed clean-up in PlayLocal is unaffected.
        source->SetMute(!state);
    }
}

// Pausing keeps the position, so switching music on resumes a loop where it stopped. A source
// neither paused nor playing is started, and one already playing is left alone.
void SoundManager::SetMusicState(engine::AudioSource* source, bool state) {
    if (!source) {
        return;
    }
    if (!state) {
        source->Pause();
    } else if (source->IsPaused()) {
        source->UnPause();
    } else if (!source->IsPlaying()) {
        source->Play();
    }
}

void SoundManager::Invoke(std::function<void()> action, float seconds) {
    engine::Component::Invoke(seconds, std::move(action), true);
}

void SoundManager::WarnMissing(const std::string& key) {
    if (warnedKeys.insert(key).second) {
        spdlog::warn("SoundManager: no clip for the sound key '{}'", key);
    }
}

engine::AudioSource* SoundManager::PlayLocal(const std::string& key, std::function<void()> funcAfterFinish) {
    engine::AudioSource* source = ClipToSource(key, false);
    if (!source) {
        WarnMissing(key);
        if (funcAfterFinish) {
            // Delayed, not called here, so the caller has its null result before the callback
            // runs, the same order as for a sound that exists.
            Invoke(std::move(funcAfterFinish), kEndMargin);
        }
        return nullptr;
    }
    SetSoundState(source, soundState);
    soundEffects.emplace_back(source);
    source->Play();
    GameTrace("sound", {{"key", key}, {"muted", !soundState}});
    // The end is timed from the clip's length, not by watching the source: a 2 second clip is
    // cleaned up after 2.05 seconds, muted or not.
    const float length = static_cast<float>(source->Clip()->Length());
    // The delayed call keeps a handle because the source may be destroyed before the delay is
    // over; the check there then skips the second Destroy.
    const engine::Handle<engine::AudioSource> handle(source);
    Invoke(
        [this, handle, funcAfterFinish = std::move(funcAfterFinish)]() {
            if (funcAfterFinish) {
                funcAfterFinish();
            }
            // Removed by value, since other effects may have been added or removed during the wait
            // and a stored position would no longer fit.
            std::erase(soundEffects, handle);
            if (handle) {
                GetWorld().Destroy(handle.Get());
            }
        },
        length + kEndMargin);
    return source;
}

engine::AudioSource* SoundManager::PlayLocal(const std::string& keyGroup, int index,
                                             std::function<void()> funcAfterFinish) {
    // Group "touch" with index 2 becomes the key "touch2". An index past the end of the group
    // takes the missing-key path unless another entry has that key.
    return PlayLocal(keyGroup + std::to_string(index), std::move(funcAfterFinish));
}

std::string SoundManager::RandomMemberKey(const std::string& keyGroup) {
    // An empty or unknown group draws from an empty range, which gives member 0.
    return keyGroup + std::to_string(GetWorld().random.Range(0, GetGroupSize(keyGroup)));
}

engine::AudioSource* SoundManager::PlayRandomLocal(const std::string& keyGroup) {
    return PlayLocal(RandomMemberKey(keyGroup));
}

engine::AudioSource* SoundManager::PlayLoopLocal(const std::string& key) {
    // Ends a loop already held under this key; overwriting its map entry would leave the old
    // source playing with no way to reach it. This comes before the clip lookup, so the old loop
    // stops even when no clip is found.
    DeleteMusicLocal(key);
    engine::AudioSource* source = ClipToSource(key, true);
    if (!source) {
        WarnMissing(key);
        return nullptr;
    }
    // Started even with music off, so that the source is then paused and SetMusicState can resume
    // it with UnPause.
    source->Play();
    if (!musicState) {
        source->Pause();  // there, but silent until the music is switched on
    }
    musicEffects[key] = source;
    GameTrace("music", {{"key", key}, {"paused", !musicState}});
    return source;
}

engine::AudioSource* SoundManager::PlayLoopRandomLocal(const std::string& keyGroup) {
    return PlayLoopLocal(RandomMemberKey(keyGroup));
}

// newKey names a clip for SPECIFIC and a group for RANDOM, but oldKey must be the exact key the
// loop was stored under: a random loop from group "theme" is held as "theme1" or the like, so
// "theme" alone would not stop it.
engine::AudioSource* SoundManager::SwapMusicLocal(const std::string& oldKey, const std::string& newKey,
                                                  EnTypePlay typePlay) {
    DeleteMusicLocal(oldKey);
    return typePlay == EnTypePlay::SPECIFIC ? PlayLoopLocal(newKey) : PlayLoopRandomLocal(newKey);
}

void SoundManager::DeleteMusicLocal(const std::string& key) {
    const auto it = musicEffects.find(key);
    if (it == musicEffects.end()) {
        return;
    }
    // The source may already be gone, in which case only the map entry is left to remove.
    if (engine::AudioSource* source = it->second.Get()) {
        source->Stop();  // silent now, though the component goes at the end of the frame
        GetWorld().Destroy(source);
    }
    musicEffects.erase(it);
}

void SoundManager::ActivateSoundLocal(bool state) {
    // The field covers effects started later, the saved value covers the next Awake, and the loop
    // covers effects already playing.
    soundState = state;
    SaveManager::SetKey(SaveKeys::kSound, state ? 1 : 0);
    for (const auto& source : soundEffects) {
        SetSoundState(source.Get(), state);
    }
}

void SoundManager::ActivateMusicLocal(bool state) {
    musicState = state;
    SaveManager::SetKey(SaveKeys::kMusic, state ? 1 : 0);
    for (const auto& [key, source] : musicEffects) {
        // A handle whose source is gone gives null, which SetMusicState ignores, so stale entries
        // do no harm here.
        SetMusicState(source.Get(), state);
    }
}
