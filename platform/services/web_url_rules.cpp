// The address rules of web_url_rules.h, the same in every build; only the parsing is each
// build's own (url_parse.h).
#include "platform/services/web_url_rules.h"

#include <charconv>
#include <utility>

#include "platform/services/url_parse.h"

namespace fc {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Four dotted decimal numbers 0..255, the first 127.
bool IsLoopbackIpv4(std::string_view host) {
    int parts[4] = {};
    const char* p = host.data();
    const char* end = host.data() + host.size();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (p == end || *p != '.') return false;
            ++p;
        }
        if (p == end || *p < '0' || *p > '9') return false;
        auto [next, ec] = std::from_chars(p, end, parts[i]);
        if (ec != std::errc() || parts[i] > 255 || next - p > 3) return false;
        p = next;
    }
    return p == end && parts[0] == 127;
}

// A URL scheme: a letter, then letters, digits, "+", "-" or ".".
bool IsScheme(std::string_view s) {
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (s.empty() || !letter(s[0])) return false;
    for (char c : s)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    return true;
}

}  // namespace

bool IsLoopbackHost(std::string_view host) {
    const std::string h = Lower(host);
    return h == "localhost" || h == "[::1]" || IsLoopbackIpv4(h);
}

bool IsAllowedUrl(std::string_view url, std::string* why) {
    auto refuse = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '\\')
            return refuse("address holds a space or control character");
        // Anything else must be percent-encoded; raw bytes would be read one way here and
        // maybe another by the transfer.
        if (u >= 0x80) return refuse("address holds a byte outside ASCII");
    }
    // "scheme://" opens the address, and the host follows it at once: the parser would
    // otherwise take a path segment of "https:///x" for the host, or find a scheme of its own
    // in "HTTPS:/x://host".
    const size_t slashes = url.find("://");
    if (slashes == std::string_view::npos || slashes == 0 || !IsScheme(url.substr(0, slashes)))
        return refuse("not an absolute URL");
    if (slashes + 3 >= url.size() || url[slashes + 3] == '/') return refuse("no host");
    // Parse the way the transfer will, so that the host checked is the host contacted.
    ParsedUrl parsed;
    std::string parseProblem;
    if (!ParseUrl(url, parsed, parseProblem)) return refuse(std::move(parseProblem));
    if (parsed.credentials) return refuse("credentials in the address");
    if (parsed.host.empty()) return refuse("no host");
    const std::string scheme = Lower(parsed.scheme);
    if (scheme == "https") return true;
    if (scheme == "http") {
        if (parsed.ownOrigin || IsLoopbackHost(parsed.host)) return true;
        return refuse(kPlainHttpRefusal);
    }
    return refuse("scheme \"" + scheme + "\" is not fetched");
}

}  // namespace fc
