#include "engine/content/DecodeContext.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/content/ContentLibrary.h"
#include "engine/content/ResourceKind.h"

namespace engine {

DecodeContext::DecodeContext(ContentLibrary& owner, std::filesystem::path shownAs)
    : library(owner), file(std::move(shownAs)) {}

// Escapes follow the JSON Pointer rules, so the key "a/b" is added as "/a~1b" and cannot be
// mistaken for two steps.
void DecodeContext::Push(std::string_view key) {
    marks.push_back(pointer.size());
    pointer += '/';
    for (const char c : key) {
        if (c == '~') {
            pointer += "~0";
        } else if (c == '/') {
            pointer += "~1";
        } else {
            pointer += c;
        }
    }
}

void DecodeContext::Push(size_t index) {
    marks.push_back(pointer.size());
    pointer += '/';
    pointer += std::to_string(index);
}

// Cuts the pointer back to the length saved by the matching Push: "/objects/0" becomes "/objects".
// Each Pop needs an earlier Push, because marks must not be empty here.
void DecodeContext::Pop() {
    pointer.resize(marks.back());
    marks.pop_back();
}

bool DecodeContext::Fail(std::string message) {
    Report(file, pointer, std::move(message));
    return false;
}

void DecodeContext::Report(const std::filesystem::path& where, std::string atPointer, std::string message) {
    // DocumentCompiler reads this count to decide whether a document compiled, so errors must be
    // reported through here and not straight to the log.
    ++errors;
    library.Log().Report({where, std::move(atPointer), 0, std::move(message)});
}

// Both lists must outlive the matching EndComponent, since only their addresses are kept.
void DecodeContext::BeginComponent(std::vector<Prototype::Ref>* refSink,
                                   std::vector<std::string>* assignedSink) {
    refs = refSink;
    assigned = assignedSink;
    // Slot keys start here: at "/components/0", the pointer "/components/0/target" gives
    // "/target". An override of the same field yields the same key, which lets the two be matched.
    componentStart = pointer.size();
}

void DecodeContext::EndComponent() {
    refs = nullptr;
    assigned = nullptr;
}

void DecodeContext::MarkAssigned() {
    if (assigned) {
        assigned->push_back(pointer.substr(componentStart));
    }
}

bool DecodeContext::Reference(const nlohmann::json& value, bool (*accepts)(const Component&),
                              bool (*bind)(void*, GameObject&), std::string wants) {
    if (!value.is_object() || value.size() != 1 || !value.contains("ref") || !value["ref"].is_string()) {
        return Fail("expected an object reference {\"ref\": \"Path/To/Object\"} or null, got " +
                    (value.is_object() ? value.dump() : TypeName(value)));
    }
    // A null list means decoding is outside a component.
    if (!refs) {
        return Fail("object references are not allowed here (only in scene and prefab components)");
    }
    Prototype::Ref ref;
    ref.key = pointer.substr(componentStart);
    ref.file = file;
    ref.pointer = pointer;
    ref.path = value["ref"].get<std::string>();
    ref.absolute = !ref.path.empty() && ref.path.front() == '/';
    if (ref.absolute && ref.path.size() == 1) {
        return Fail("the absolute reference \"/\" names no object");
    }
    // Copied, because the steps are popped again as decoding moves on.
    ref.access = access;
    ref.accepts = accepts;
    ref.bind = bind;
    ref.wants = std::move(wants);
    refs->push_back(std::move(ref));
    return true;
}

std::shared_ptr<const void> DecodeContext::Acquire(const ResourceKind& kind, const std::string& path) {
    if (path.empty()) {
        Fail("empty " + kind.label + " path (use null for none)");
        return nullptr;
    }
    // Without this check a prefab that leads back to itself would start loading again without end,
    // as it is neither cached nor marked failed yet.
    if (library.IsLoading(kind, path)) {
        Fail("cyclic reference: " + kind.label + " '" + path + "' is still being loaded");
        return nullptr;
    }
    bool missing = false;
    std::shared_ptr<const void> resource = library.Acquire(kind, path, &missing);
    if (!resource) {
        // Reported even if the cause was logged on an earlier load, so that the document naming
        // the resource fails too.
        Fail(missing
                 ? "no " + kind.label + " '" + path + "' (content/resources/" + path + kind.extension + ")"
                 : kind.label + " '" + path + "' failed to load");
    }
    return resource;
}

bool DecodeContext::CheckKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed,
                              const char* what) {
    bool ok = true;
    for (const auto& [key, value] : object.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) {
            continue;
        }
        std::string list;
        for (const std::string_view name : allowed) {
            list += (list.empty() ? "" : ", ") + std::string(name);
        }
        // Pushed only for the report, so the error points at the offending key and not at the
        // object around it.
        Push(key);
        Fail("unknown key '" + key + "' in " + what + " (keys: " + list + ")");
        Pop();
        ok = false;
    }
    return ok;
}

void DecodeContext::ForEachElement(const nlohmann::json& object, const char* key, const char* what,
                                   const std::function<void(const nlohmann::json&)>& each) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return;
    }
    Push(key);
    if (!found->is_array()) {
        Fail(std::string("expected an array of ") + what + ", got " + TypeName(*found));
    } else {
        for (size_t i = 0; i < found->size(); ++i) {
            Push(i);
            each((*found)[i]);
            Pop();
        }
    }
    // Balances the Push of the key after both the array case and the error case.
    Pop();
}

std::string DecodeContext::TypeName(const nlohmann::json& value) {
    return value.type_name();
}

std::string DecodeContext::TypeLabel(std::type_index type) const {
    if (const std::string* name = library.Registry().NameOf(type)) {
        return *name;
    }
    if (const std::string* name = library.Registry().Records().NameOf(type)) {
        return *name;
    }
    return Demangle(type);
}

std::string DecodeContext::Demangle(std::type_index type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // If demangling fails, the raw type name is used.
    std::string result = status == 0 && name ? name : type.name();
    // __cxa_demangle allocates the buffer with malloc, so the caller must free it; free accepts
    // null.
    std::free(name);
    return result;
}

}  // namespace engine
