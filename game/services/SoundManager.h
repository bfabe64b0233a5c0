#pragma once

#include <array>
#include <functional>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Asset.h"
#include "engine/content/EnumNames.h"
#include "engine/content/Schema.h"
#include "engine/core/Handle.h"
#include "game/core/Singleton.h"

// The game's sounds by key: one-shots that follow the sound switch and loops that follow the
// music switch, both switches persisted. Clips come from the scene's catalogue of keyed clips
// and keyed groups; member i of group "touch" answers to "touch" + i ("touch0", "touch1", ...).
class SoundManager : public Singleton<SoundManager> {
public:
    // One keyed clip.
    struct Atributes {
        static void Describe(engine::Schema<Atributes>& s);

        std::string key;
        engine::Asset<engine::AudioClip> clip;
    };
    // One keyed group of clips.
    struct SoundsGroup {
        static void Describe(engine::Schema<SoundsGroup>& s);

        std::string key;
        std::vector<engine::Asset<engine::AudioClip>> clips;
    };
    enum class EnTypePlay { SPECIFIC = 0, RANDOM = 1 };

    // A one-shot ends this long after its clip, so its callback never cuts the sound short.
    static constexpr float kEndMargin = 0.05f;

    static void Describe(engine::Schema<SoundManager>& s);

    float componentStorageTime = 1.0f;
    std::vector<Atributes> sounds;
    std::vector<SoundsGroup> groups;
    std::vector<engine::Handle<engine::AudioSource>> soundEffects;
    std::map<std::string, engine::Handle<engine::AudioSource>> musicEffects;
    std::queue<engine::Handle<engine::AudioSource>> poolEmptyAudioSources;
    bool soundState = true;
    bool musicState = true;

    // The static operations reach the running scene's manager; without a world they do nothing
    // and return null.
    static engine::AudioSource* Play(const std::string& key, std::function<void()> funcAfterFinish = {});
    static engine::AudioSource* Play(const std::string& keyGroup, int index,
                                     std::function<void()> funcAfterFinish = {});
    static engine::AudioSource* PlayRandom(const std::string& keyGroup);
    static engine::AudioSource* PlayLoop(const std::string& key);
    static engine::AudioSource* PlayLoopRandom(const std::string& keyGroup);
    static engine::AudioSource* SwapMusic(const std::string& oldKey, const std::string& newKey,
                                          EnTypePlay typePlay);
    static void DeleteMusic(const std::string& key);
    static int GetSizeSoundsGroup(const std::string& key);
    static void ActivateSound(bool state);
    static void ActivateMusic(bool state);
    static bool GetStateSound();
    static bool GetStateMusic();

    // A key without a clip plays nothing (returns null, warns once per key) and its callback
    // still runs after kEndMargin, as for an empty clip.
    engine::AudioSource* PlayLocal(const std::string& key, std::function<void()> funcAfterFinish = {});
    engine::AudioSource* PlayLocal(const std::string& keyGroup, int index,
                                   std::function<void()> funcAfterFinish = {});
    engine::AudioSource* PlayRandomLocal(const std::string& keyGroup);
    engine::AudioSource* PlayLoopLocal(const std::string& key);
    engine::AudioSource* PlayLoopRandomLocal(const std::string& keyGroup);
    engine::AudioSource* SwapMusicLocal(const std::string& oldKey, const std::string& newKey,
                                        EnTypePlay typePlay);
    void DeleteMusicLocal(const std::string& key);
    void ActivateSoundLocal(bool state);
    void ActivateMusicLocal(bool state);

    // Sounds first, then group members in list and index order; empty when none.
    engine::Asset<engine::AudioClip> GetClip(const std::string& key) const;
    int GetGroupSize(const std::string& keyGroup) const;
    // A source on this object with the clip of `key`, not started; null when there is no clip.
    engine::AudioSource* ClipToSource(const std::string& key, bool isLoop);
    static void SetSoundState(engine::AudioSource* source, bool state);
    static void SetMusicState(engine::AudioSource* source, bool state);
    // Runs `action` after `seconds` of real time, on this manager.
    void Invoke(std::function<void()> action, float seconds);
    using engine::Component::Invoke;

    void Awake() override;

private:
    void WarnMissing(const std::string& key);
    std::string RandomMemberKey(const std::string& keyGroup);

    std::set<std::string> warnedKeys;
};

template <>
struct engine::EnumNames<SoundManager::EnTypePlay> {
    static constexpr std::array<std::string_view, 2> names{"SPECIFIC", "RANDOM"};
};
