#include <gtest/gtest.h>

#include "platform/services/system_link_opener.h"
#include "screens/rate_pop_handler.h"

namespace fc {
namespace {

// The rate popup's store link must be one the desktop's link opener lets through, or a
// player's "rate" would quietly open nothing.
TEST(StoreLink, TheRatePopupsLinkIsOneTheOpenerOpens) {
    std::string why;
    EXPECT_TRUE(IsOpenableLink(StoreAppPage("com.fishcatch.game"), &why)) << why;
}

}  // namespace
}  // namespace fc
