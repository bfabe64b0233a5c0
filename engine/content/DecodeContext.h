#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/content/Prototype.h"

namespace engine {

class Component;
class ContentLibrary;
class GameObject;
struct ResourceKind;

// State of one document while its values are decoded: where in the file we are (a JSON
// pointer), where errors go, and where the object references of the current component are
// collected. Codecs report problems through Fail and keep going, so one load shows every error.
class DecodeContext {
public:
    DecodeContext(ContentLibrary& library, std::filesystem::path file);

    ContentLibrary& Library() const { return library; }
    const std::filesystem::path& File() const { return file; }
    const std::string& Pointer() const { return pointer; }

    void Push(std::string_view key);
    void Push(size_t index);
    void Pop();

    // Reports `message` at the current pointer. Returns false so a codec can `return ctx.Fail(..)`.
    bool Fail(std::string message);
    // Reports at an explicit place (references are checked after their value was decoded).
    void Report(const std::filesystem::path& where, std::string atPointer, std::string message);
    size_t ErrorCount() const { return errors; }

    // Collects references (and the slots assigned, for overrides) for one component; outside
    // BeginComponent/EndComponent, as in record files, references are not allowed.
    void BeginComponent(std::vector<Prototype::Ref>* refs, std::vector<std::string>* assigned = nullptr);
    void EndComponent();
    // Records that the slot at the current pointer gets a whole new value.
    void MarkAssigned();
    // Decodes {"ref": "path"} (relative to the document root) or {"ref": "/Root/path"} (absolute).
    bool Reference(const nlohmann::json& value, bool (*accepts)(const Component&),
                   bool (*bind)(void*, GameObject&), std::string wants);

    // Address steps from the component to the value being decoded, kept for references.
    void PushAccess(std::function<void*(void*)> step) { access.push_back(std::move(step)); }
    void PopAccess() { access.pop_back(); }

    // Loads a resource a field names; reports (at the current pointer) when it is missing, broken
    // or refers back to a document still being loaded.
    std::shared_ptr<const void> Acquire(const ResourceKind& kind, const std::string& path);

    // Reports every key of `object` outside `allowed` ("unknown key 'k' in <what> (keys: ...)");
    // false when there was one.
    bool CheckKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed,
                   const char* what);
    // Runs `each` on every element of object[key], with the pointer at the element. A missing key
    // is fine; a value that is not an array is reported as "expected an array of <what>".
    void ForEachElement(const nlohmann::json& object, const char* key, const char* what,
                        const std::function<void(const nlohmann::json&)>& each);

    // JSON type of a value for messages ("string", "number", ...).
    static std::string TypeName(const nlohmann::json& value);
    // Registered component or record name of a type, else its C++ name.
    std::string TypeLabel(std::type_index type) const;
    static std::string Demangle(std::type_index type);

private:
    ContentLibrary& library;
    std::filesystem::path file;
    std::string pointer;
    std::vector<size_t> marks;
    size_t errors = 0;
    size_t componentStart = 0;
    std::vector<Prototype::Ref>* refs = nullptr;
    std::vector<std::string>* assigned = nullptr;
    std::vector<std::function<void*(void*)>> access;
};

}  // namespace engine
