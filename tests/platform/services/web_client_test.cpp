/*
 * Tests a web client that answers from canned responses, and WebRequestState, which decides
 * whether a callback may still run. GetText and GetImage record the URL, then answer inside the
 * call, on another thread, or when DeliverHeld is called, depending on what was set before the
 * request. The returned WebRequest must be kept while an answer is awaited: releasing it,
 * destroying it or assigning over it cancels the callback.
 */
#include "platform/services/fake_web_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"

namespace fc {
namespace {

TEST(FakeWebClient, AnswersTextRequestsFromCannedResponses) {
    FakeWebClient web;
    web.SetText("https://a/Apps.xml", "<apps/>");
    web.SetNetworkError("https://down/x", "connection refused");
    web.SetHttpError("https://a/missing", 404);
    web.SetHttpError("https://a/broken", 503, "service unavailable");

    struct Row {
        const char* what;
        std::string url;
        WebStatus status;
        int httpStatus;
        std::string body;
        // Empty means the error must be empty too. That needs its own branch below, as a search
        // for empty text succeeds on any string.
        std::string errorMentions;
    };
    const Row rows[] = {
        {"canned text", "https://a/Apps.xml", WebStatus::Ok, 200, "<apps/>", ""},
        {"network error has no status", "https://down/x", WebStatus::NetworkError, 0, "",
         "connection refused"},
        {"HTTP error with a default text", "https://a/missing", WebStatus::HttpError, 404, "",
         "404"},
        {"HTTP error with its own text", "https://a/broken", WebStatus::HttpError, 503, "",
         "unavailable"},
        {"unknown URL is not found", "https://a/other", WebStatus::HttpError, 404, "",
         "https://a/other"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::optional<WebResult<std::string>> got;
        WebRequest request = web.GetText(row.url, [&](const auto& r) { got = r; });
        ASSERT_TRUE(got.has_value()) << "answered at once without hold";
        EXPECT_EQ(got->status, row.status);
        EXPECT_EQ(got->Ok(), row.status == WebStatus::Ok);
        EXPECT_EQ(got->httpStatus, row.httpStatus);
        EXPECT_EQ(got->value, row.body);
        if (row.errorMentions.empty()) {
            EXPECT_EQ(got->error, "");
        } else {
            EXPECT_NE(got->error.find(row.errorMentions), std::string::npos) << got->error;
        }
        EXPECT_FALSE(request.IsPending());
    }
    EXPECT_EQ(web.RequestedUrls().size(), std::size(rows));
}

TEST(FakeWebClient, ImagesMustBeDecodable) {
    FakeWebClient web;
    // Images take four bytes per pixel, so 2 x 1 needs the 8 given here. The next one is 2 x 2 and
    // would need 16, and the one after has matching sizes, 0 and 0, but no pixels; both come back
    // as NetworkError with an error text.
    web.SetImage("https://a/ok.png", Image{2, 1, std::vector<uint8_t>(8, 255)});
    web.SetImage("https://a/short.png", Image{2, 2, std::vector<uint8_t>(8, 255)});
    web.SetImage("https://a/empty.png", Image{0, 0, {}});
    web.SetText("https://a/page.html", "<html/>");
    web.SetHttpError("https://a/gone.png", 410);

    struct Row {
        const char* fault;
        std::string url;
        WebStatus status;
        int width;
    };
    const Row rows[] = {
        {"decodable image", "https://a/ok.png", WebStatus::Ok, 2},
        {"pixel bytes do not match the size", "https://a/short.png", WebStatus::NetworkError, 0},
        {"empty image", "https://a/empty.png", WebStatus::NetworkError, 0},
        {"a text body is no image", "https://a/page.html", WebStatus::NetworkError, 0},
        {"HTTP error", "https://a/gone.png", WebStatus::HttpError, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        std::optional<WebResult<Image>> got;
        WebRequest request = web.GetImage(row.url, [&](const auto& r) { got = r; });
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->status, row.status) << got->error;
        EXPECT_EQ(got->value.width, row.width);
        EXPECT_EQ(got->Ok(), got->error.empty());
    }
}

TEST(FakeWebClient, HeldRequestsWaitAndReleasedOnesNeverCallBack) {
    FakeWebClient web;
    web.SetText("https://a/1", "one");
    web.SetText("https://a/2", "two");
    web.SetHold(true);

    std::vector<std::string> answers;
    WebRequest first =
        web.GetText("https://a/1", [&](const auto& r) { answers.push_back(r.value); });
    WebRequest second =
        web.GetText("https://a/2", [&](const auto& r) { answers.push_back(r.value); });
    EXPECT_TRUE(answers.empty()) << "held requests wait";
    EXPECT_EQ(web.HeldCount(), 2);
    EXPECT_TRUE(first.IsPending());

    first.Release();
    EXPECT_FALSE(first.IsPending());
    web.SetText("https://a/2", "two, changed while held");
    // Two, though the first was released: a released request keeps its place among the held ones
    // until delivery and is then passed over.
    EXPECT_EQ(web.DeliverHeld(), 2);
    EXPECT_EQ(answers, std::vector<std::string>{"two, changed while held"})
        << "the released request stays silent; answers are looked up on delivery";
    EXPECT_FALSE(second.IsPending());
    EXPECT_EQ(web.HeldCount(), 0);
}

TEST(FakeWebClient, DroppingTheHandleCancels) {
    FakeWebClient web;
    web.SetHold(true);
    // The URLs below have no canned response, but that alone would bring a 404 to the callback, so
    // false at the end does prove the cancelling.
    bool called = false;
    {
        WebRequest r = web.GetText("https://a/x", [&](const auto&) { called = true; });
    }
    WebRequest moved = web.GetText("https://a/y", [&](const auto&) { called = true; });
    // The move hands the request on, so target now keeps it alive, and the assignment below must
    // cancel it although moved still exists.
    WebRequest target = std::move(moved);
    target = WebRequest();  // assigning over a handle releases what it held
    web.DeliverHeld();
    EXPECT_FALSE(called);
}

TEST(FakeWebClient, DeliversOnAnotherThread) {
    FakeWebClient web;
    web.SetText("https://a/1", "one");
    web.SetDelivery(CallbackDelivery::Mode::OtherThread);
    // Starts true, so that the check at the end fails if the callback never runs. Atomic because
    // the callback writes it from another thread.
    std::atomic<bool> sameThread{true};
    std::atomic<int> calls{0};
    const std::thread::id testThread = std::this_thread::get_id();
    WebRequest r = web.GetText("https://a/1", [&](const auto& result) {
        sameThread = std::this_thread::get_id() == testThread;
        if (result.value == "one") ++calls;
    });
    // Has to come before the checks, and before the locals that the callback refers to go away.
    web.WaitForDeliveries();
    EXPECT_EQ(calls.load(), 1);
    EXPECT_FALSE(sameThread.load());
}

TEST(WebRequestState, CompletesOnceAndNeverAfterCancel) {
    struct Row {
        const char* fault;
        bool cancelFirst;
        int completions;
        int expectedRuns;
    };
    const Row rows[] = {
        {"a completed request must not call back twice", false, 2, 1},
        {"a cancelled request must not call back", true, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        WebRequestState state;
        if (row.cancelFirst) state.Cancel();
        int runs = 0;
        // In the first row the second Complete must do nothing, so runs stops at 1; after Cancel
        // even the first one does nothing.
        for (int i = 0; i < row.completions; ++i) state.Complete([&] { ++runs; });
        EXPECT_EQ(runs, row.expectedRuns);
    }
}

// One thread sits inside Complete while another calls Cancel. Once Cancel returns the callback
// must be over, so that its owner can destroy what the callback refers to.
TEST(WebRequestState, CancelWaitsForARunningCallback) {
    auto state = std::make_shared<WebRequestState>();
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> cancelling{false};
    std::atomic<bool> finishedWhenCancelReturned{false};
    std::thread deliverer([&] {
        state->Complete([&] {
            started = true;
            while (!release) std::this_thread::yield();
            finished = true;
        });
    });
    while (!started) std::this_thread::yield();
    std::thread canceller([&] {
        cancelling = true;
        state->Cancel();
        // Read at the moment Cancel returns. Reading finished in the main thread after the joins
        // would give true either way.
        finishedWhenCancelReturned = finished.load();
    });
    // Give the canceller every chance to get past Cancel if Cancel did not wait.
    while (!cancelling) std::this_thread::yield();
    // A Cancel that did not wait would most likely return during these yields and record false. A
    // Cancel that waits passes however the threads are scheduled, so bad timing cannot fail the
    // test.
    for (int i = 0; i < 10000; ++i) std::this_thread::yield();
    // Has to precede the joins: Cancel waits for the callback, and the callback waits for this
    // flag.
    release = true;
    canceller.join();
    deliverer.join();
    EXPECT_TRUE(finishedWhenCancelReturned.load())
        << "Cancel returned while the callback was still running";
}

// A wait for the running callback, as Cancel does from another thread, would here be a wait for
// itself.
TEST(WebRequestState, CallbackMayReleaseItsOwnRequest) {
    FakeWebClient web;
    web.SetText("https://a/1", "one");
    // Without hold the callback would run inside GetText, before the handle is assigned to
    // request, and would release an empty handle.
    web.SetHold(true);
    WebRequest request;
    bool called = false;
    request = web.GetText("https://a/1", [&](const auto&) {
        called = true;
        request.Release();  // from inside the callback: must not deadlock
    });
    web.DeliverHeld();
    EXPECT_TRUE(called);
    EXPECT_FALSE(request.IsPending());
}

TEST(FakeWebClient, HttpErrorStatusMustBeAnError) {
    LogCapture log;
    FakeWebClient web;
    web.SetHttpError("https://a/x", 200);
    // Logged when the status is set, before there is a request. The response stays an error, and
    // its status becomes 500.
    EXPECT_EQ(log.ErrorCount(), 1);
    std::optional<WebResult<std::string>> got;
    WebRequest r = web.GetText("https://a/x", [&](const auto& result) { got = result; });
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->status, WebStatus::HttpError);
    EXPECT_EQ(got->httpStatus, 500);
}

TEST(FakeWebClient, EmptyCallbacksAreAnsweredSafely) {
    FakeWebClient web;
    web.SetText("https://a/1", "one");
    web.SetImage("https://a/1.png", Image{1, 1, {1, 2, 3, 4}});
    // A request without a callback is still recorded and finished. Both responses are good ones,
    // so the null callback is met on the success path.
    WebRequest text = web.GetText("https://a/1", nullptr);
    WebRequest image = web.GetImage("https://a/1.png", nullptr);
    EXPECT_FALSE(text.IsPending());
    EXPECT_FALSE(image.IsPending());
    EXPECT_EQ(web.RequestedUrls(), (std::vector<std::string>{"https://a/1", "https://a/1.png"}));
}

}  // namespace
}  // namespace fc
