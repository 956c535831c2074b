/*
 * Runs the web client against a small server on the loopback address and checks what its callbacks
 * are told. A test asks for a path, Route picks the server's reply by that path, and the client's
 * worker thread hands the outcome to an Answer, on which the test thread waits. The WebRequest has
 * to be kept until then, because letting go of it cancels the callback. The Answer has to outlive
 * the request, since the callback writes into it.
 */
#include "platform/services/curl_web_client.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/core/log.h"
#include "tests/platform/services/local_http_server.h"
#include "tests/platform/services/picture_files.h"

namespace fc {
namespace {

using testing::HttpReply;
using testing::LocalHttpServer;
using namespace std::chrono_literals;

// One answer, waited for with a bound.
template <class T>
class Answer {
public:
    // The callback holds a bare pointer to this Answer, so the request has to be finished or
    // released before the Answer goes. The tests declare the request after its Answer, or end the
    // client first, to keep to that order.
    std::function<void(const WebResult<T>&)> Callback() {
        return [this](const WebResult<T>& r) {
            std::lock_guard lock(mutex_);
            result_ = r;
            thread_ = std::this_thread::get_id();
            ++calls_;
            // Notifying with the lock still held keeps the waiting thread from returning, and
            // perhaps destroying the condition variable, while this call is using it.
            changed_.notify_all();
        };
    }
    // The answer, or nullopt when none came within 10 s.
    std::optional<WebResult<T>> Wait() {
        std::unique_lock lock(mutex_);
        // The condition is tested before sleeping and after each wake-up, so an answer that came
        // early is not missed and a chance wake-up does not end the wait. After a time-out result_
        // is still empty, and that is what the caller gets.
        changed_.wait_for(lock, 10s, [this] { return calls_ > 0; });
        return result_;
    }
    int Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::thread::id Thread() {
        std::lock_guard lock(mutex_);
        return thread_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<WebResult<T>> result_;
    std::thread::id thread_;
    // A count rather than a flag, so that a second call for one request can be seen.
    int calls_ = 0;
};

std::string Png(int width, int height, const std::vector<uint8_t>& rgba) {
    return testing::PngFile(width, height, 4, rgba);
}

// A port on 127.0.0.1 that nobody listens on (bound for a moment, then closed).
int UnusedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0, which asks the system for a free one; getsockname then reads which it
    // was. The socket never listens, so a connection to that port is refused.
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

// Paths of the test server:
//   /hello            200 "hello"
//   /missing          404
//   /hang             accepts the request, never answers
//   /big, /big-open   50 MB, with and without Content-Length
//   /size/N           N bytes of "x"
//   /hop/N            redirects to /hop/N-1; /hop/0 answers "arrived"
//   /away             redirects to plain http on another machine
//   /png, /text-as-png, /wide-png, /many-pixels (1025 x 1024)
const std::vector<uint8_t> kPixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 1, 2, 3, 4};

// Builds the reply for one path. The port is needed because the redirects name full addresses on
// this same server.
HttpReply Route(const std::string& path, int port) {
    HttpReply r;
    if (path == "/hello") {
        r.body = "hello";
    } else if (path == "/hang") {
        r.hang = true;
    } else if (path == "/big" || path == "/big-open") {
        // 50 << 20 is 52,428,800 bytes, far over the client's cap of 1,048,576. Without the length
        // header the client cannot refuse the body at the start and has to count as it arrives.
        r.streamBytes = 50u << 20;
        r.sendLength = path == "/big";
    } else if (path.rfind("/size/", 0) == 0) {
        // Six is the length of "/size/"; the rest has to be a number, as stoul throws on anything
        // else.
        r.body.assign(std::stoul(path.substr(6)), 'x');
    } else if (path.rfind("/hop/", 0) == 0) {
        // The number is how many redirects are still to come: /hop/2 leads to /hop/1 and then
        // /hop/0, so the client follows two.
        const int left = std::stoi(path.substr(5));
        if (left == 0) {
            r.body = "arrived";
        } else {
            r.status = 302;
            r.headers.emplace_back("Location", "http://127.0.0.1:" + std::to_string(port) +
                                                   "/hop/" + std::to_string(left - 1));
        }
    } else if (path == "/away") {
        r.status = 301;
        // The address belongs to a block reserved for documentation, so the test depends on no
        // real machine.
        r.headers.emplace_back("Location", "http://192.0.2.1/elsewhere");
    } else if (path == "/png") {
        // The sixteen bytes of kPixels are four RGBA pixels, which serve as a 2 x 2 picture here
        // and as a 4 x 1 one below.
        r.body = Png(2, 2, kPixels);
    } else if (path == "/wide-png") {
        r.body = Png(4, 1, kPixels);
    } else if (path == "/many-pixels") {
        // 1025 * 1024 is 1,049,600 pixels, one column of 1024 over the limit.
        r.body = testing::PngHeaderOnly(1025, 1024);  // the size alone is refused
    } else if (path == "/text-as-png") {
        r.body = "<html>not a picture</html>";
    } else {
        r.status = 404;
        r.body = "no such page";
    }
    return r;
}

class CurlWebClientTest : public ::testing::Test {
protected:
    // The handler asks for the port when a request comes in, not when the lambda is made, because
    // server_ is still being constructed at that point.
    CurlWebClientTest()
        : server_([this](const std::string& p) { return Route(p, server_.Port()); }) {}

