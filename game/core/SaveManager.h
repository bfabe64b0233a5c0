#pragma once

#include <array>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/content/EnumNames.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"

namespace engine {
class SaveStore;
}

// The only road to persisted data. Puts the project prefix in front of every key, stores
// booleans as integers and can be told to drop every write (a developer switch).
//
// The "static" state (prefix, ban switch, which manager claimed the process) lives in the
// running world's services, so it lasts as long as the game's one world and tests stay apart.
class SaveManager : public engine::Component {
public:
    enum class TypeOfKey { INTEGER = 0, FLOAT = 1, STRING = 2 };

    static void Describe(engine::Schema<SaveManager>& s);

    TypeOfKey enKeyType = TypeOfKey::INTEGER;
    bool isBanSave = false;
    std::string nameProject;
    std::string key;
    std::string value;

    static int GetKey(std::string_view key, int defaultValue);
    static float GetKey(std::string_view key, float defaultValue);
    static std::string GetKey(std::string_view key, const std::string& defaultValue);
    static std::string GetKey(std::string_view key, const char* defaultValue);
    static bool GetKey(std::string_view key, bool defaultValue);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static std::string GetKeyProject();

    // Stores int, float, double (narrowed to float), string and bool (1/0); any other type is
    // silently not stored. Dropped while the ban switch is on.
    template <class T>
    static void SetKey(std::string_view key, const T& value) {
        using V = std::decay_t<T>;
        if constexpr (std::is_same_v<V, bool>) {
            WriteInt(key, value ? 1 : 0);
        } else if constexpr (std::is_same_v<V, int>) {
            WriteInt(key, value);
        } else if constexpr (std::is_same_v<V, float>) {
            WriteFloat(key, value);
        } else if constexpr (std::is_same_v<V, double>) {
            WriteFloat(key, static_cast<float>(value));
        } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
            WriteString(key, std::string_view(value));
        }
    }

    static bool IsBanSaveRuntime();
    static bool IsDeleteObject();

    // Developer tools: they use this component's own nameProject as the prefix.
    void EditorDeleteKey(std::string_view key);
    template <class T>
    void EditorAddKey(std::string_view key, const T& value) {
        const std::string previous = GetKeyProject();
        SetPrefix(nameProject);
        SetKey(key, value);
        SetPrefix(previous);
    }
    // The stored value as text, or empty when the key is absent.
    std::string EditorGetKey(std::string_view key) const;

    void Awake() override;

    // The running world's store; an in-memory one is installed when the world has none.
    // Null only when no world runs (reads then give defaults, writes are dropped).
    static engine::SaveStore* Store();

private:
    static void WriteInt(std::string_view key, int value);
    static void WriteFloat(std::string_view key, float value);
    static void WriteString(std::string_view key, std::string_view value);
    static void SetPrefix(const std::string& prefix);
};

// The writes made through SaveManager while one of these lives reach the store as one change: all
// of them or none, whatever instant the game is killed at. Scopes nest (the outermost commits), so a
// decision that changes coins, items and counters takes one around all of it.
class SaveTransaction {
public:
    SaveTransaction();
    ~SaveTransaction();
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;

private:
    engine::SaveStore* store;  // the running world's, which outlives any scope in it
};

template <>
struct engine::EnumNames<SaveManager::TypeOfKey> {
    static constexpr std::array<std::string_view, 3> names{"INTEGER", "FLOAT", "STRING"};
};
