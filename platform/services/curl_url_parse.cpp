// Addresses read with libcurl's URL parser, the one the native web client's transfers use
// (url_parse.h).
#include <curl/curl.h>

#include <memory>

#include "platform/services/url_parse.h"

namespace fc {

namespace {

// The flag keeps a part that is there but empty apart from one the address lacks.
struct UrlPart {
    std::string text;
    bool present = false;
};

UrlPart GetPart(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    UrlPart out;
    if (curl_url_get(url, part, &value, 0) == CURLUE_OK && value) {
        out.text = value;
        out.present = true;
    }
    // curl allocates the text, so it goes back through curl_free; the copy in out.text outlives
    // it.
    curl_free(value);
    return out;
}

}  // namespace

const char* const kPlainHttpRefusal = "plain http only to this machine; use https";

bool ParseUrl(std::string_view url, ParsedUrl& out, std::string& why) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
    if (!parsed) {
        why = "out of memory";
        return false;
    }
    // A string_view need not end in a zero, and curl_url_set reads up to one.
    const std::string text(url);
    // With flags of 0 curl guesses no scheme, so an address like host/a fails here.
    if (curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        why = "not an absolute URL";
        return false;
    }
    out.scheme = GetPart(parsed.get(), CURLUPART_SCHEME).text;
    out.host = GetPart(parsed.get(), CURLUPART_HOST).text;
    out.credentials = GetPart(parsed.get(), CURLUPART_USER).present ||
                      GetPart(parsed.get(), CURLUPART_PASSWORD).present;
    return true;
}

}  // namespace fc
