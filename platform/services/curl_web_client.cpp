/*
 * Fetches text and pictures over HTTP on one worker thread that drives many transfers at once
 * through a curl multi handle. A request becomes a job, passes to the worker under a mutex, and
 * runs as a transfer until it completes, fails or is released. Redirects come back to the worker,
 * which checks the new address and runs the same transfer again within the same time limit.
 * Callbacks run from the worker's loop with its mutex free, so they may ask for more.
 */
#include "platform/services/curl_web_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <list>
#include <mutex>
#include <utility>

#include "platform/core/log.h"
#include "platform/services/image_decode.h"
#include "platform/services/web_url_rules.h"

namespace fc {

namespace {

using Clock = std::chrono::steady_clock;

// How often the worker looks at released requests when no socket wakes it.
constexpr int kPollMs = 50;

// curl_global_init is for the whole process, so the flag is static and shared by all clients
// rather than kept in one.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// The `image` flag decides which of the two callbacks is used; the other stays empty. The state is
// shared with the WebRequest handed to the caller, which is how a release reaches the worker.
struct CurlWebClient::Job {
    std::string url;
    bool image = false;
    std::shared_ptr<WebRequestState> state;
    TextCallback onText;
    ImageCallback onImage;
};

// Other threads touch only `incoming` and `stopping`, under the mutex, and curl_multi_wakeup, the
// one multi call curl allows from another thread. Everything else on the curl handles happens on
// the worker thread.
struct CurlWebClient::Worker {
    // curl keeps raw pointers to this object and its errorText, so it must not move and must
    // outlive its easy handle. That is why the list holds it by unique_ptr.
    struct Transfer {
        Job job;
        CURL* easy = nullptr;
        std::string url;  // the address of the current hop
        std::string body;
        size_t cap = 0;
        bool overCap = false;
        int redirects = 0;
        Clock::time_point deadline;
        char errorText[CURL_ERROR_SIZE] = {};
    };

    // The multi handle is made before the thread starts, because Run reads it without the lock.
    explicit Worker(const WebClientSettings& s) : settings(s) {
        multi = curl_multi_init();
        thread = std::thread([this] { Run(); });
    }

    // The order matters: set the flag, wake the poll so it is seen at once, join, and only then
    // free the multi handle, which Run uses until it returns.
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        if (multi) curl_multi_wakeup(multi);
        if (thread.joinable()) thread.join();
        if (multi) curl_multi_cleanup(multi);
    }

