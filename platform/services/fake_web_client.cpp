/*
 * Answers GETs from a table of canned results without touching the network. GetText and GetImage
 * both pack their arguments into a Pending and pass it to Issue, which either holds it or sends it
 * on to Answer. Answer looks the URL up, builds a text or image result, and runs the callback
 * through the delivery under the request's state. One mutex guards the table, the held requests
 * and the URL log, and is never held while a callback runs.
 */
#include "platform/services/fake_web_client.h"

#include <utility>

#include "platform/core/log.h"

namespace fc {
namespace {

constexpr int kOk = 200;

// Why `image` could not have come out of a decoder; empty when it could.
std::string ImageProblem(const Image& image) {
    if (image.width < 1 || image.height < 1) {
        return Cat("size ", image.width, "x", image.height, " is empty");
    }
    // Widened before multiplying, so large sizes do not overflow int. Four bytes per pixel: a 2x3
    // image must have 24 bytes.
    const unsigned long long expected = static_cast<unsigned long long>(image.width) *
                                        static_cast<unsigned long long>(image.height) * 4ull;
    if (image.rgba.size() != expected) {
        return Cat(image.rgba.size(), " bytes of pixels for ", image.width, "x", image.height,
                   ", expected ", expected);
    }
    return {};
}

// The value member stays default-constructed in a failed result.
template <class T>
WebResult<T> Failure(WebStatus status, int httpStatus, std::string error) {
    WebResult<T> r;
    r.status = status;
    r.httpStatus = httpStatus;
    r.error = std::move(error);
    return r;
}

}  // namespace

FakeWebClient::~FakeWebClient() {
    delivery_.Join();
}

WebRequest FakeWebClient::GetText(std::string_view url, TextCallback done) {
    return Issue(
        {std::string(url), std::make_shared<WebRequestState>(), false, std::move(done), {}});
}

WebRequest FakeWebClient::GetImage(std::string_view url, ImageCallback done) {
    return Issue(
        {std::string(url), std::make_shared<WebRequestState>(), true, {}, std::move(done)});
}

WebRequest FakeWebClient::Issue(Pending pending) {
    // The handle is made first because the request, with its state pointer, is moved away below.
    WebRequest handle(pending.state);
    bool answerNow = false;
    {
        std::lock_guard lock(mutex_);
        requested_.push_back(pending.url);
        if (hold_) {
            held_.push_back(std::move(pending));
        } else {
            // Only noted here and answered after the block: Lookup takes the same non-recursive
            // mutex, and a callback run at once may issue another GET.
            answerNow = true;
        }
    }
    if (answerNow) Answer(std::move(pending));
    return handle;
}

// Returns a copy, so the answer stays intact if the test replaces the entry after the lock is
// released.
FakeWebClient::Canned FakeWebClient::Lookup(const std::string& url) const {
    std::lock_guard lock(mutex_);
    auto it = canned_.find(url);
    if (it != canned_.end()) return it->second;
    Canned notFound;
    notFound.kind = Canned::Kind::HttpError;
    notFound.httpStatus = 404;
    notFound.text = Cat("HTTP 404: nothing at ", url);
    return notFound;
}

void FakeWebClient::Answer(Pending pending) {
    // The lookup happens at answer time, not at request time: a SetText made while a request is
    // held decides what that request receives.
    const Canned canned = Lookup(pending.url);
    using Kind = Canned::Kind;
    if (!pending.image) {
        WebResult<std::string> result;
        switch (canned.kind) {
            case Kind::Text:
                result.status = WebStatus::Ok;
                result.httpStatus = kOk;
                result.value = canned.text;
                break;
            case Kind::Image:  // the raw pixel bytes, as a text download of a picture gives
                result.status = WebStatus::Ok;
                result.httpStatus = kOk;
                result.value.assign(canned.image.rgba.begin(), canned.image.rgba.end());
                break;
            case Kind::NetworkError:
                result = Failure<std::string>(WebStatus::NetworkError, 0, canned.text);
                break;
            case Kind::HttpError:
                result = Failure<std::string>(WebStatus::HttpError, canned.httpStatus, canned.text);
                break;
        }
        delivery_.Run(
            [state = pending.state, done = std::move(pending.onText), result = std::move(result)] {
                // The callback runs only through the request's state, which is how a released
                // request is answered without its callback being called.
                state->Complete([&] {
                    if (done) done(result);
                });
            });
        return;
    }

    WebResult<Image> result;
    switch (canned.kind) {
        case Kind::Text:
            // A decoding failure pairs NetworkError with status 200, since the server did answer;
            // a canned network error has status 0 instead.
            result = Failure<Image>(
                WebStatus::NetworkError, kOk,
                Cat("image could not be decoded: ", pending.url, " answered with text"));
            break;
        case Kind::Image:
            if (std::string problem = ImageProblem(canned.image); !problem.empty()) {
                result = Failure<Image>(WebStatus::NetworkError, kOk,
                                        Cat("image could not be decoded: ", problem));
            } else {
                result.status = WebStatus::Ok;
                result.httpStatus = kOk;
                result.value = canned.image;
            }
            break;
        case Kind::NetworkError:
            result = Failure<Image>(WebStatus::NetworkError, 0, canned.text);
            break;
        case Kind::HttpError:
            result = Failure<Image>(WebStatus::HttpError, canned.httpStatus, canned.text);
            break;
    }
    delivery_.Run(
        [state = pending.state, done = std::move(pending.onImage), result = std::move(result)] {
            state->Complete([&] {
                if (done) done(result);
            });
        });
}

void FakeWebClient::SetText(std::string url, std::string body) {
    Canned c;
    c.kind = Canned::Kind::Text;
    c.text = std::move(body);
    std::lock_guard lock(mutex_);
    canned_[std::move(url)] = std::move(c);
}

void FakeWebClient::SetImage(std::string url, Image image) {
    Canned c;
    c.kind = Canned::Kind::Image;
    c.image = std::move(image);
    std::lock_guard lock(mutex_);
    canned_[std::move(url)] = std::move(c);
}

void FakeWebClient::SetNetworkError(std::string url, std::string error) {
    Canned c;
    c.kind = Canned::Kind::NetworkError;
    c.text = error.empty() ? std::string("network error") : std::move(error);
    std::lock_guard lock(mutex_);
    canned_[std::move(url)] = std::move(c);
}

void FakeWebClient::SetHttpError(std::string url, int httpStatus, std::string error) {
    // A status of 404 is kept, while 200 becomes 500. The default text below is built after this
    // correction, so it then reads "HTTP 500".
    if (httpStatus < 400 || httpStatus > 599) {
        log::Error(Cat("FakeWebClient: ", httpStatus, " is no HTTP error status, using 500"));
        httpStatus = 500;
    }
    Canned c;
    c.kind = Canned::Kind::HttpError;
    c.httpStatus = httpStatus;
    c.text = error.empty() ? Cat("HTTP ", httpStatus) : std::move(error);
    std::lock_guard lock(mutex_);
    canned_[std::move(url)] = std::move(c);
}

void FakeWebClient::SetHold(bool hold) {
    std::lock_guard lock(mutex_);
    // Turning hold off does not answer requests already held; they still wait for DeliverHeld.
    hold_ = hold;
}

void FakeWebClient::SetDelivery(CallbackDelivery::Mode mode) {
    delivery_.SetMode(mode);
}

int FakeWebClient::DeliverHeld() {
    std::vector<Pending> held;
    {
        std::lock_guard lock(mutex_);
        // Requests issued by callbacks during the loop go into the emptied list if hold is still
        // on, so the loop cannot grow without end.
        held.swap(held_);
    }
    for (Pending& p : held) Answer(std::move(p));
    // Still the full count: the loop moved from the elements but removed none.
    return static_cast<int>(held.size());
}

int FakeWebClient::HeldCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(held_.size());
}

std::vector<std::string> FakeWebClient::RequestedUrls() const {
    std::lock_guard lock(mutex_);
    return requested_;
}

void FakeWebClient::WaitForDeliveries() {
    delivery_.Join();
}

}  // namespace fc