    // The total of 5 s is below the 10 s that Answer waits, so a stalled transfer reports its own
    // time-out before the test gives up on it.
    WebClientSettings Quick() const {
        WebClientSettings s;
        s.connectTimeout = 2s;
        s.totalTimeout = 5s;
        return s;
    }

    LocalHttpServer server_;
};

TEST_F(CurlWebClientTest, TextArrivesOnTheWorkerThread) {
    CurlWebClient client(Quick());
    Answer<std::string> answer;
    WebRequest request = client.GetText(server_.Url("/hello"), answer.Callback());
    const auto r = answer.Wait();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->status, WebStatus::Ok) << r->error;
    EXPECT_EQ(r->httpStatus, 200);
    EXPECT_EQ(r->value, "hello");
    EXPECT_TRUE(r->error.empty());
    // Callbacks run off the thread that made the request, so code that uses the client has to
    // guard what it shares with them.
    EXPECT_NE(answer.Thread(), std::this_thread::get_id());
    EXPECT_FALSE(request.IsPending());
}

TEST_F(CurlWebClientTest, RequestsIntroduceThemselvesAsTheFrontEndSays) {
    struct Row {
        const char* fault;
        std::string agent;
        std::string expected;  // the header line looked for; "": no User-Agent at all
    };
    const Row rows[] = {
        {.fault = "the front end's name is not sent (or another one is)",
         .agent = "somegame/2",
         .expected = "User-Agent: somegame/2\r\n"},
        {.fault = "a name is made up when the front end gives none", .agent = "", .expected = ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        WebClientSettings settings = Quick();
        settings.userAgent = row.agent;
        CurlWebClient client(settings);
        Answer<std::string> answer;
        WebRequest request = client.GetText(server_.Url("/hello"), answer.Callback());
        ASSERT_TRUE(answer.Wait().has_value());
        // The line end is added so that the header is found even as the last line of the head. The
        // expected text includes its line end, so a longer name that merely begins with
        // "somegame/2" does not match.
        const std::string head = server_.LastRequestHead() + "\r\n";
        // The empty case needs a branch of its own, as a search for an empty string succeeds in
        // any text.
        if (row.expected.empty())
            EXPECT_EQ(head.find("User-Agent"), std::string::npos) << head;
        else
            EXPECT_NE(head.find(row.expected), std::string::npos) << head;
    }
}

TEST_F(CurlWebClientTest, TextOutcomes) {
    struct Row {
        const char* fault;
        std::string url;
        WebStatus status;
        int httpStatus;
        std::string value;          // for Ok
        std::string errorContains;  // for failures
    };
    const std::string refused = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x";
    // Each failure below the HTTP level expects status 0, even where the server had begun to
    // answer, as with the oversized bodies. The pairs 5 and 6 redirects, and a body of exactly
    // 1,048,576 bytes beside the 50 MB ones, hold the limits from both sides. An empty
    // errorContains asks only that some error text is given.
    const std::vector<Row> rows = {
        {"an error status read as success", server_.Url("/missing"), WebStatus::HttpError, 404, "",
         "404"},
        {"a refused connection not reported as a network error", refused, WebStatus::NetworkError,
         0, "", ""},
        {"a server that never answers holds the request past the total timeout",
         server_.Url("/hang"), WebStatus::NetworkError, 0, "", "timed out"},
        {"an oversized body with a length accepted", server_.Url("/big"), WebStatus::NetworkError,
         0, "", "larger than 1048576"},
        {"an oversized body without a length read to the end", server_.Url("/big-open"),
         WebStatus::NetworkError, 0, "", "larger than 1048576"},
        {"a body of exactly the cap refused", server_.Url("/size/1048576"), WebStatus::Ok, 200,
         std::string(1 << 20, 'x'), ""},
        {"six redirects followed", server_.Url("/hop/6"), WebStatus::NetworkError, 0, "",
         "more than 5 redirects"},
        {"two redirects not followed", server_.Url("/hop/2"), WebStatus::Ok, 200, "arrived", ""},
        {"five redirects (the limit) refused", server_.Url("/hop/5"), WebStatus::Ok, 200, "arrived",
         ""},
        {"a redirect to plain http on another machine followed", server_.Url("/away"),
         WebStatus::NetworkError, 0, "", "redirect refused"},
        {"plain http to another machine attempted", "http://192.0.2.1/Apps.xml",
         WebStatus::NetworkError, 0, "", "address refused"},
        {"a non-web scheme fetched", "file:///etc/hostname", WebStatus::NetworkError, 0, "",
         "address refused"},
    };
    WebClientSettings settings = Quick();
    settings.totalTimeout = 3s;  // bounds the never-answering server's row; room for a busy machine
    CurlWebClient client(settings);
    // Issued together: the transfers run side by side on the worker.
    std::vector<std::unique_ptr<Answer<std::string>>> answers;
    // The handles are stored because a dropped one would cancel its request. Declared after the
    // answers, they are destroyed before them, so no callback is left pointing at an Answer that
    // is gone.
    std::vector<WebRequest> requests;
    for (const Row& row : rows) {
        // Each Answer has its own place on the heap, because its callback keeps its address while
        // the vector grows and moves its elements.
        answers.push_back(std::make_unique<Answer<std::string>>());
        requests.push_back(client.GetText(row.url, answers.back()->Callback()));
    }
    // The transfers may finish in any order; each has its own Answer, so waiting in row order
    // loses nothing. The silent server's 3 s run alongside the other rows instead of adding to
    // them.
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.fault);
        const auto r = answers[i]->Wait();
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->status, row.status) << r->error;
        EXPECT_EQ(r->httpStatus, row.httpStatus);
        if (row.status == WebStatus::Ok) {
            EXPECT_EQ(r->value, row.value);
        } else {
            EXPECT_FALSE(r->error.empty());
            EXPECT_NE(r->error.find(row.errorContains), std::string::npos) << r->error;
        }
        // One request, one callback: a failure must not be reported a second time when the
        // transfer is cleaned up.
        EXPECT_EQ(answers[i]->Calls(), 1);
    }
}

