/*
 * Turns a JSON controller document into an AnimatorController in which states, transitions and
 * conditions refer to each other by index rather than by name. Decode checks the outer shape and
 * hands the body to AnimatorControllerReader, which fills the controller's vectors part by part
 * and resolves names against what it has stored so far. Problems collect on the shared
 * DecodeContext instead of stopping the read, so one pass can report several. Placeholder indices
 * and half-read entries may exist meanwhile; they never leave Decode, which returns nothing once
 * the context holds an error. The resource kind at the end ties this decoding to content loading.
 */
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

// Serves two purposes: its presence marks a document as a controller, and its value is the body to
// decode.
constexpr const char* kDocumentKey = "animatorController";
// Compared with "from" before state names are looked up, so a state with this name could not be
// picked as a source.
constexpr const char* kAnyState = "*";
// A clip faster than this would skip through whole loops in one frame.
const FieldRange kPlaybackSpeed = FieldRange::Between(0.0, 100.0);

// Decodes object[key] into `out` when present; false only when present and wrong.
template <class V>
bool Optional(const nlohmann::json& object, const char* key, DecodeContext& ctx, V& out,
              const FieldRange& range = {}) {
    // An absent key leaves `out` alone, so the default the caller's struct was built with stands.
    const auto it = object.find(key);
    if (it == object.end()) {
        return true;
    }
    ctx.Push(key);
    // The range is checked on the raw JSON first; when that fails, `out` is not decoded at all.
    const bool ok = range.Check(*it, ctx) && DecodeValue(*it, ctx, out);
    ctx.Pop();
    return ok;
}

