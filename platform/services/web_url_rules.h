// Which addresses the game's web client may fetch.
#pragma once

#include <string>
#include <string_view>

namespace fc {

// https:// to any host; http:// only to this machine (localhost, 127.0.0.0/8 written as four
// decimal numbers, [::1]). Refused: other schemes, no host, credentials in the address
// ("user:pass@"), and text that does not parse as an absolute URL. When refused, `why` (when
// given) says why.
bool IsAllowedUrl(std::string_view url, std::string* why = nullptr);

// Whether `host` (as written in a URL, IPv6 in brackets) names this machine.
bool IsLoopbackHost(std::string_view host);

}  // namespace fc
