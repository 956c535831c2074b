/*
 * Checks a link against a short list of schemes and, if it passes, starts xdg-open with it. Open
 * and TryOpen share one path: IsOpenableLink decides and gives the reason, then the spawn function
 * runs, and either failure is logged with a printable form of the link.
 */
#include "platform/services/system_link_opener.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace fc {

namespace {

// Changes ASCII letters only, so the scheme comparison does not depend on the locale.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSchemeChar(char c) {
    return IsAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The link as it may appear in a log line: control characters shown as '?', long links cut.
std::string Printable(std::string_view url) {
    std::string out(url.substr(0, 300));
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) c = '?';
    }
    if (url.size() > out.size()) out += "...";
    return out;
}

}  // namespace

bool IsOpenableLink(std::string_view url, std::string* why) {
    auto refuse = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (url.empty()) return refuse("empty link");
    for (char c : url) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
        // control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return refuse("link holds a space or control character");
    }
    const size_t colon = url.find(':');
    // The npos test must precede all_of, which uses `colon` as its end.
    if (colon == std::string_view::npos || colon == 0 || !IsAlpha(url[0]) ||
        !std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), IsSchemeChar)) {
        return refuse("link has no scheme");
    }
    const std::string scheme = Lower(url.substr(0, colon));
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (rest.substr(0, 2) != "//") return refuse("web link without //host");
        // For "//a.com/x" the search finds 7, and 7 - 2 gives the five characters "a.com". With no
        // delimiter, npos - 2 is still larger than any link, so substr takes the rest.
        const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
        if (authority.empty()) return refuse("web link without a host");
        return true;
    }
    if (scheme == "market") {
        if (rest.empty()) return refuse("store link without a target");
        return true;
    }
    return refuse("scheme \"" + scheme + "\" is not opened");
}

SystemLinkOpener::SystemLinkOpener(SpawnFunction spawn) : spawn_(std::move(spawn)) {}

void SystemLinkOpener::Open(std::string_view url) {
    TryOpen(url);
}

bool SystemLinkOpener::TryOpen(std::string_view url) {
    std::string why;
    if (!IsOpenableLink(url, &why)) {
        log::Error(Cat("link not opened (", why, "): ", Printable(url)));
        return false;
    }
    const std::vector<std::string> argv{"xdg-open", std::string(url)};
    // An empty `spawn_` is tested first, because calling it would throw.
    if (!spawn_ || !spawn_(argv, &why)) {
        log::Error(
            Cat("could not start xdg-open (", spawn_ ? why : "no launcher", "): ", Printable(url)));
        return false;
    }
    return true;
}

}  // namespace fc
