#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.h"
#include "engine/content/DecodeContext.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/JsonFile.h"

namespace engine {

namespace {

constexpr const char* kDocumentKey = "animatorController";
constexpr const char* kAnyState = "*";

void ReportUnknownKeys(const nlohmann::json& object, DecodeContext& ctx,
                       std::initializer_list<std::string_view> known, const char* what) {
    std::string list;
    for (const std::string_view k : known) {
        list += (list.empty() ? "" : ", ") + std::string(k);
    }
    for (const auto& [key, value] : object.items()) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            ctx.Push(key);
            ctx.Fail("unknown key '" + key + "' in " + what + " (keys: " + list + ")");
            ctx.Pop();
        }
    }
}

// Decodes object[key] into `out` when present; false only when present and wrong.
template <class V>
bool Optional(const nlohmann::json& object, const char* key, DecodeContext& ctx, V& out) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return true;
    }
    ctx.Push(key);
    const bool ok = DecodeValue(*it, ctx, out);
    ctx.Pop();
    return ok;
}

bool DecodeNormalized(const nlohmann::json& object, const char* key, DecodeContext& ctx, float& out) {
    if (!Optional(object, key, ctx, out)) {
        return false;
    }
    if (out < 0.0f) {
        ctx.Push(key);
        ctx.Fail(std::string(key) + " is a normalized time and cannot be negative");
        ctx.Pop();
        return false;
    }
    return true;
}

}  // namespace

std::optional<size_t> AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<size_t> AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
    for (size_t i = 0; i < clipNames.size(); ++i) {
        if (clipNames[i] == name) {
            return &clips[i];
        }
    }
    return nullptr;
}

