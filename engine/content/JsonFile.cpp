#include "engine/content/JsonFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/content/ErrorLog.h"

namespace engine {

namespace {

// nlohmann reports the byte after which parsing stopped (1-based); count lines up to it.
int LineOfByte(const std::string& text, size_t byte) {
    size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    if (end == text.size() && end > 0 && text[end - 1] == '\n') {
        --end;  // an error at the end of input belongs to the last line, not the empty one after it
    }
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

// "[json.exception.parse_error.101] parse error at line 2, column 3: syntax error while parsing
// object - unexpected '}'" -> "syntax error: while parsing object - unexpected '}'".
std::string Describe(const std::string& what) {
    std::string detail = what;
    if (const size_t at = what.find("parse error"); at != std::string::npos) {
        if (const size_t colon = what.find(": ", at); colon != std::string::npos) {
            detail = what.substr(colon + 2);
        }
    }
    constexpr std::string_view kSyntax = "syntax error ";
    if (detail.starts_with(kSyntax)) {
        return "syntax error: " + detail.substr(kSyntax.size());
    }
    return "syntax error: " + detail;
}

// The line of the first number literal that no double can hold (comments and strings skipped);
// the parser names no place for it.
int LineOfHugeNumber(const std::string& text) {
    int line = 1;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                i += text[i] == '\\' ? 1 : 0;
            }
            ++i;
        } else if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
            const bool block = text[i + 1] == '*';
            const size_t end = block ? text.find("*/", i + 2) : text.find('\n', i);
            const size_t stop = end == std::string::npos ? text.size() : end + (block ? 2 : 0);
            line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                                text.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
            i = stop;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t end = i + 1;
            while (end < text.size() && std::strchr("0123456789.eE+-", text[end]) != nullptr) {
                ++end;
            }
            if (!std::isfinite(std::strtod(text.substr(i, end - i).c_str(), nullptr))) {
                return line;
            }
            i = end;
        } else {
            ++i;
        }
    }
    return 0;
}

}  // namespace

std::optional<JsonFile> JsonFile::Read(const std::filesystem::path& file,
                                       const std::filesystem::path& display, ErrorLog& log) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log.Report({display, "", 0, "cannot read the file"});
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    // The parser stops at a NUL as at the end of the text, so whatever follows one would pass unseen.
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        log.Report({display, "", LineOfByte(text, nul + 1), "syntax error: a NUL byte in the file"});
        return std::nullopt;
    }
    try {
        return JsonFile(nlohmann::json::parse(text, nullptr, true, true), display);
    } catch (const nlohmann::json::parse_error& e) {
        log.Report({display, "", LineOfByte(text, e.byte), Describe(e.what())});
    } catch (const nlohmann::json::out_of_range&) {
        log.Report({display, "", LineOfHugeNumber(text), "a number is too large for a double"});
    } catch (const nlohmann::json::exception& e) {
        log.Report({display, "", 0, std::string("cannot parse: ") + e.what()});
    }
    return std::nullopt;
}

}  // namespace engine
