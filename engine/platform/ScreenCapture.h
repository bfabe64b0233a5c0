#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Screenshots asked for by the game, saved by the window after the frame is drawn. Names are
// plain file names: every picture lands in the capture folder (the data folder), never outside.
class ScreenCapture {
public:
    explicit ScreenCapture(std::filesystem::path folder) : folder(std::move(folder)) {}

    struct Shot {
        std::filesystem::path path;
        int multiply = 1;
    };

    // False (and nothing asked) for a name that is not a plain file name.
    bool Ask(const std::string& fileName, int multiply);
    std::optional<Shot> Take();
    const std::filesystem::path& Folder() const { return folder; }

private:
    std::filesystem::path folder;
    std::optional<Shot> pending;
};

}  // namespace engine
