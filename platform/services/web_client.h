// HTTP GET requests that yield text or a decoded image.
//
// Threads: a request's callback may run on a thread other than the frame thread. It should
// post its work to the frame thread (MainThreadQueue) rather than touch scene state.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fc {

enum class WebStatus {
    Ok,            // the server answered with a success status and a usable body
    NetworkError,  // no usable answer: no connection, timeout, or a body that would not decode
    HttpError,     // the server answered with an error status (httpStatus)
};

template <class T>
struct WebResult {
    WebStatus status = WebStatus::NetworkError;
    int httpStatus = 0;  // the response's status code; 0 when no response arrived
    std::string error;   // what went wrong; empty when Ok
    T value{};           // the body; meaningful only when Ok

    bool Ok() const { return status == WebStatus::Ok; }
};

// A decoded picture: rows from the top, four bytes (red, green, blue, alpha) per pixel, so
// rgba holds width * height * 4 bytes.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// The state one request shares between its issuer and the client that completes it.
// Completion and cancellation exclude each other: once Cancel has returned, the callback is
// not running and never will.
class WebRequestState {
public:
    // Client side: runs `deliver` unless the request is cancelled or was already completed.
    // Returns whether it ran.
    bool Complete(const std::function<void()>& deliver);
    // Issuer side: the callback will not run after this returns. Waits for a callback that is
    // running on another thread; may be called from inside the callback itself.
    void Cancel();
    bool IsCancelled() const;
    bool IsCompleted() const;

private:
    mutable std::recursive_mutex mutex_;
    bool cancelled_ = false;
    bool completed_ = false;
};

// The issuer's handle of a request. Move-only; releasing it (Release or destruction) cancels
// the request if its callback has not run yet, so keep it for as long as the answer is wanted.
class [[nodiscard]] WebRequest {
public:
    WebRequest() = default;
    explicit WebRequest(std::shared_ptr<WebRequestState> state) : state_(std::move(state)) {}
    WebRequest(WebRequest&& other) noexcept = default;
    WebRequest& operator=(WebRequest&& other) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest() { Release(); }

    // Cancels the request if still pending and empties the handle. Safe to repeat.
    void Release();
    // Issued, not cancelled, callback not run yet.
    bool IsPending() const;

private:
    std::shared_ptr<WebRequestState> state_;
};

// The limits every web client of the game keeps (the desktop's and the browser's).
struct WebClientSettings {
    std::chrono::milliseconds connectTimeout{5000};  // to reach the server
    std::chrono::milliseconds totalTimeout{
        15000};                            // from start to the last byte, redirects included
    size_t maxTextBytes = 1 << 20;         // a bigger body fails (catalogue text)
    size_t maxImageBytes = 4 << 20;        // a bigger body fails (pictures)
    int maxImageSide = 4096;               // pixels; a bigger picture fails
    int64_t maxImagePixels = 1024 * 1024;  // width × height; a bigger picture fails
    int maxRedirects = 5;                  // one more fails
    std::string userAgent;                 // how requests introduce themselves; "": no User-Agent
};

class WebClient {
public:
    using TextCallback = std::function<void(const WebResult<std::string>&)>;
    using ImageCallback = std::function<void(const WebResult<Image>&)>;

    virtual ~WebClient() = default;

    // Starts a GET of `url` and returns at once; `done` is called once with the body as text,
    // unless the request is released first.
    virtual WebRequest GetText(std::string_view url, TextCallback done) = 0;
    // Starts a GET of `url` and returns at once; `done` is called once with the body decoded
    // as an image, unless the request is released first.
    virtual WebRequest GetImage(std::string_view url, ImageCallback done) = 0;
};

}  // namespace fc
