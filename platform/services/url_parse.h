// How each build reads an address for web_url_rules.cpp's checks: libcurl's URL parser
// natively (curl_url_parse.cpp), the browser's own in the web build (browser_url_parse.cpp),
// so that the host checked is the host the transfer contacts.
#pragma once

#include <string>
#include <string_view>

namespace fc {

struct ParsedUrl {
    std::string scheme;        // as the parser gives it; compared without case
    std::string host;          // empty when the address names none
    bool credentials = false;  // a user or password in the address
    bool ownOrigin = false;    // the page's own origin (the browser's build only)
};

// Parses `url`, which has passed the checks made before parsing; false with `why` set when the
// parser does not take it.
bool ParseUrl(std::string_view url, ParsedUrl& out, std::string& why);

// The refusal of plain http to a host the build does not allow it to.
extern const char* const kPlainHttpRefusal;

}  // namespace fc