    void Add(Job job) {
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(job));
        }
        if (multi) curl_multi_wakeup(multi);
    }

    // curl takes any count other than n as a write error and ends the transfer. With a cap of 1000
    // and 900 bytes held, a chunk of 200 makes 1100, so nothing is appended and overCap tells
    // Finish the reason.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        if (t->body.size() + n > t->cap) {
            t->overCap = true;
            return 0;  // stops the transfer
        }
        t->body.append(data, n);
        return n;
    }

    // Fails `job` at once, on the worker thread.
    void Fail(Job& job, std::string error, int httpStatus = 0,
              WebStatus status = WebStatus::NetworkError) {
        if (job.image) {
            WebResult<Image> r;
            r.status = status;
            r.httpStatus = httpStatus;
            r.error = std::move(error);
            job.state->Complete([&] {
                if (job.onImage) job.onImage(r);
            });
        } else {
            WebResult<std::string> r;
            r.status = status;
            r.httpStatus = httpStatus;
            r.error = std::move(error);
            job.state->Complete([&] {
                if (job.onText) job.onText(r);
            });
        }
    }

    // Each hop gets only the time left until the deadline: with 10 s in total and 4 s spent, the
    // next hop has 6 s. Zero has to be refused here, since curl reads a timeout of 0 as no limit.
    // Clearing the body drops what a redirect answer carried.
    bool ConfigureHop(Transfer& t) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(t.deadline - Clock::now());
        if (left.count() <= 0) return false;
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        t.body.clear();
        t.overCap = false;
        t.errorText[0] = '\0';
        return true;
    }

    // Takes a job to a running transfer or to a failure callback; one released while it waited
    // ends silently.
    void Start(Job job) {
        std::string why;
        if (job.state->IsCancelled()) return;
        if (!IsAllowedUrl(job.url, &why)) {
            Fail(job, "address refused: " + why);
            return;
        }
        CURL* e = curl_easy_init();
        if (!e) {
            Fail(job, "out of memory");
            return;
        }
        auto t = std::make_unique<Transfer>();
        t->url = job.url;
        t->cap = job.image ? settings.maxImageBytes : settings.maxTextBytes;
        t->deadline = Clock::now() + settings.totalTimeout;
        t->easy = e;
        t->job = std::move(job);

        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        // Keeps curl from using signals for its timeouts, which is unsafe in a program with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are followed here, one hop at a time, so each target is checked first.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        // Checks the certificate's chain, and with 2 also that it was issued for the host being
        // asked.
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(settings.connectTimeout.count()));
        // Ends a transfer early when the server announces a length above the cap; OnBody counts
        // the bytes when it announces none.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Worker::OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
        if (!settings.userAgent.empty())
            curl_easy_setopt(e, CURLOPT_USERAGENT, settings.userAgent.c_str());
        // The job has moved into the transfer by now, so the failure goes through t->job. The easy
        // handle is freed first, while the memory it points to still exists.
        if (!ConfigureHop(*t) || curl_multi_add_handle(multi, e) != CURLM_OK) {
            curl_easy_cleanup(e);
            Fail(t->job, "could not start the transfer");
            return;
        }
        active.push_back(std::move(t));
    }

    // Removes the transfer from the multi handle and frees it.
    void Drop(Transfer* t) {
        // The handle leaves the multi handle before it is freed, and the transfer goes last.
        // Afterwards `t` and any reference to its job are dangling.
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
        active.remove_if([t](const std::unique_ptr<Transfer>& p) { return p.get() == t; });
    }

    // Either sends the transfer on to its next hop and keeps it, or completes the request and
    // drops it.
    void Finish(Transfer* t, CURLcode code) {
        Job& job = t->job;
        if (code != CURLE_OK) {
            std::string error;
            // Checked first because a stop from OnBody arrives as a plain write error, which would
            // hide the reason.
            if (t->overCap || code == CURLE_FILESIZE_EXCEEDED) {
                error = "body larger than " + std::to_string(t->cap) + " bytes";
            } else if (code == CURLE_OPERATION_TIMEDOUT) {
                error = "timed out";
            } else {
                error = t->errorText[0] ? t->errorText : curl_easy_strerror(code);
            }
            Fail(job, std::move(error));
            Drop(t);
            return;
        }
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 300 && status < 400) {
            char* location = nullptr;
            curl_easy_getinfo(t->easy, CURLINFO_REDIRECT_URL, &location);
            // curl gives no address when the answer names no target; such a 3xx ends below as an
            // unexpected status.
            if (location) {
                std::string why;
                // With a limit of 3, the count is 0, 1 and 2 for the hops that are followed, and
                // the fourth redirect finds 3 and fails.
                if (t->redirects >= settings.maxRedirects) {
                    why = "more than " + std::to_string(settings.maxRedirects) + " redirects";
                } else if (!IsAllowedUrl(location, &why)) {
                    why = "redirect refused: " + why;
                }
                if (why.empty()) {
                    ++t->redirects;
                    // `location` points into the easy handle's own memory, so it is copied before
                    // the handle is used again.
                    t->url = location;
                    // A finished handle starts again only when it is removed and added back.
                    curl_multi_remove_handle(multi, t->easy);
                    if (!ConfigureHop(*t)) {
                        why = "timed out";
                    } else if (curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                        why = "could not follow the redirect";
                    } else {
                        return;
                    }
                }
                Fail(job, std::move(why));
                Drop(t);
                return;
            }
        }
        if (status >= 400) {
            Fail(job, "HTTP " + std::to_string(status), static_cast<int>(status),
                 WebStatus::HttpError);
        } else if (status < 200 || status >= 300) {
            Fail(job, "unexpected HTTP status " + std::to_string(status), static_cast<int>(status));
        } else if (job.image) {
            WebResult<Image> r;
            r.httpStatus = static_cast<int>(status);
            const auto* bytes = reinterpret_cast<const uint8_t*>(t->body.data());
            if (DecodeImage({bytes, t->body.size()},
                            {settings.maxImageSide, settings.maxImagePixels}, &r.value, &r.error)) {
                r.status = WebStatus::Ok;
            } else {
                // Clears whatever the decoder left, so a refused picture reaches the callback
                // empty, with the reason in r.error.
                r.value = {};
                log::Error(Cat("web client: picture ", job.url, " refused: ", r.error));
            }
            job.state->Complete([&] {
                if (job.onImage) job.onImage(r);
            });
        } else {
            WebResult<std::string> r;
            r.status = WebStatus::Ok;
            r.httpStatus = static_cast<int>(status);
            r.value = std::move(t->body);
            // The job lives inside the transfer and the lambda refers to it, so Drop has to wait
            // until after this call.
            job.state->Complete([&] {
                if (job.onText) job.onText(r);
            });
        }
        Drop(t);
    }

    void Run() {
        if (!multi) {
            log::Error("web client: could not start its transfer engine");
            return;
        }
        for (;;) {
            std::vector<Job> jobs;
            {
                // The lock covers only the swap. Callbacks run later in this loop and may submit a
                // request, which takes the same mutex in Add.
                std::lock_guard lock(mutex);
                if (stopping) break;
                jobs.swap(incoming);
            }
            for (Job& job : jobs) Start(std::move(job));

            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                // Finish may re-add the handle (a redirect); the message is read first.
                const CURLcode code = msg->data.result;
                if (t) Finish(t, code);
            }
            // Released requests: stop their transfers without calling back.
            std::vector<Transfer*> released;
            // Collected first, because Drop erases from the list being walked here.
            for (auto& t : active) {
                if (t->job.state->IsCancelled()) released.push_back(t.get());
            }
            for (Transfer* t : released) Drop(t);

            curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
        }
        while (!active.empty()) Drop(active.front().get());
    }

    const WebClientSettings settings;
    CURLM* multi = nullptr;
    std::mutex mutex;
    bool stopping = false;
    std::vector<Job> incoming;
    std::list<std::unique_ptr<Transfer>> active;  // worker thread only
    std::thread thread;
};

// The library and the worker start with the first request: a game that asks for nothing
// (no address configured) pays nothing for them at start.
CurlWebClient::CurlWebClient(WebClientSettings settings) : settings_(settings) {}

// Defined here because deleting the worker needs its full type, which the header does not have.
CurlWebClient::~CurlWebClient() = default;

WebRequest CurlWebClient::GetText(std::string_view url, TextCallback done) {
    return Submit(url, false, std::move(done), nullptr);
}

WebRequest CurlWebClient::GetImage(std::string_view url, ImageCallback done) {
    return Submit(url, true, nullptr, std::move(done));
}

WebRequest CurlWebClient::Submit(std::string_view url, bool image, TextCallback onText,
                                 ImageCallback onImage) {
    auto state = std::make_shared<WebRequestState>();
    Job job;
    job.url = std::string(url);
    job.image = image;
    job.state = state;
    job.onText = std::move(onText);
    job.onImage = std::move(onImage);
    // Requests may come from several threads; the first builds the worker and the others wait, so
    // worker_ is set for all of them below.
    std::call_once(started_, [this] {
        GlobalInit();
        worker_ = std::make_unique<Worker>(settings_);
    });
    worker_->Add(std::move(job));
    return WebRequest(state);
}

}  // namespace fc
