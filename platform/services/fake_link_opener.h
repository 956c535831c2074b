// A link opener for tests: records the URLs the game opened, in order.
#pragma once

#include <string>
#include <vector>

#include "platform/services/link_opener.h"

namespace fc {

class FakeLinkOpener : public LinkOpener {
public:
    void Open(std::string_view url) override { opened_.emplace_back(url); }

    const std::vector<std::string>& Opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

}  // namespace fc
