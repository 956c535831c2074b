// Opens links with the desktop's opener (xdg-open).
//
// Only these link kinds are handed on, by scheme (case-insensitive):
//   http://, https://  web pages, the store's web page among them (a host is required);
//   market:            the store app's page of an app, e.g. "market://details?id=<package>".
// Anything else (file:, javascript:, data:, intent:, a relative path, ...) is refused with an
// error line, as is a link holding control characters or spaces. The link is passed to
// xdg-open as its single argument, without a shell.
#pragma once

#include <string>
#include <string_view>

#include "platform/services/link_opener.h"
#include "platform/services/spawn_process.h"

namespace fc {

// Whether `url` is a link the game may hand to the system; when not, `why` says why.
bool IsOpenableLink(std::string_view url, std::string* why = nullptr);

class SystemLinkOpener : public LinkOpener {
public:
    // `spawn` starts the opener; tests hand in a recorder.
    explicit SystemLinkOpener(SpawnFunction spawn = SpawnDetached);

    void Open(std::string_view url) override;
    // Open that tells the outcome: false when the link is refused or xdg-open did not start
    // (both logged as errors). True means the opener started, not that a page appeared.
    bool TryOpen(std::string_view url);

private:
    SpawnFunction spawn_;
};

}  // namespace fc