// The range caps the value from above, and the sign is tested after decoding to give a clearer
// message. On a negative value `out` has therefore been overwritten already, and the caller must
// go by the result.
bool DecodeNormalized(const nlohmann::json& object, const char* key, DecodeContext& ctx, float& out) {
    // Counted in whole passes of the state; far more than any state is ever played for.
    if (!Optional(object, key, ctx, out, FieldRange::AtMost(1000.0))) {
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

// While states are still being read this sees just those already stored, which is what lets
// ReadState detect a repeated name.
std::optional<size_t> AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

// Relies on clipNames and clips running in parallel. The pointer leads into the controller's own
// storage, so it must not be used after the controller is gone.
const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
    for (size_t i = 0; i < clipNames.size(); ++i) {
        if (clipNames[i] == name) {
            return &clips[i];
        }
    }
    return nullptr;
}

// Reads one controller document part by part into `c`; every problem is reported on `ctx`.
class AnimatorControllerReader {
public:
    AnimatorControllerReader(AnimatorController& controller, DecodeContext& context)
        : c(controller), ctx(context) {}

    void Read(const nlohmann::json& body) {
        ctx.CheckKeys(body, {"parameters", "clips", "defaultState", "states", "transitions"},
                      "an animator controller");
        // The order matters: states look up parameters and clips by name, and the default state
        // and transitions look up states. Moving a step ahead of what it refers to would turn
        // valid names into "unknown" errors.
        ReadParameters(body);
        ReadClips(body);
        ReadStates(body);
        ReadDefaultState(body);
        ctx.ForEachElement(body, "transitions", "transitions",
                           [&](const nlohmann::json& t) { ReadTransition(t); });
        // Runs last because it needs the final number of states and the finished transition list.
        IndexLeaving();
    }

private:
    void IndexLeaving() {
        // Gives each state a list, even an empty one, so TransitionsLeaving can index by state
        // without a check. Example: with two states and transitions from 0, from -1 and from 0,
        // state 0 gets {1, 0, 2} and state 1 gets {1}.
        c.leaving.assign(c.states.size(), {});
        for (size_t state = 0; state < c.states.size(); ++state) {
            // One pass over the transitions for -1 and a second for the state itself puts the
            // any-state ones in front while keeping file order within both groups.
            for (const int from : {-1, static_cast<int>(state)}) {
                for (size_t i = 0; i < c.transitions.size(); ++i) {
                    if (c.transitions[i].from == from) {
                        c.leaving[state].push_back(i);
                    }
                }
            }
        }
    }

    void ReadParameters(const nlohmann::json& body) {
        const auto params = body.find("parameters");
        if (params == body.end()) {
            return;
        }
        ctx.Push("parameters");
        if (!params->is_object()) {
            ctx.Fail("expected an object of parameters by name, got " + DecodeContext::TypeName(*params));
        } else {
            // nlohmann::json keeps object keys sorted, so indices follow name order and not file
            // order: "speed" written before "attack" still gives attack 0 and speed 1.
            for (const auto& [name, definition] : params->items()) {
                ctx.Push(name);
                // A malformed definition still takes its slot, so later references to the name
                // find it instead of being reported as unknown.
                c.parameters.push_back(ReadParameter(name, definition));
                ctx.Pop();
            }
        }
        ctx.Pop();
    }

    AnimatorController::Parameter ReadParameter(const std::string& name, const nlohmann::json& definition) {
        AnimatorController::Parameter p;
        p.name = name;
        if (!definition.is_object() || !definition.contains("type")) {
            ctx.Fail("expected {\"type\": \"int\"|\"float\"|\"trigger\", \"default\": value}");
            return p;
        }
        ctx.CheckKeys(definition, {"type", "default"}, "a parameter");
        // The type is decoded before the default because it decides how the default is read.
        ctx.Push("type");
        DecodeValue(definition["type"], ctx, p.type);
        ctx.Pop();
        const auto def = definition.find("default");
        if (def == definition.end()) {
            return p;
        }
        ctx.Push("default");
        // Whatever the JSON type, the default ends up in one float: an int 3 is stored as 3.0, a
        // trigger's true as 1.0 and false as 0.0.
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
        return p;
    }

    // Clips, with the bone paths they animate.
    void ReadClips(const nlohmann::json& body) {
        const auto clips = body.find("clips");
        if (clips == body.end()) {
            return;
        }
        // Numbers bones across the whole controller, not per clip. A path seen for the first time
        // is appended to bonePaths and its location to bonePointers; a known path returns its old
        // index. If one clip animates Hips and Spine (0 and 1), a second clip that animates Spine
        // gets 1 again.
        const AnimationClip::BoneIndexer boneIndex = [&](const std::string& path,
                                                         const std::string& pointer) {
            if (const auto it = boneByPath.find(path); it != boneByPath.end()) {
                return it->second;
            }
            c.bonePaths.push_back(path);
            c.bonePointers.push_back(pointer);
            return boneByPath[path] = c.bonePaths.size() - 1;
        };
        ctx.Push("clips");
        if (!clips->is_object()) {
            ctx.Fail("expected an object of clips by name, got " + DecodeContext::TypeName(*clips));
        } else {
            for (const auto& [name, clip] : clips->items()) {
                ctx.Push(name);
                if (auto decoded = AnimationClip::Decode(clip, ctx, boneIndex)) {
                    // Clip and name are appended together, since a clip index is used for both
                    // vectors. A clip that fails goes into neither; its name is kept aside for
                    // ClipIndex.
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

    // Resolves a parameter name and insists on its type. The caller pushes the key first so that
    // errors point at it; `use` just ends up in the message.
    std::optional<size_t> ParameterOf(const nlohmann::json& value, EnParameterType wanted, const char* use) {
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
    }

    // A float parameter named at object[key], or parameter 0 when it is wrong (reported).
    int FloatParameterAt(const nlohmann::json& object, const char* key, const char* use) {
        ctx.Push(key);
        // Reading a missing key from a const JSON object is not allowed, so callers make sure the
        // key exists first. The fallback 0 keeps the read going and is discarded with the
        // controller, as the failure has been reported.
        const int index = static_cast<int>(ParameterOf(object[key], EnParameterType::FLOAT, use).value_or(0));
        ctx.Pop();
        return index;
    }

    // Finds the position in clipNames, which is also the position in clips. An empty result means
    // the motion must be left out, whether or not a new error was reported.
    std::optional<size_t> ClipIndex(const nlohmann::json& value) {
        if (!value.is_string()) {
            ctx.Fail("expected a clip name, got " + DecodeContext::TypeName(value));
            return std::nullopt;
        }
        for (size_t i = 0; i < c.clipNames.size(); ++i) {
            if (c.clipNames[i] == value.get<std::string>()) {
                return i;
            }
        }
        // A broken clip was reported already; naming it is no new error.
        if (std::find(brokenClips.begin(), brokenClips.end(), value.get<std::string>()) ==
            brokenClips.end()) {
            ctx.Fail("unknown clip '" + value.get<std::string>() + "'");
        }
        return std::nullopt;
    }

    void ReadStates(const nlohmann::json& body) {
        const auto states = body.find("states");
        // States are the one required part. Without them the later parts are still read, and any
        // state they name is reported as unknown.
        if (states == body.end() || !states->is_array() || states->empty()) {
            ctx.Fail("an animator controller needs \"states\": a non-empty array");
            return;
        }
        // ReadState returns before its state is appended, so a state is never compared with itself
        // in the duplicate check.
        ctx.ForEachElement(body, "states", "states",
                           [&](const nlohmann::json& s) { c.states.push_back(ReadState(s)); });
    }

    AnimatorController::State ReadState(const nlohmann::json& s) {
        AnimatorController::State state;
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
            ctx.Fail("expected a state {\"name\": ..., \"clip\" or \"blend\": ...}");
            // The nameless state is still appended by the caller, which goes on to the next
            // element.
            return state;
        }
        ctx.CheckKeys(s,
                      {"name", "clip", "blend", "loop", "speed", "speedParameter", "speedRange",
                       "uninterruptibleUntil"},
                      "a state");
        state.name = s["name"].get<std::string>();
        // Transitions and the default state refer to states by name, and FindState returns the
        // first match, so a second state of the same name could never be reached.
        if (c.FindState(state.name)) {
            ctx.Push("name");
            ctx.Fail("a second state named '" + state.name + "'");
            ctx.Pop();
        }
        // Both keys are still read below, so mistakes inside either one are reported too.
        if (s.contains("clip") && s.contains("blend")) {
            ctx.Fail("a state plays a \"clip\" or a \"blend\", not both");
        }
        if (const auto clip = s.find("clip"); clip != s.end()) {
            ctx.Push("clip");
            if (const auto index = ClipIndex(*clip)) {
                // A single clip is stored as one motion at the origin, with blendX and blendY left
                // at -1. A state with neither "clip" nor "blend" is valid and keeps an empty list.
                state.motions.push_back({*index, glm::vec2(0.0f)});
            }
            ctx.Pop();
        }
        if (const auto blend = s.find("blend"); blend != s.end()) {
            ctx.Push("blend");
            ReadBlend(*blend, state);
            ctx.Pop();
        }
        Optional(s, "loop", ctx, state.loop);
        Optional(s, "speed", ctx, state.speed, kPlaybackSpeed);
        // When the key is absent the index stays -1, meaning no parameter scales the speed.
        if (s.contains("speedParameter")) {
            state.speedParameter = FloatParameterAt(s, "speedParameter", "playback speed");
        }
        // Optional also returns true for an absent key; the default range is already in order, so
        // the comparison then does nothing. A written [2, 0.5] passes the limits but fails here
        // because 2 > 0.5.
        if (Optional(s, "speedRange", ctx, state.speedRange, kPlaybackSpeed) &&
            state.speedRange.x > state.speedRange.y) {
            ctx.Push("speedRange");
            ctx.Fail("speedRange is [min, max] with min <= max");
            ctx.Pop();
        }
        DecodeNormalized(s, "uninterruptibleUntil", ctx, state.uninterruptibleUntil);
        return state;
    }

    void ReadBlend(const nlohmann::json& blend, AnimatorController::State& state) {
        // The whole shape is tested up front because the lookups with [] below need their keys to
        // exist.
        if (!blend.is_object() || !blend.contains("x") || !blend.contains("y") ||
            !blend.contains("motions") || !blend["motions"].is_array() || blend["motions"].empty()) {
            ctx.Fail("expected a blend {\"x\": param, \"y\": param, \"motions\": [...]}");
            return;
        }
        ctx.CheckKeys(blend, {"x", "y", "motions"}, "a blend");
        state.blendX = FloatParameterAt(blend, "x", "blend position");
        state.blendY = FloatParameterAt(blend, "y", "blend position");
        ctx.ForEachElement(blend, "motions", "motions", [&](const nlohmann::json& motion) {
            if (!motion.is_object() || !motion.contains("clip") || !motion.contains("position")) {
                ctx.Fail("expected a motion {\"clip\": name, \"position\": [x, y]}");
                return;
            }
            ctx.CheckKeys(motion, {"clip", "position"}, "a motion");
            AnimatorController::Motion entry;
            ctx.Push("clip");
            // Clip and position are both read before either result is tested, so a motion with two
            // mistakes has both reported.
            const auto index = ClipIndex(motion["clip"]);
            ctx.Pop();
            ctx.Push("position");
            // Squared distances between positions are summed: they must stay far from a float's end.
            const bool placed = FieldRange::Between(-1e4, 1e4).Check(motion["position"], ctx) &&
                                DecodeValue(motion["position"], ctx, entry.position);
            ctx.Pop();
            // A motion is kept only when both halves are good; otherwise it would blend clip 0 or
            // sit at the origin by default.
            if (index && placed) {
                entry.clip = *index;
                state.motions.push_back(entry);
            }
        });
    }

    void ReadDefaultState(const nlohmann::json& body) {
        const auto def = body.find("defaultState");
        // Without the key defaultState stays 0, the first state in the file.
        if (def == body.end()) {
            return;
        }
        ctx.Push("defaultState");
        // The type is tested before get, which throws on a JSON value that is not a string. The
        // message uses dump for the same reason: it can print any JSON type.
        if (const auto index = def->is_string() ? c.FindState(def->get<std::string>()) : std::nullopt) {
            c.defaultState = *index;
        } else {
            ctx.Fail("unknown state " + def->dump());
        }
        ctx.Pop();
    }

    // Builds one transition from names that must already be in c.states. Bad endpoints keep their
    // defaults, -1 and 0, and reading continues so the remaining keys are checked as well.
    void ReadTransition(const nlohmann::json& t) {
        if (!t.is_object() || !t.contains("from") || !t.contains("to")) {
            ctx.Fail("expected a transition {\"from\": state or \"*\", \"to\": state, ...}");
            return;
        }
        ctx.CheckKeys(
            t, {"from", "to", "conditions", "exitTime", "duration", "notBefore", "canTransitionToSelf"},
            "a transition");
        AnimatorController::Transition transition;
        ctx.Push("from");
        // A value that is not a string simply compares unequal here and is reported by the last
        // branch.
        if (t["from"] == kAnyState) {
            transition.from = -1;
        } else if (const auto from =
                       t["from"].is_string() ? c.FindState(t["from"].get<std::string>()) : std::nullopt) {
            transition.from = static_cast<int>(*from);
        } else {
            ctx.Fail("unknown state " + t["from"].dump());
        }
        ctx.Pop();
        ctx.Push("to");
        if (const auto to = t["to"].is_string() ? c.FindState(t["to"].get<std::string>()) : std::nullopt) {
            transition.to = *to;
        } else {
            ctx.Fail("unknown state " + t["to"].dump());
        }
        ctx.Pop();
        if (t.contains("exitTime")) {
            // Decoded into a local so that exitTime stays empty when the key is missing or wrong.
            // An exit time of 0 is a real value and differs from having none.
            float exit = 0.0f;
            if (DecodeNormalized(t, "exitTime", ctx, exit)) {
                transition.exitTime = exit;
            }
        }
        // The range sets just the upper limit, so the sign needs its own test; 0 is accepted.
        if (Optional(t, "duration", ctx, transition.duration, FieldRange::AtMost(3600.0)) &&
            transition.duration < 0.0f) {
            ctx.Push("duration");
            ctx.Fail("a crossfade cannot last less than 0 seconds");
            ctx.Pop();
        }
        DecodeNormalized(t, "notBefore", ctx, transition.notBefore);
        Optional(t, "canTransitionToSelf", ctx, transition.canTransitionToSelf);
        ctx.ForEachElement(t, "conditions", "conditions", [&](const nlohmann::json& cond) {
            if (const auto condition = ReadCondition(cond)) {
                transition.conditions.push_back(*condition);
            }
        });
        // Looks for the key itself and not just for an empty list: conditions that were written
        // but malformed have been reported and dropped, and a second message would mislead.
        if (transition.conditions.empty() && !transition.exitTime && !t.contains("conditions")) {
            ctx.Fail("a transition needs conditions or an exitTime");
        }
        c.transitions.push_back(std::move(transition));
    }

    std::optional<AnimatorController::Condition> ReadCondition(const nlohmann::json& cond) {
        if (!cond.is_object()) {
            ctx.Fail("expected a condition object, got " + DecodeContext::TypeName(cond));
            return std::nullopt;
        }
        // Starts out as a trigger condition with threshold 0, so the trigger branch has to fill in
        // nothing but the parameter.
        AnimatorController::Condition condition;
        if (const auto trigger = cond.find("trigger"); trigger != cond.end()) {
            ctx.CheckKeys(cond, {"trigger"}, "a trigger condition");
            ctx.Push("trigger");
            const auto p = ParameterOf(*trigger, EnParameterType::TRIGGER, "condition");
            ctx.Pop();
            if (!p) {
                return std::nullopt;
            }
            condition.parameter = *p;
            return condition;
        }
        const auto param = cond.find("parameter");
        if (param == cond.end()) {
            ctx.Fail(
                "expected {\"trigger\": name} or {\"parameter\": name, \"equals\"|\"greater\"|\"less\": "
                "value}");
            return std::nullopt;
        }
        ctx.CheckKeys(cond, {"parameter", "equals", "greater", "less"}, "a condition");
        // The parameter is looked up early to learn its type, which decides how the value is read.
        // Anything that is not an int is then required to be a float, so naming a trigger here is
        // reported as not being a float.
        const auto named = param->is_string() ? c.FindParameter(param->get<std::string>()) : std::nullopt;
        const bool isInt = named && c.parameters[*named].type == EnParameterType::INT;
        ctx.Push("parameter");
        // The result is tested after the loop, so a wrong parameter does not hide mistakes in the
        // comparison.
        const auto p =
            ParameterOf(*param, isInt ? EnParameterType::INT : EnParameterType::FLOAT, "condition");
        ctx.Pop();
        // Counts the comparisons present: {"greater": 1, "less": 5} gives 2 and a lone "parameter"
        // gives 0, and both are rejected below.
        int modes = 0;
        for (const auto& [key, mode] :
             {std::pair{"equals", EnConditionMode::EQUALS}, std::pair{"greater", EnConditionMode::GREATER},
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
                // Read as an int but stored as a float, the same form ReadParameter gives an int's
                // default value.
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
            ctx.Fail("a parameter condition needs exactly one of equals, greater, less");
            return std::nullopt;
        }
        if (!p) {
            return std::nullopt;
        }
        condition.parameter = *p;
        return condition;
    }

    // Both are references to the caller's objects, so a reader must not outlive the Decode call
    // that creates it.
    AnimatorController& c;
    DecodeContext& ctx;
    // The reverse of c.bonePaths, from path to index; needed only while clips are being read.
    std::map<std::string, size_t, std::less<>> boneByPath;
    // Names of clips that failed to decode, so that states using them add no further errors.
    std::vector<std::string> brokenClips;
};

std::optional<AnimatorController> AnimatorController::Decode(const nlohmann::json& root, DecodeContext& ctx,
                                                             std::string sourceFile) {
    AnimatorController c;
    c.sourceFile = std::move(sourceFile);
    if (!root.is_object() || !root.contains(kDocumentKey)) {
        ctx.Fail("expected an animator controller document {\"animatorController\": {...}}");
        return std::nullopt;
    }
    ctx.CheckKeys(root, {kDocumentKey}, "an animator controller document");
    const nlohmann::json& body = root[kDocumentKey];
    ctx.Push(kDocumentKey);
    if (!body.is_object()) {
        ctx.Fail("expected an object, got " + DecodeContext::TypeName(body));
        ctx.Pop();
        return std::nullopt;
    }
    AnimatorControllerReader(c, ctx).Read(body);
    ctx.Pop();
    // The reader returns no status; the error count alone decides. Errors already on the context
    // before the call would therefore also make this fail.
    if (ctx.ErrorCount() > 0) {
        return std::nullopt;
    }
    return c;
}

namespace {

// The .json extension does not tell which kind a document is, so the key does. The body is not
// examined here, which leaves a malformed one to be reported by Decode.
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
    // The pointer loses its type here, but the shared_ptr still destroys the object as an
    // AnimatorController.
    return std::make_shared<const AnimatorController>(std::move(*controller));
}

}  // namespace

const ResourceKind& ResourceTraits<AnimatorController>::Kind() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const ResourceKind kind{typeid(AnimatorController), "animator controller", ".json",
                                   &ClaimsController,          &ControllerFromJson,   nullptr};
    return kind;
}

}  // namespace engine
