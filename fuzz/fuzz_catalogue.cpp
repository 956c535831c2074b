// The promotion catalogue: any text through the XML reader and the menu's reading of its
// entries, and every value (and the raw input) through the address and link rules.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/services/system_link_opener.h"
#include "platform/services/web_url_rules.h"
#include "platform/services/xml.h"
#include "services/xml_menu.h"

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // std::tolower has undefined behaviour for negative values other than EOF, hence the step
    // through unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool HasSpaceOrControl(std::string_view s) {
    for (char c : s) {
        // As plain char, bytes from 0x80 up may be negative and would be taken for control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return true;
    }
    return false;
}

// Tests one direction only: an accepted address must keep the rules, and a refused one must give a
// reason. Whether a good address is wrongly refused is not checked.
void CheckAddress(std::string_view url) {
    std::string why;
    if (fc::IsAllowedUrl(url, &why)) {
        const std::string lower = Lower(url);
        FC_FUZZ_CHECK(lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0);
        FC_FUZZ_CHECK(!HasSpaceOrControl(url));
        // No user name before the host: the authority (up to "/", "?" or "#") holds no "@".
        const size_t start = url.find("://") + 3;
        // For a host followed by /x@y the authority ends at the slash, so that @ is allowed. With
        // no terminator the length is oversized and substr stops at the end of the text.
        const std::string_view authority =
            url.substr(start, url.find_first_of("/?#", start) - start);
        FC_FUZZ_CHECK(authority.find('@') == std::string_view::npos);
    } else {
        FC_FUZZ_CHECK(!why.empty());
    }
    // Emptied so that a reason left by the first check cannot satisfy the second.
    why.clear();
    if (fc::IsOpenableLink(url, &why)) {
        const std::string lower = Lower(url);
        FC_FUZZ_CHECK(lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0 ||
                      lower.rfind("market:", 0) == 0);
        FC_FUZZ_CHECK(!HasSpaceOrControl(url));
    } else {
        FC_FUZZ_CHECK(!why.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (size <= 512) CheckAddress(text);
    const fc::XmlDocument doc = fc::XmlDocument::Parse(text);
    if (!doc.Ok()) return 0;
    const std::vector<fc::XmlNode> entries = doc.SelectNodes("//apps/app");
    size_t read = 0;
    for (const fc::XmlNode& entry : entries) {
        // Counts before comparing, so at most kMaxMenuEntries entries are read.
        if (++read > static_cast<size_t>(fc::kMaxMenuEntries)) break;
        fc::XmlNode node = entry.FirstChild();
        std::string values[6];
        // An entry with fewer than six children leaves the remaining values empty, and those still
        // go through the checks below.
        for (std::string& v : values) {
            if (node.IsNull()) break;
            v = node.TextContent();
            node = node.NextSibling();
        }
        CheckAddress(values[0]);
        CheckAddress(values[1]);
        (void)fc::ParseWholeNumber(values[3]);
    }
    return 0;
}
