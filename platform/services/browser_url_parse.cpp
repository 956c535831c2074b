// Addresses read with the browser's own URL parser, the one its fetch uses (url_parse.h); the
// page's own address is allowed over plain http too (a page served from this machine or its
// own site).
#include <emscripten/emscripten.h>

#include <string>

#include "platform/services/url_parse.h"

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

}  // namespace

const char* const kPlainHttpRefusal =
    "plain http only to this machine or the page's own site; use https";

bool ParseUrl(std::string_view url, ParsedUrl& out, std::string& why) {
    const std::string text(url);
    char scheme[512] = {}, host[512] = {};
    const int flags = fc_url_parse(text.c_str(), scheme, host, static_cast<int>(sizeof host));
    if (flags == 0) {
        why = "not an absolute URL";
        return false;
    }
    out.scheme = scheme;
    out.host = host;
    out.credentials = (flags & 2) != 0;
    out.ownOrigin = (flags & 4) != 0;
    return true;
}

}  // namespace fc
