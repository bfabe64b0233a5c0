#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/content/ContentLibrary.h"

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
