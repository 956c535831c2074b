#include "platform/core/number_text.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace fc {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (Lower(text[i]) != word[i]) return false;
    return true;
}

// The grammar above, checked before the C library sees the text (strtod alone would take
// spaces, '+', hexadecimal and the locale's own point).
bool WellFormed(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    if (EqualsNoCase(s, "inf") || EqualsNoCase(s, "infinity") || EqualsNoCase(s, "nan"))
        return true;
    size_t i = 0, digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++exponent;
        if (exponent == 0) return false;
    }
    return i == s.size();
}

// The text for the C library: null-terminated, with the point the current locale reads.
std::string ForCLibrary(std::string_view s) {
    std::string copy(s);
    const char* point = std::localeconv()->decimal_point;
    if (point && point[0] != '.' && point[0] != '\0' && point[1] == '\0') {
        for (char& c : copy)
            if (c == '.') c = point[0];
    }
    return copy;
}

template <class T, class Convert>
bool Parse(std::string_view text, T& out, Convert convert) {
    if (!WellFormed(text)) return false;
    const std::string copy = ForCLibrary(text);
    char* end = nullptr;
    errno = 0;
    const T value = convert(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    // ERANGE: beyond the type, or so small only zero (or a denormal) stands for it.
    if (errno == ERANGE) return false;
    out = value;
    return true;
}

}  // namespace

bool ParseFloatText(std::string_view text, float& out) {
    return Parse(text, out, [](const char* s, char** end) { return std::strtof(s, end); });
}

bool ParseDoubleText(std::string_view text, double& out) {
    return Parse(text, out, [](const char* s, char** end) { return std::strtod(s, end); });
}

}  // namespace fc
