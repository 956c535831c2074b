// Opens web pages and store pages outside the game.
#pragma once

#include <string_view>

namespace fc {

class LinkOpener {
public:
    virtual ~LinkOpener() = default;

    // Hands `url` to the system (browser or store app) and returns at once; the game keeps
    // running behind it. A URL the system cannot open is written to the error log and dropped.
    virtual void Open(std::string_view url) = 0;
};

}  // namespace fc
