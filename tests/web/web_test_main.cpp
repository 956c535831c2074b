// The browser tests' main: the GoogleTest cases first, then the checks that need the page's
// event loop (the fetch client answers between frames), then one closing line
// "N passed, N failed" and the exit code.
#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/browser_web_client.h"

namespace {

// The page's own address (without its query) and the folder it is in.
EM_JS(void, PageAddress, (char* page, char* folder, int cap), {
    var here = location.href.split('?')[0].split('#')[0];
    stringToUTF8(here, page, cap);
    stringToUTF8(here.substring(0, here.lastIndexOf('/') + 1), folder, cap);
});

// One pending answer, shared by g_checks and the callback that fills it in. A check passes when
// both done and ok are true, so one that is never answered counts as failed.
struct Check {
    std::string name;
    bool done = false;
    bool ok = false;
    std::string detail;
};

std::vector<std::shared_ptr<Check>> g_checks;
// These outlive main, which returns before the fetches are answered.
std::unique_ptr<fc::BrowserWebClient> g_small, g_client, g_narrow;
std::vector<fc::WebRequest> g_requests;
// Taken over from GoogleTest in main so that Poll can add it to the closing line and the exit
// code.
int g_gtestFailed = 0;
double g_started = 0;

// A text request whose answer `judge` checks.
void Expect(fc::WebClient& client, const std::string& name, const std::string& url,
            std::function<bool(const fc::WebResult<std::string>&)> judge) {
    auto check = std::make_shared<Check>();
    check->name = name;
    g_checks.push_back(check);
    // Shared rather than copied by value: the callback holds the same bool, so it sees the false
    // written after GetText returns. A plain copy would stay true and fail every check.
    auto inside = std::make_shared<bool>(true);  // the answer must not come inside the call
    g_requests.push_back(client.GetText(url, [check, judge, inside](const auto& r) {
        check->done = true;
        check->ok = judge(r) && !*inside;
        check->detail = "status " + std::to_string(static_cast<int>(r.status)) + " http " +
                        std::to_string(r.httpStatus) + " error \"" + r.error + "\" bytes " +
                        std::to_string(r.value.size());
    }));
    *inside = false;
}

// Runs from the page's loop and returns at once while answers are outstanding. After 20000 ms it
// reports anyway, so a lost answer ends the run as a failure instead of hanging it.
void Poll(void*) {
    bool all = true;
    for (const auto& c : g_checks) all = all && c->done;
    if (!all && emscripten_get_now() - g_started < 20000) return;
    int passed = 0, failed = 0;
    for (const auto& c : g_checks) {
        const bool ok = c->done && c->ok;
        std::printf("%s %s: %s\n", ok ? "ok" : "FAIL", c->name.c_str(),
                    c->done ? c->detail.c_str() : "no answer");
        (ok ? passed : failed)++;
    }
    // Despite its name this holds passes alone: GoogleTest's successes plus the passed checks.
    // Failures are summed separately on the next line.
    const int total = ::testing::UnitTest::GetInstance()->successful_test_count() + passed;
    failed += g_gtestFailed;
    std::printf("%d passed, %d failed\n", total, failed);
    // The handles go while the clients they came from still exist.
    g_requests.clear();
    emscripten_cancel_main_loop();
    // Ends the runtime, which the main loop had kept alive after main returned. The code is 1 for
    // any number of failures.
    emscripten_force_exit(failed ? 1 : 0);
}

}  // namespace