TEST_F(CurlWebClientTest, ImageOutcomes) {
    // No row here waits on a silent server, so a loaded machine gets a generous time-out.
    WebClientSettings settings = Quick();
    settings.totalTimeout = 30s;
    CurlWebClient client(settings);
    {
        SCOPED_TRACE("a PNG not decoded to the pixels it holds");
        Answer<Image> answer;
        WebRequest request = client.GetImage(server_.Url("/png"), answer.Callback());
        const auto r = answer.Wait();
        ASSERT_TRUE(r.has_value());
        ASSERT_EQ(r->status, WebStatus::Ok) << r->error;
        EXPECT_EQ(r->value.width, 2);
        EXPECT_EQ(r->value.height, 2);
        EXPECT_EQ(r->value.rgba, kPixels);
    }
    struct Row {
        const char* fault;
        const char* path;
        WebStatus status;
        int httpStatus;
        const char* logged = nullptr;  // part of the error line, when one is due
    };
    // The HTTP status tells how far a picture got. One that arrived whole and was then refused
    // keeps its 200, while the body over the cap is cut off in transit and reports 0.
    const Row rows[] = {
        {"a body that is not a picture handed on as one", "/text-as-png", WebStatus::NetworkError,
         200, "refused: not a PNG or JPEG picture"},
        {"an error page decoded as a picture", "/missing", WebStatus::HttpError, 404},
        {"a picture above the size cap decoded", "/big", WebStatus::NetworkError, 0},
        {"a picture of more than a megapixel decoded", "/many-pixels", WebStatus::NetworkError, 200,
         "has more than 1048576 pixels"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        // Made anew for each row and before the request, so that an error line from an earlier row
        // cannot satisfy this one.
        LogCapture log;
        Answer<Image> answer;
        WebRequest request = client.GetImage(server_.Url(row.path), answer.Callback());
        const auto r = answer.Wait();
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->status, row.status);
        EXPECT_EQ(r->httpStatus, row.httpStatus);
        EXPECT_FALSE(r->error.empty());
        // A failed request hands over no pixels, so a caller that overlooks the status does not
        // get half a picture.
        EXPECT_TRUE(r->value.rgba.empty());
        // A row without a logged text makes no demand on the log either way.
        if (row.logged) {
            bool found = false;
            for (const LogLine& l : log.Lines())
                found = found || (l.level == LogLevel::Error &&
                                  l.text.find(row.logged) != std::string::npos);
            EXPECT_TRUE(found) << "no error line with " << row.logged;
        }
    }
}

