#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

namespace engine {

class ErrorLog;

// A parsed content file and the name it is reported under.
class JsonFile {
public:
    JsonFile(nlohmann::json document, std::filesystem::path shownAs)
        : root(std::move(document)), display(std::move(shownAs)) {}

    // Reads and parses `file` (comments allowed). A file that cannot be read or parsed is
    // reported under `display`, with the line of a syntax error, and gives nothing.
    static std::optional<JsonFile> Read(const std::filesystem::path& file,
                                        const std::filesystem::path& display, ErrorLog& log);

    const nlohmann::json& Root() const { return root; }
    const std::filesystem::path& Display() const { return display; }

private:
    nlohmann::json root;
    std::filesystem::path display;
};

}  // namespace engine
