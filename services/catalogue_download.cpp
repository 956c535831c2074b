/*
 * Fetches a catalogue text once and keeps the last good one in the store. Start sends a request
 * whose callback fills a shared CatalogueAnswer; Advance polls that answer each frame and, once it
 * is done, passes a successful text to KeepCatalogue. Writing and reading back both apply the size
 * cap and UsableCatalogue, so a stored text that was damaged since is refused.
 */
#include "services/catalogue_download.h"

#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/xml.h"

namespace fc {

namespace {

constexpr int kValuesPerEntry = 6;

}  // namespace

bool UsableCatalogue(std::string_view text, std::string* why) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    const XmlDocument doc = XmlDocument::Parse(text);
    if (!doc.Ok()) return fail("not well-formed: " + doc.Error());
    const std::vector<XmlNode> entries = doc.SelectNodes("//apps/app");
    if (entries.empty()) return fail("no entry");
    for (const XmlNode& entry : entries) {
        // Counting stops at six, so an entry with eight children passes like one with six, while a
        // single entry with five fails the whole text.
        int values = 0;
        for (XmlNode node = entry.FirstChild(); !node.IsNull() && values < kValuesPerEntry;
             node = node.NextSibling())
            ++values;
        if (values < kValuesPerEntry) return fail("an entry has fewer than six values");
    }
    return true;
}

std::string KeptCatalogue() {
    KeyValueStore& store = Store();
    if (!store.HasKey(kKeptCatalogueKey)) return {};
    std::string text = store.GetString(kKeptCatalogueKey);
    std::string why;
    // The size is tested before the parse, so an overlong text is never parsed; one of exactly the
    // cap still passes.
    if (text.size() > kKeptCatalogueMaxBytes)
        why = Cat("longer than ", kKeptCatalogueMaxBytes, " bytes");
    else if (UsableCatalogue(text, &why))
        return text;
    log::Error(Cat("XMLMenu: the kept catalogue is damaged (", why, "); it is ignored"));
    return {};
}

void KeepCatalogue(const std::string& text) {
    std::string why;
    if (text.size() > kKeptCatalogueMaxBytes) {
        log::Info(Cat("XMLMenu: the catalogue is longer than ", kKeptCatalogueMaxBytes,
                      " bytes; it is not kept"));
        return;
    }
    if (!UsableCatalogue(text, &why)) {
        log::Info(Cat("XMLMenu: the catalogue is not kept (", why, ")"));
        return;
    }
    Store().SetString(kKeptCatalogueKey, text);
}

void CatalogueAnswer::Set(const WebResult<std::string>& result) {
    {
        std::lock_guard lock(mutex_);
        result_ = result;
    }
    // Raised only after the result is stored: release here pairs with acquire in Done, so a reader
    // that sees true also finds the finished result.
    done_.store(true, std::memory_order_release);
}

WebResult<std::string> CatalogueAnswer::Result() const {
    std::lock_guard lock(mutex_);
    return result_;
}

CatalogueDownload::CatalogueDownload(World& /*world*/) {}

CatalogueDownload::~CatalogueDownload() {
    request_.Release();
}

std::shared_ptr<const CatalogueAnswer> CatalogueDownload::Start(WebClient& web,
                                                                std::string_view url) {
    // The first request stands for the life of this object: later calls ignore their url, even a
    // different one.
    if (answer_) return answer_;
    answer_ = std::make_shared<CatalogueAnswer>();
    // The callback holds its own share: it never reaches this object or the scene.
    request_ =
        web.GetText(url, [answer = answer_](const WebResult<std::string>& r) { answer->Set(r); });
    return answer_;
}

void CatalogueDownload::Advance() {
    // settled_ makes this a one-time step; without it the finished answer would be copied and
    // stored again on each later frame.
    if (!answer_ || settled_ || !answer_->Done()) return;
    settled_ = true;
    request_.Release();
    const WebResult<std::string> result = answer_->Result();
    if (result.Ok())
        KeepCatalogue(result.value);
    else
        log::Info(Cat("XMLMenu: the catalogue download ended without a catalogue (",
                      result.error.empty() ? "no answer" : result.error, ")"));
}

}  // namespace fc
