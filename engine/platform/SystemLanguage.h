#pragma once

#include <string>

namespace engine {

// The device's language as the game sees it: a lower-case ISO 639 code ("ru", "en", "de"), from
// the command line when given, otherwise the first of the system's preferred locales.
class SystemLanguage {
public:
    explicit SystemLanguage(std::string code);

    const std::string& Code() const { return code; }

    // The first preferred locale's language (SDL's query, the LANG family of variables on
    // desktop Linux); "en" when the system names none.
    static std::string Preferred();
    // "ru_RU.UTF-8", "RU-ru" and "ru" all give "ru".
    static std::string Normalize(const std::string& locale);

private:
    std::string code;
};

}  // namespace engine
