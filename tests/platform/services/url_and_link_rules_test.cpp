/*
 * Checks which addresses IsAllowedUrl accepts, which links SystemLinkOpener passes to a program,
 * and what SpawnDetached reports when nothing can be started. The two rule sets run as tables and
 * are not the same: IsAllowedUrl wants https unless the host is loopback, while the opener also
 * takes plain http to other hosts and market: links. The opener is given a spawner that records or
 * refuses, so its tests start no program.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/system_link_opener.h"
#include "platform/services/web_url_rules.h"

namespace fc {
namespace {

TEST(WebUrlRules, Table) {
    struct Row {
        // Shown when the row fails, so it states the wrong outcome: "https refused" goes with
        // allowed = true.
        const char* fault;
        const char* url;
        bool allowed;
    };
    const Row rows[] = {
        {"https refused", "https://promo.example.com/Apps.xml", true},
        {"https with a port refused", "https://promo.example.com:8443/a", true},
        {"scheme case treated as different", "HTTPS://promo.example.com/", true},
        {"loopback http refused", "http://127.0.0.1:8080/Apps.xml", true},
        {"the rest of 127/8 refused", "http://127.200.3.4/", true},
        {"localhost refused", "http://localhost/x", true},
        {"localhost in capitals refused", "http://LOCALHOST/x", true},
        {"IPv6 loopback refused", "http://[::1]:9000/x", true},
        {"plain http to another machine allowed", "http://promo.example.com/Apps.xml", false},
        {"private address taken for loopback", "http://10.0.0.1/", false},
        {"127 as a domain label taken for loopback", "http://127.0.0.1.example.com/", false},
        {"a loopback-looking user name hides the host", "http://127.0.0.1@evil.example/", false},
        {"credentials in a https address allowed", "https://user:pw@promo.example.com/", false},
        // Numeric short forms are judged by the address the transfer would contact.
        {"a short form of 127.0.0.1 refused", "http://127.1/", true},
        {"a hex form of 127.0.0.1 refused", "http://0x7f.0.0.1/", true},
        {"a hex form of 10.0.0.1 taken for loopback", "http://0x0a000001/", false},
        {"a decimal form of 10.0.0.1 taken for loopback", "http://167772161/", false},
        {"a loopback lookalike subdomain taken for loopback", "http://localhost.evil.example/",
         false},
        {"IPv6 other than ::1 taken for loopback", "http://[::2]/", false},
        {"file scheme allowed", "file:///etc/passwd", false},
        {"ftp allowed", "ftp://promo.example.com/a", false},
        {"javascript allowed", "javascript:alert(1)", false},
        {"no scheme allowed", "promo.example.com/Apps.xml", false},
        {"no host allowed", "https:///Apps.xml", false},
        {"empty text allowed", "", false},
        {"a space inside allowed", "https://promo.example.com/a b", false},
        {"a line break inside allowed", "https://promo.example.com/a\nb", false},
        {"a backslash inside allowed", "https://promo.example.com\\@evil.example/", false},
        // Found by the fuzz suite: the first "://" was taken to follow the scheme.
        {"a one-slash scheme before a later :// allowed", "HTTPS:/TPS://[:/[:x", false},
        {"a one-slash scheme before a later :// allowed", "https:/evil.example/a://b", false},
        {"a scheme with a space-free junk prefix allowed", "-https://promo.example.com/", false},
        {"raw bytes outside ASCII allowed", "https://promo.example.com/\x87\xbf", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        std::string why;
        EXPECT_EQ(IsAllowedUrl(row.url, &why), row.allowed) << row.url << ": " << why;
        // Checks both directions: a refusal gives a reason, and an accepted address leaves why
        // empty.
        EXPECT_EQ(why.empty(), row.allowed) << "a refusal must say why";
    }
}

TEST(SystemLinkOpener, SchemeTable) {
    struct Row {
        const char* fault;
        const char* url;
        bool opened;
    };
    // An accepted scheme is not enough: market: with nothing after it, https without a host, and a
    // good link followed by a space or a line break are all refused. The --help row has no scheme,
    // and xdg-open would read it as an option.
    const Row rows[] = {
        {"a web link refused", "https://promo.example.com/app", true},
        {"a plain http web link refused", "http://promo.example.com/app", true},
        {"the store's web page refused", "https://store.example.com/details?id=com.fish.catch",
         true},
        {"the store app's page refused", "market://details?id=com.fish.catch", true},
        {"scheme case treated as different", "MARKET://details?id=x", true},
        {"a local file opened", "file:///etc/passwd", false},
        {"script opened", "javascript:alert(1)", false},
        {"inline data opened", "data:text/html,<b>hi</b>", false},
        {"an unknown app scheme opened", "intent://scan#Intent;end", false},
        {"a relative path opened", "details?id=x", false},
        {"an option-like argument opened", "--help", false},
        {"a web link without a host opened", "https:///x", false},
        {"an empty store link opened", "market:", false},
        {"a link with a line break opened", "https://a.example/\nfile:///x", false},
        {"a link with a space opened", "https://a.example/ x", false},
        {"the empty link opened", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        // Declared before the opener, whose spawner refers to it, and fresh for each row, so the
        // counts below belong to one link.
        std::vector<std::vector<std::string>> spawned;
        SystemLinkOpener opener([&](const std::vector<std::string>& argv, std::string*) {
            spawned.push_back(argv);
            return true;
        });
        LogCapture log;
        EXPECT_EQ(opener.TryOpen(row.url), row.opened);
        if (row.opened) {
            // One argument, exactly as given: nothing parsed it as a command line.
            ASSERT_EQ(spawned.size(), 1u);
            EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", row.url}));
            EXPECT_EQ(log.ErrorCount(), 0);
        } else {
            EXPECT_TRUE(spawned.empty());
            EXPECT_EQ(log.ErrorCount(), 1) << "a refused link is logged";
        }
    }
}

TEST(SystemLinkOpener, OpenerThatWillNotStartIsReportedAndLogged) {
    // Writes through why without a check, so the opener has to pass a real string to its spawner.
    SystemLinkOpener opener([](const std::vector<std::string>&, std::string* why) {
        *why = "xdg-open: No such file or directory";
        return false;
    });
    LogCapture log;
    EXPECT_FALSE(opener.TryOpen("https://promo.example.com/app"));
    EXPECT_EQ(log.ErrorCount(), 1);
    opener.Open("https://promo.example.com/app");  // through the interface: logged, no throw
    // ErrorCount adds up over the life of log: one from TryOpen and one more from Open.
    EXPECT_EQ(log.ErrorCount(), 2);
}

TEST(SpawnDetached, MissingProgramIsAFailureNotACrash) {
    std::string why;
    // The program would run detached, yet the failed start has to be known by the time the call
    // returns, with a reason in why.
    EXPECT_FALSE(SpawnDetached({"fc-no-such-program-here"}, &why));
    EXPECT_FALSE(why.empty());
    // An empty argument list names no program to start. why still holds the text from the call
    // above, so only the result is checked.
    EXPECT_FALSE(SpawnDetached({}, &why));
}

}  // namespace
}  // namespace fc
