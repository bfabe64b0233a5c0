/*
 * Gives a test its own content folder on disk for the life of one object: the constructor creates
 * it with a default project.json, Write adds or replaces documents, and the destructor deletes the
 * folder.
 */
#pragma once

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

// A throw-away content root ("<tmp>/towerball-content-<pid>-<n>/content") that tests fill with
// small documents, removed again when the test ends.
class TempContent {
public:
    TempContent() {
        static std::atomic<int> counter{0};
        // The process id keeps test processes apart, the counter the objects within one process.
        base = std::filesystem::temp_directory_path() /
               ("towerball-content-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        // Error lines name files from this last folder, so its fixed name gives tests a stable
        // prefix while the folder above varies.
        root = base / "content";
        std::filesystem::create_directories(root);
        Write("project.json", R"({"layers": ["Default", "Ball", "Tower"], "tags": ["Player", "Enemy"]})");
    }
    ~TempContent() {
        // With an error_code, remove_all reports a file system failure without throwing, which a
        // destructor must not do.
        std::error_code ec;
        std::filesystem::remove_all(base, ec);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    void Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    const std::filesystem::path& Root() const { return root; }

private:
    std::filesystem::path base;
    std::filesystem::path root;
};
