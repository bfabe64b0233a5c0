#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/World.h"
#include "tests/engine/content/TestComponents.h"

// Every error the library met, one per line, for failure messages.
inline std::string DumpErrors(const engine::ContentLibrary& library) {
    std::string text;
    for (const auto& error : library.Errors()) {
        text += error.ToString() + "\n";
    }
    return text.empty() ? "(no errors)\n" : text;
}

// Whether the library reported an error in `file` at `pointer` whose message starts with `message`.
inline ::testing::AssertionResult HasError(const engine::ContentLibrary& library, const std::string& file,
                                           const std::string& pointer, const std::string& message) {
    for (const auto& error : library.Errors()) {
        if (error.file.generic_string() == file && error.pointer == pointer &&
            error.message.starts_with(message)) {
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure()
           << "no error " << file << ": " << pointer << ": " << message << "...\nreported:\n"
           << DumpErrors(library);
}

// A library over `root` with the test component types registered.
inline std::unique_ptr<engine::ContentLibrary> TestLibrary(const std::filesystem::path& root) {
    return std::make_unique<engine::ContentLibrary>(root, contenttest::MakeRegistry());
}

// Names of the world's root objects, in order.
inline std::vector<std::string> RootNames(const engine::World& world) {
    std::vector<std::string> names;
    for (const auto& root : world.Roots()) {
        names.push_back(root->name);
    }
    return names;
}
