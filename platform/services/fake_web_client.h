// A web client for tests: URLs map to canned answers; requests can be held until the test
// releases them, and answers can arrive on a thread of their own.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/services/callback_delivery.h"
#include "platform/services/web_client.h"

namespace fc {

class FakeWebClient : public WebClient {
public:
    ~FakeWebClient() override;

    WebRequest GetText(std::string_view url, TextCallback done) override;
    WebRequest GetImage(std::string_view url, ImageCallback done) override;

    // --- Test side: canned answers, looked up when a request is answered ---
    // A URL without a canned answer answers HTTP 404.
    void SetText(std::string url, std::string body);
    // An image whose rgba size is not width * height * 4 (or with a size below 1) answers
    // GetImage with a network error, as a body that will not decode does.
    void SetImage(std::string url, Image image);
    void SetNetworkError(std::string url, std::string error);
    // httpStatus outside 400…599 is logged as a test mistake and answered as 500.
    void SetHttpError(std::string url, int httpStatus, std::string error = {});

    // --- Test side: timing ---
    // With hold on, requests wait until DeliverHeld instead of being answered at once.
    void SetHold(bool hold);
    void SetDelivery(CallbackDelivery::Mode mode);
    // Answers every held request, in the order issued; returns how many. Released requests are
    // answered too, but their callbacks do not run.
    int DeliverHeld();
    int HeldCount() const;
    std::vector<std::string> RequestedUrls() const;  // every GET, in order
    // Waits until callbacks delivered on other threads have returned.
    void WaitForDeliveries();

private:
    struct Canned {
        enum class Kind { Text, Image, NetworkError, HttpError } kind = Kind::Text;
        std::string text;  // body or error text
        Image image;
        int httpStatus = 0;
    };
    struct Pending {
        std::string url;
        std::shared_ptr<WebRequestState> state;
        bool image = false;  // which callback the request carries
        TextCallback onText;
        ImageCallback onImage;
    };

    WebRequest Issue(Pending pending);
    void Answer(Pending pending);
    Canned Lookup(const std::string& url) const;

    CallbackDelivery delivery_;
    mutable std::mutex mutex_;
    std::map<std::string, Canned> canned_;
    std::vector<Pending> held_;
    std::vector<std::string> requested_;
    bool hold_ = false;
};

}  // namespace fc
