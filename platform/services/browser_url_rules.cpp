// The address rules of web_url_rules.h in the browser's build: the same checks, with the
// browser's own URL parser (the one its fetch uses) standing in for libcurl's, and the page's
// own address allowed over plain http too (a page served from this machine or its own site).
#include <emscripten/emscripten.h>

#include <string>

#include "platform/services/web_url_rules.h"

namespace fc {
namespace {

// The address as the browser reads it: 0 not an address; else 1 + 2 (credentials) + 4 (the
// page's own origin); the scheme and host go to the buffers.
EM_JS(int, fc_url_parse, (const char* url, char* scheme, char* host, int cap), {
    var u;
    try {
        u = new URL(UTF8ToString(url));
    } catch (e) {
        return 0;
    }
    stringToUTF8(u.protocol.replace(':', ""), scheme, cap);
    stringToUTF8(u.hostname, host, cap);
    var flags = 1;
    if (u.username || u.password) flags |= 2;
    if (typeof location != 'undefined' && u.origin == location.origin) flags |= 4;
    return flags;
});

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IsLoopbackIpv4(std::string_view host) {
    int parts = 0;
    size_t at = 0;
    std::string first;
    while (parts < 4) {
        const size_t start = at;
        while (at < host.size() && host[at] >= '0' && host[at] <= '9') ++at;
        const size_t len = at - start;
        if (len == 0 || len > 3 || std::stoi(std::string(host.substr(start, len))) > 255)
            return false;
        if (parts == 0) first = std::string(host.substr(start, len));
        ++parts;
        if (parts < 4) {
            if (at >= host.size() || host[at] != '.') return false;
            ++at;
        }
    }
    return at == host.size() && first == "127";
}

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
        if (u >= 0x80) return refuse("address holds a byte outside ASCII");
    }
    const size_t slashes = url.find("://");
    if (slashes == std::string_view::npos || slashes == 0 || !IsScheme(url.substr(0, slashes)))
        return refuse("not an absolute URL");
    if (slashes + 3 >= url.size() || url[slashes + 3] == '/') return refuse("no host");
    const std::string text(url);
    char scheme[512] = {}, host[512] = {};
    const int flags = fc_url_parse(text.c_str(), scheme, host, static_cast<int>(sizeof host));
    if (flags == 0) return refuse("not an absolute URL");
    if (flags & 2) return refuse("credentials in the address");
    const std::string s = Lower(scheme);
    if (host[0] == '\0') return refuse("no host");
    if (s == "https") return true;
    if (s == "http") {
        if ((flags & 4) || IsLoopbackHost(host)) return true;
        return refuse("plain http only to this machine or the page's own site; use https");
    }
    return refuse("scheme \"" + s + "\" is not fetched");
}

}  // namespace fc