TEST_F(CurlWebClientTest, PictureWiderThanTheSideLimitFails) {
    WebClientSettings settings = Quick();
    // The picture is 4 x 1, one over this limit in width. With four pixels in all it is far below
    // the pixel limit, so the side limit has to be what refuses it.
    settings.maxImageSide = 3;
    CurlWebClient client(settings);
    Answer<Image> answer;
    WebRequest request = client.GetImage(server_.Url("/wide-png"), answer.Callback());
    const auto r = answer.Wait();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->status, WebStatus::NetworkError);
}

TEST_F(CurlWebClientTest, ReleasedRequestNeverCallsBackAndItsTransferStops) {
    // Declared outside the block so that it outlives the client and can be read once the worker is
    // gone.
    Answer<std::string> answer;
    {
        // The timeouts are far beyond the wait below, so only the release can end the transfer.
        CurlWebClient client;
        WebRequest request = client.GetText(server_.Url("/hang"), answer.Callback());
        // Waits until the server holds the request; released any sooner, it might never have been
        // sent, and the stop of a running transfer would go untested.
        ASSERT_TRUE(LocalHttpServer::WaitFor([&] { return server_.Requests() == 1; }));
        request.Release();
        // The worker drops the transfer: the server sees its client go away.
        EXPECT_TRUE(LocalHttpServer::WaitFor([&] { return server_.ClientsGone() == 1; }));
        // A later request still runs: the released one did not wedge the worker.
        Answer<std::string> later;
        WebRequest next = client.GetText(server_.Url("/hello"), later.Callback());
        ASSERT_TRUE(later.Wait().has_value());
    }  // the client's worker is joined here
    // With the worker joined no callback can still be on its way, so a count of 0 is final.
    EXPECT_EQ(answer.Calls(), 0);
}

TEST_F(CurlWebClientTest, DestroyingTheClientDropsOpenRequestsWithoutCallingBack) {
    Answer<std::string> answer;
    // The handle is declared outside the block so that it outlives its client: destroying it
    // afterwards has to work too.
    WebRequest request;
    {
        CurlWebClient client(Quick());
        request = client.GetText(server_.Url("/hang"), answer.Callback());
        ASSERT_TRUE(LocalHttpServer::WaitFor([&] { return server_.Requests() == 1; }));
    }
    // The client's destructor has returned, so a callback made while it was closing down would
    // already be counted here.
    EXPECT_EQ(answer.Calls(), 0);
    // The server notices the closed connection a little later on a thread of its own, so this is
    // waited for rather than checked at once.
    EXPECT_TRUE(LocalHttpServer::WaitFor([&] { return server_.ClientsGone() == 1; }));
}

}  // namespace
}  // namespace fc
