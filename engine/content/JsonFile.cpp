#include "engine/content/JsonFile.h"

#include <algorithm>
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
    try {
        return JsonFile(nlohmann::json::parse(text, nullptr, true, true), display);
    } catch (const nlohmann::json::parse_error& e) {
        log.Report({display, "", LineOfByte(text, e.byte), Describe(e.what())});
    }
    return std::nullopt;
}

}  // namespace engine
