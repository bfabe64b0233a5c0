/*
 * Recognises and loads JSON documents that hold one typed record. Claims tests the envelope
 * quietly, while Load checks it again with error reports and then hands the fields to the caller's
 * build function. One DecodeContext serves both steps, and its error count decides whether a
 * record is returned.
 */
#include "engine/content/RecordLoader.h"

#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.h"
#include "engine/content/DecodeContext.h"
#include "engine/content/JsonFile.h"

namespace engine {

bool RecordLoader::Claims(const ContentLibrary& library, const nlohmann::json& document,
                          std::type_index type) {
    const std::string* name = library.Registry().Records().NameOf(type);
    if (!name || !document.is_object()) {
        return false;
    }
    const auto it = document.find("record");
    return it != document.end() && it->is_string() && it->get<std::string>() == *name;
}

std::shared_ptr<const void> RecordLoader::Load(ContentLibrary& library, const JsonFile& file,
                                               std::type_index type, Build build) {
    DecodeContext ctx(library, file.Display());
    const nlohmann::json& root = file.Root();
    const std::string* name = library.Registry().Records().NameOf(type);
    if (!name) {
        ctx.Fail("the record type " + DecodeContext::Demangle(type) + " is not registered (RegisterRecord)");
        return nullptr;
    }
    if (!root.is_object() || !root.contains("record")) {
        ctx.Fail("expected a record document {\"record\": \"" + *name + "\", \"fields\": {...}}");
        return nullptr;
    }
    // Unknown keys do not stop the load here, so mistakes in the fields can show up in the same
    // run.
    for (const auto& [key, value] : root.items()) {
        if (key != "record" && key != "fields") {
            ctx.Push(key);
            ctx.Fail("unknown key '" + key + "' in a record document (keys: record, fields)");
            ctx.Pop();
        }
    }
    // The const index operator requires the key to exist, which the contains check above ensures.
    const nlohmann::json& kind = root["record"];
    if (!kind.is_string() || kind.get<std::string>() != *name) {
        ctx.Push("record");
        ctx.Fail("expected record type \"" + *name + "\", got " + kind.dump());
        ctx.Pop();
        return nullptr;
    }
    // Without "fields" the build function still runs, on an empty object.
    static const nlohmann::json kNoFields = nlohmann::json::object();
    const auto fields = root.find("fields");
    ctx.Push("fields");
    std::shared_ptr<const void> record = build(fields == root.end() ? kNoFields : *fields, ctx, *name);
    ctx.Pop();
    // Even a record that build did return is discarded if any error was counted.
    return ctx.ErrorCount() == 0 ? record : nullptr;
}

}  // namespace engine