// The GoogleTest cases finish synchronously here. The browser checks are merely started, and Poll
// collects their answers once main has handed control back to the page.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    g_gtestFailed =
        RUN_ALL_TESTS() == 0 ? 0 : ::testing::UnitTest::GetInstance()->failed_test_count();
    char pageBuf[1024] = {}, folderBuf[1024] = {};
    // One size serves both buffers because they are equally long. stringToUTF8 cuts an address to
    // 1023 bytes and a terminating zero.
    PageAddress(pageBuf, folderBuf, sizeof pageBuf);
    const std::string page = pageBuf, here = folderBuf;
    fc::WebClientSettings small;
    small.maxTextBytes = 1000;
    g_small = std::make_unique<fc::BrowserWebClient>(small);
    g_client = std::make_unique<fc::BrowserWebClient>();
    using R = fc::WebResult<std::string>;
    Expect(*g_client, "a file of the page's own site", page, [](const R& r) {
        return r.Ok() && r.value.find("fishcatch-web-tests.js") != std::string::npos;
    });
    Expect(*g_client, "a missing file is an HTTP error", here + "no-such-file",
           [](const R& r) { return r.status == fc::WebStatus::HttpError && r.httpStatus == 404; });
    // The number in the expected error is the cap set in small.maxTextBytes, so the two change
    // together. The value must be empty as well: a cut-off body may not be passed on.
    Expect(*g_small, "a body beyond the cap fails", here + "fishcatch-web-tests.js",
           [](const R& r) {
               return r.status == fc::WebStatus::NetworkError &&
                      r.error.find("larger than 1000") != std::string::npos && r.value.empty();
           });
    // Expect's inside flag matters most here: a refusal needs no network, yet it must still arrive
    // after GetText has returned.
    Expect(*g_client, "another scheme is refused, answered later", "ftp://127.0.0.1/x",
           [](const R& r) { return !r.Ok() && r.error.find("refused") != std::string::npos; });
    Expect(*g_client, "plain http to another site is refused", "http://example.com/",
           [](const R& r) { return !r.Ok() && r.error.find("refused") != std::string::npos; });
    Expect(*g_client, "credentials in the address are refused", "https://a:b@example.com/",
           [](const R& r) { return !r.Ok() && r.error.find("credentials") != std::string::npos; });
    // Pictures, decoded by the browser: a 3 x 2 PNG next to this page (copied there by the
    // build), its pixels as written (the last one half transparent).
    auto picture = [](fc::WebClient& client, const std::string& name, const std::string& url,
                      std::function<bool(const fc::WebResult<fc::Image>&)> judge) {
        // Same bookkeeping as Expect, but without the inside flag, so the moment of the answer is
        // not judged for pictures.
        auto check = std::make_shared<Check>();
        check->name = name;
        g_checks.push_back(check);
        g_requests.push_back(client.GetImage(url, [check, judge](const auto& r) {
            check->done = true;
            check->ok = judge(r);
            check->detail = "status " + std::to_string(static_cast<int>(r.status)) + " error \"" +
                            r.error + "\" " + std::to_string(r.value.width) + "x" +
                            std::to_string(r.value.height);
        }));
    };
    using I = fc::WebResult<fc::Image>;
    picture(*g_client, "a PNG decodes to its pixels", here + "picture_3x2.png", [](const I& r) {
        // Four bytes per pixel, RGBA, row by row: 3 x 2 x 4 = 24. The last pixel, 255 255 0 128,
        // shows that colour is not multiplied by alpha; if it were, it would read about 128 128 0
        // 128.
        const std::vector<uint8_t> want = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                                           255, 255, 255, 255, 0, 0,   0, 255, 255, 255, 0,   128};
        return r.Ok() && r.value.width == 3 && r.value.height == 2 && r.value.rgba == want;
    });
    picture(*g_client, "text is no picture", page, [](const I& r) {
        return !r.Ok() && r.error.find("not a PNG or JPEG") != std::string::npos;
    });
    fc::WebClientSettings narrow;
    // The 3 x 2 picture breaks this limit by its width alone, since its height of 2 still fits.
    narrow.maxImageSide = 2;
    g_narrow = std::make_unique<fc::BrowserWebClient>(narrow);
    picture(*g_narrow, "a picture beyond the side limit fails", here + "picture_3x2.png",
            [](const I& r) { return !r.Ok() && r.value.rgba.empty(); });
    // A released request never answers.
    {
        auto check = std::make_shared<Check>();
        check->name = "a released request never calls back";
        g_checks.push_back(check);
        // The callback leaves done alone and turns ok to false, so a call that comes before Poll
        // reports shows up as a failure.
        fc::WebRequest dropped = g_client->GetText(page, [check](const R&) {
            check->ok = false;
            check->detail = "called back after its release";
        });
        dropped.Release();
        // Marked done at once, because no answer is expected and Poll would otherwise wait out its
        // full time limit.
        check->done = true;
        check->ok = true;
        check->detail = "released";
    }
    g_started = emscripten_get_now();
    // Ten calls a second. EM_FALSE makes this return instead of unwinding the stack, so main ends
    // normally while the loop goes on.
    emscripten_set_main_loop_arg(Poll, nullptr, 10, EM_FALSE);
    return 0;
}