std::optional<AnimatorController> AnimatorController::Decode(const nlohmann::json& root, DecodeContext& ctx,
                                                             std::string sourceFile) {
    AnimatorController c;
    c.sourceFile = std::move(sourceFile);
    if (!root.is_object() || !root.contains(kDocumentKey)) {
        ctx.Fail("expected an animator controller document {\"animatorController\": {...}}");
        return std::nullopt;
    }
    ReportUnknownKeys(root, ctx, {kDocumentKey}, "an animator controller document");
    const nlohmann::json& body = root[kDocumentKey];
    ctx.Push(kDocumentKey);
    if (!body.is_object()) {
        ctx.Fail("expected an object, got " + DecodeContext::TypeName(body));
        ctx.Pop();
        return std::nullopt;
    }
    ReportUnknownKeys(body, ctx, {"parameters", "clips", "defaultState", "states", "transitions"},
                      "an animator controller");

    // Parameters.
    if (const auto params = body.find("parameters"); params != body.end()) {
        ctx.Push("parameters");
        if (!params->is_object()) {
            ctx.Fail("expected an object of parameters by name, got " + DecodeContext::TypeName(*params));
        } else {
            for (const auto& [name, spec] : params->items()) {
                ctx.Push(name);
                Parameter p;
                p.name = name;
                if (!spec.is_object() || !spec.contains("type")) {
                    ctx.Fail("expected {\"type\": \"int\"|\"float\"|\"trigger\", \"default\": value}");
                } else {
                    ReportUnknownKeys(spec, ctx, {"type", "default"}, "a parameter");
                    ctx.Push("type");
                    DecodeValue(spec["type"], ctx, p.type);
                    ctx.Pop();
                    if (const auto def = spec.find("default"); def != spec.end()) {
                        ctx.Push("default");
                        if (p.type == EnParameterType::INT) {
                            int value = 0;
                            if (DecodeValue(*def, ctx, value)) {
                                p.defaultValue = static_cast<float>(value);
                            }
                        } else if (p.type == EnParameterType::TRIGGER) {
                            bool value = false;
                            if (DecodeValue(*def, ctx, value)) {
                                p.defaultValue = value ? 1.0f : 0.0f;
                            }
                        } else {
                            DecodeValue(*def, ctx, p.defaultValue);
                        }
                        ctx.Pop();
                    }
                }
                c.parameters.push_back(std::move(p));
                ctx.Pop();
            }
        }
        ctx.Pop();
    }

    // Clips, with the bone paths they animate.
    std::map<std::string, size_t, std::less<>> boneByPath;
    std::vector<std::string> brokenClips;  // reported already; naming them is no new error
    const AnimationClip::BoneIndexer boneIndex = [&](const std::string& path, const std::string& pointer) {
        if (const auto it = boneByPath.find(path); it != boneByPath.end()) {
            return it->second;
        }
        c.bonePaths.push_back(path);
        c.bonePointers.push_back(pointer);
        return boneByPath[path] = c.bonePaths.size() - 1;
    };
    if (const auto clips = body.find("clips"); clips != body.end()) {
        ctx.Push("clips");
        if (!clips->is_object()) {
            ctx.Fail("expected an object of clips by name, got " + DecodeContext::TypeName(*clips));
        } else {
            for (const auto& [name, clip] : clips->items()) {
                ctx.Push(name);
                if (auto decoded = AnimationClip::Decode(clip, ctx, boneIndex)) {
                    c.clips.push_back(std::move(*decoded));
                    c.clipNames.push_back(name);
                } else {
                    brokenClips.push_back(name);
                }
                ctx.Pop();
            }
        }
        ctx.Pop();
    }

    const auto parameterOf = [&](const nlohmann::json& value, EnParameterType wanted,
                                 const char* use) -> std::optional<size_t> {
        if (!value.is_string()) {
            ctx.Fail("expected a parameter name, got " + DecodeContext::TypeName(value));
            return std::nullopt;
        }
        const auto index = c.FindParameter(value.get<std::string>());
        if (!index) {
            ctx.Fail("unknown parameter '" + value.get<std::string>() + "'");
            return std::nullopt;
        }
        if (c.parameters[*index].type != wanted) {
            ctx.Fail("parameter '" + value.get<std::string>() + "' is not a " +
                     std::string(EnumToName(wanted)) + " (" + use + ")");
            return std::nullopt;
        }
        return index;
    };
    const auto clipIndex = [&](const nlohmann::json& value) -> std::optional<size_t> {
        if (!value.is_string()) {
            ctx.Fail("expected a clip name, got " + DecodeContext::TypeName(value));
            return std::nullopt;
        }
        for (size_t i = 0; i < c.clipNames.size(); ++i) {
            if (c.clipNames[i] == value.get<std::string>()) {
                return i;
            }
        }
        if (std::find(brokenClips.begin(), brokenClips.end(), value.get<std::string>()) ==
            brokenClips.end()) {
            ctx.Fail("unknown clip '" + value.get<std::string>() + "'");
        }
        return std::nullopt;
    };

    // States.
    const auto states = body.find("states");
    if (states == body.end() || !states->is_array() || states->empty()) {
        ctx.Fail("an animator controller needs \"states\": a non-empty array");
    } else {
        ctx.Push("states");
        for (size_t i = 0; i < states->size(); ++i) {
            ctx.Push(i);
            const nlohmann::json& s = (*states)[i];
            State state;
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
                ctx.Fail("expected a state {\"name\": ..., \"clip\" or \"blend\": ...}");
            } else {
                ReportUnknownKeys(s, ctx,
                                  {"name", "clip", "blend", "loop", "speed", "speedParameter", "speedRange",
                                   "uninterruptibleUntil"},
                                  "a state");
                state.name = s["name"].get<std::string>();
                if (c.FindState(state.name)) {
                    ctx.Push("name");
                    ctx.Fail("a second state named '" + state.name + "'");
                    ctx.Pop();
                }
                if (s.contains("clip") && s.contains("blend")) {
                    ctx.Fail("a state plays a \"clip\" or a \"blend\", not both");
                }
                if (const auto clip = s.find("clip"); clip != s.end()) {
                    ctx.Push("clip");
                    if (const auto index = clipIndex(*clip)) {
                        state.motions.push_back({*index, glm::vec2(0.0f)});
                    }
                    ctx.Pop();
                }
                if (const auto blend = s.find("blend"); blend != s.end()) {
                    ctx.Push("blend");
                    if (!blend->is_object() || !blend->contains("x") || !blend->contains("y") ||
                        !blend->contains("motions") || !(*blend)["motions"].is_array() ||
                        (*blend)["motions"].empty()) {
                        ctx.Fail("expected a blend {\"x\": param, \"y\": param, \"motions\": [...]}");
                    } else {
                        ReportUnknownKeys(*blend, ctx, {"x", "y", "motions"}, "a blend");
                        ctx.Push("x");
                        state.blendX = static_cast<int>(
                            parameterOf((*blend)["x"], EnParameterType::FLOAT, "blend position").value_or(0));
                        ctx.Pop();
                        ctx.Push("y");
                        state.blendY = static_cast<int>(
                            parameterOf((*blend)["y"], EnParameterType::FLOAT, "blend position").value_or(0));
                        ctx.Pop();
                        ctx.Push("motions");
                        const nlohmann::json& motions = (*blend)["motions"];
                        for (size_t m = 0; m < motions.size(); ++m) {
                            ctx.Push(m);
                            const nlohmann::json& motion = motions[m];
                            if (!motion.is_object() || !motion.contains("clip") ||
                                !motion.contains("position")) {
                                ctx.Fail("expected a motion {\"clip\": name, \"position\": [x, y]}");
                            } else {
                                ReportUnknownKeys(motion, ctx, {"clip", "position"}, "a motion");
                                Motion entry;
                                ctx.Push("clip");
                                const auto index = clipIndex(motion["clip"]);
                                ctx.Pop();
                                ctx.Push("position");
                                const bool placed = DecodeValue(motion["position"], ctx, entry.position);
                                ctx.Pop();
                                if (index && placed) {
                                    entry.clip = *index;
                                    state.motions.push_back(entry);
                                }
                            }
                            ctx.Pop();
                        }
                        ctx.Pop();
                    }
                    ctx.Pop();
                }
                Optional(s, "loop", ctx, state.loop);
                Optional(s, "speed", ctx, state.speed);
                if (const auto param = s.find("speedParameter"); param != s.end()) {
                    ctx.Push("speedParameter");
                    state.speedParameter = static_cast<int>(
                        parameterOf(*param, EnParameterType::FLOAT, "playback speed").value_or(0));
                    ctx.Pop();
                }
                if (Optional(s, "speedRange", ctx, state.speedRange) &&
                    state.speedRange.x > state.speedRange.y) {
                    ctx.Push("speedRange");
                    ctx.Fail("speedRange is [min, max] with min <= max");
                    ctx.Pop();
                }
                DecodeNormalized(s, "uninterruptibleUntil", ctx, state.uninterruptibleUntil);
            }
            c.states.push_back(std::move(state));
            ctx.Pop();
        }
        ctx.Pop();
    }

    if (const auto def = body.find("defaultState"); def != body.end()) {
        ctx.Push("defaultState");
        const auto index = def->is_string() ? c.FindState(def->get<std::string>()) : std::nullopt;
        if (!index) {
            ctx.Fail("unknown state " + def->dump());
        } else {
            c.defaultState = *index;
        }
        ctx.Pop();
    }

    // Transitions.
    if (const auto transitions = body.find("transitions"); transitions != body.end()) {
        ctx.Push("transitions");
        if (!transitions->is_array()) {
            ctx.Fail("expected an array of transitions, got " + DecodeContext::TypeName(*transitions));
        } else {
            for (size_t i = 0; i < transitions->size(); ++i) {
                ctx.Push(i);
                const nlohmann::json& t = (*transitions)[i];
                Transition transition;
                if (!t.is_object() || !t.contains("from") || !t.contains("to")) {
                    ctx.Fail("expected a transition {\"from\": state or \"*\", \"to\": state, ...}");
                    ctx.Pop();
                    continue;
                }
                ReportUnknownKeys(
                    t, ctx,
                    {"from", "to", "conditions", "exitTime", "duration", "notBefore", "canTransitionToSelf"},
                    "a transition");
                ctx.Push("from");
                if (t["from"] == kAnyState) {
                    transition.from = -1;
                } else if (const auto from = t["from"].is_string() ? c.FindState(t["from"].get<std::string>())
                                                                   : std::nullopt) {
                    transition.from = static_cast<int>(*from);
                } else {
                    ctx.Fail("unknown state " + t["from"].dump());
                }
                ctx.Pop();
                ctx.Push("to");
                if (const auto to =
                        t["to"].is_string() ? c.FindState(t["to"].get<std::string>()) : std::nullopt) {
                    transition.to = *to;
                } else {
                    ctx.Fail("unknown state " + t["to"].dump());
                }
                ctx.Pop();
                if (t.contains("exitTime")) {
                    float exit = 0.0f;
                    if (DecodeNormalized(t, "exitTime", ctx, exit)) {
                        transition.exitTime = exit;
                    }
                }
                if (Optional(t, "duration", ctx, transition.duration) && transition.duration < 0.0f) {
                    ctx.Push("duration");
                    ctx.Fail("a crossfade cannot last less than 0 seconds");
                    ctx.Pop();
                }
                DecodeNormalized(t, "notBefore", ctx, transition.notBefore);
                Optional(t, "canTransitionToSelf", ctx, transition.canTransitionToSelf);
                if (const auto conditions = t.find("conditions"); conditions != t.end()) {
                    ctx.Push("conditions");
                    if (!conditions->is_array()) {
                        ctx.Fail("expected an array of conditions, got " +
                                 DecodeContext::TypeName(*conditions));
                    } else {
                        for (size_t k = 0; k < conditions->size(); ++k) {
                            ctx.Push(k);
                            const nlohmann::json& cond = (*conditions)[k];
                            Condition condition;
                            if (!cond.is_object()) {
                                ctx.Fail("expected a condition object, got " + DecodeContext::TypeName(cond));
                            } else if (const auto trigger = cond.find("trigger"); trigger != cond.end()) {
                                ReportUnknownKeys(cond, ctx, {"trigger"}, "a trigger condition");
                                ctx.Push("trigger");
                                if (const auto p =
                                        parameterOf(*trigger, EnParameterType::TRIGGER, "condition")) {
                                    condition.parameter = *p;
                                    transition.conditions.push_back(condition);
                                }
                                ctx.Pop();
                            } else if (const auto param = cond.find("parameter"); param != cond.end()) {
                                ReportUnknownKeys(cond, ctx, {"parameter", "equals", "greater", "less"},
                                                  "a condition");
                                const bool isInt =
                                    param->is_string() && c.FindParameter(param->get<std::string>()) &&
                                    c.parameters[*c.FindParameter(param->get<std::string>())].type ==
                                        EnParameterType::INT;
                                ctx.Push("parameter");
                                const auto p =
                                    parameterOf(*param, isInt ? EnParameterType::INT : EnParameterType::FLOAT,
                                                "condition");
                                ctx.Pop();
                                int modes = 0;
                                for (const auto& [key, mode] :
                                     {std::pair{"equals", EnConditionMode::EQUALS},
                                      std::pair{"greater", EnConditionMode::GREATER},
                                      std::pair{"less", EnConditionMode::LESS}}) {
                                    const auto it = cond.find(key);
                                    if (it == cond.end()) {
                                        continue;
                                    }
                                    ++modes;
                                    condition.mode = mode;
                                    ctx.Push(key);
                                    if (mode == EnConditionMode::EQUALS && !isInt) {
                                        ctx.Fail("\"equals\" compares int parameters; use greater or less");
                                    } else if (isInt) {
                                        int value = 0;
                                        if (DecodeValue(*it, ctx, value)) {
                                            condition.threshold = static_cast<float>(value);
                                        }
                                    } else {
                                        DecodeValue(*it, ctx, condition.threshold);
                                    }
                                    ctx.Pop();
                                }
                                if (modes != 1) {
                                    ctx.Fail(
                                        "a parameter condition needs exactly one of equals, greater, less");
                                } else if (p) {
                                    condition.parameter = *p;
                                    transition.conditions.push_back(condition);
                                }
                            } else {
                                ctx.Fail(
                                    "expected {\"trigger\": name} or {\"parameter\": name, "
                                    "\"equals\"|\"greater\"|\"less\": value}");
                            }
                            ctx.Pop();
                        }
                    }
                    ctx.Pop();
                }
                if (transition.conditions.empty() && !transition.exitTime && !t.contains("conditions")) {
                    ctx.Fail("a transition needs conditions or an exitTime");
                }
                c.transitions.push_back(std::move(transition));
                ctx.Pop();
            }
        }
        ctx.Pop();
    }
    ctx.Pop();
    if (ctx.ErrorCount() > 0) {
        return std::nullopt;
    }
    return c;
}

namespace {

bool ClaimsController(const ContentLibrary&, const nlohmann::json& document) {
    return document.is_object() && document.contains(kDocumentKey);
}

std::shared_ptr<const void> ControllerFromJson(ContentLibrary& library, const JsonFile& file,
                                               const std::string&) {
    DecodeContext ctx(library, file.Display());
    auto controller = AnimatorController::Decode(file.Root(), ctx, file.Display().generic_string());
    if (!controller) {
        return nullptr;
    }
    return std::make_shared<const AnimatorController>(std::move(*controller));
}

}  // namespace

const ResourceKind& ResourceTraits<AnimatorController>::Kind() {
    static const ResourceKind kind{typeid(AnimatorController), "animator controller", ".json",
                                   &ClaimsController,          &ControllerFromJson,   nullptr};
    return kind;
}

}  // namespace engine
