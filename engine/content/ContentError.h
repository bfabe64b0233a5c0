#pragma once

#include <filesystem>
#include <string>

namespace engine {

// One problem found in a content file. `file` is shown relative to the folder holding the
// content root ("content/scenes/Game.json"); `pointer` is the JSON pointer of the offending
// value ("/objects/3/components/0/speed"), empty for whole-file problems; `line` is known only
// for syntax errors (0 otherwise).
struct ContentError {
    std::filesystem::path file;
    std::string pointer;
    int line = 0;
    std::string message;

    // "content/scenes/Game.json:12: syntax error: ..." or
    // "content/resources/X.json: /components/0/speed: expected a number, got string".
    std::string ToString() const;
};

}  // namespace engine
