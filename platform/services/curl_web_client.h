// The web client of the desktop build: HTTP GETs on one worker thread of its own.
//
// Every address is checked with IsAllowedUrl first, and again at each redirect: https with
// the peer's certificate and host name verified, plain http only to this machine. A refused
// address fails as a network error without any connection attempt.
//
// Threads: callbacks run on the client's worker thread. Game code posts their work to the
// frame thread, e.g.
//
//     request_ = client.GetText(url, [](const fc::WebResult<std::string>& r) {
//         fc::World::Queue().Post([r] { ... });  // keep request_ while the answer matters
//     });
//
// Releasing a request stops its transfer within a fraction of a second and its callback never
// runs afterwards. Destroying the client stops every transfer and joins the worker; callbacks
// of requests still open then do not run. The client must not be destroyed from inside one of
// its own callbacks.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/web_client.h"

namespace fc {

class CurlWebClient : public WebClient {
public:
    explicit CurlWebClient(WebClientSettings settings = {});
    ~CurlWebClient() override;
    CurlWebClient(const CurlWebClient&) = delete;
    CurlWebClient& operator=(const CurlWebClient&) = delete;

    WebRequest GetText(std::string_view url, TextCallback done) override;
    // The body is decoded (PNG or JPEG only) into RGBA; a body of another format, or one that
    // will not decode, fails as a network error with the reason.
    WebRequest GetImage(std::string_view url, ImageCallback done) override;

    const WebClientSettings& Settings() const { return settings_; }

private:
    struct Job;
    struct Worker;

    WebRequest Submit(std::string_view url, bool image, TextCallback onText, ImageCallback onImage);

    const WebClientSettings settings_;
    std::once_flag started_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace fc
