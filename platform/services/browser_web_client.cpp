/*
 * Runs each GET as a job in one map shared by all clients, keyed by a number that the page's
 * script can carry. Start checks the address, stores the job and starts the fetch; the script then
 * copies its answer into the job through fc_web_fetch_buffer and ends with fc_web_fetch_done. That
 * takes the job off the map and passes it to Answer, which checks the final address, builds the
 * result and calls back through the request's state. A refused address takes the same last steps
 * from a zero-delay timer. An answer whose job is gone is dropped.
 */
#include "platform/services/browser_web_client.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/web_url_rules.h"

namespace fc {
namespace {

// One request from Start to its answer. The state is shared with the WebRequest given to the
// issuer; the owner lets a client's destructor find its own jobs in the shared map.
struct Job {
    BrowserWebClient* owner = nullptr;
    std::string url;
    bool image = false;
    std::shared_ptr<WebRequestState> state;
    WebClient::TextCallback onText;
    WebClient::ImageCallback onImage;
    std::vector<uint8_t> body;  // filled by the page's script
    std::string finalUrl;       // where the answer came from, after redirects
    std::string message;        // why it failed
};

std::map<int, Job>& Jobs() {
    static std::map<int, Job> jobs;
    return jobs;
}
// Shared by all clients, as the map is, so two clients never use the same id.
int g_nextId = 1;

// Starts the fetch of job `id`; the answer comes back through fc_web_fetch_* below.
// kind: 0 text, 1 picture.
EM_JS(void, fc_fetch_start,
      (int id, const char* url, int kind, double maxBytes, double timeoutMs, int maxSide,
       double maxPixels),
      {
          var address = UTF8ToString(url);
          var jobs = Module['fcFetches'] || (Module['fcFetches'] = {});
          var ctrl = new AbortController();
          var timedOut = false;
          var timer = setTimeout(
              function() {
                  // Set before the abort, because the aborted fetch rejects like any other failure
                  // and only this flag lets the catch below report a timeout.
                  timedOut = true;
                  ctrl.abort();
              },
              timeoutMs);
          jobs[id] = ctrl;
          function finish(status, httpStatus, bytes, width, height, message, finalUrl) {
              // The entry in jobs marks a fetch still waiting for its answer. The first finish
              // removes it, so a second one, or one after fc_fetch_abort, does nothing more.
              clearTimeout(timer);
              if (!jobs[id]) return;
              delete jobs[id];
              var n = bytes ? bytes.length : 0;
              // Called even when there are no bytes, which empties the field. HEAPU8 is read only
              // after the call, since the allocation may grow the memory and replace that view.
              var p = Module['_fc_web_fetch_buffer'](id, 0, n);
              if (n && p) HEAPU8.set(bytes, p);
              var m = new TextEncoder().encode(message || "");
              var mp = Module['_fc_web_fetch_buffer'](id, 1, m.length);
              if (m.length && mp) HEAPU8.set(m, mp);
              var u = new TextEncoder().encode(finalUrl || "");
              var up = Module['_fc_web_fetch_buffer'](id, 2, u.length);
              if (u.length && up) HEAPU8.set(u, up);
              // Must come last: it takes the job off the map, after which fc_web_fetch_buffer
              // returns null for this id.
              Module['_fc_web_fetch_done'](id, status, httpStatus, width, height);
          }
          // status: 0 ok, 1 network error, 2 HTTP error.
          function fail(message, httpStatus) {
              // Without an HTTP status the failure counts as a network error: a 404 gives status 2
              // with 404, a body over its cap gives status 1 with 0.
              finish(httpStatus ? 2 : 1, httpStatus || 0, null, 0, 0, message, "");
          }
          async function run() {
              var r = await fetch(
                  address, {signal : ctrl.signal, credentials : 'omit', redirect : 'follow'});
              // fetch resolves for error answers too, so a 404 arrives here and not in the catch.
              if (!r.ok) {
                  fail('HTTP ' + r.status, r.status);
                  return;
              }
              // A missing header counts as 0 and passes. The announced length may also be that of
              // a compressed body, so the loop below counts the bytes that really arrive.
              var announced = Number(r.headers.get('Content-Length') || '0');
              if (announced > maxBytes) {
                  ctrl.abort();
                  fail('body larger than ' + maxBytes + ' bytes', 0);
                  return;
              }
              var reader = r.body.getReader();
              var parts = [];
              var total = 0;
              for (;;) {
                  var chunk = await reader.read();
                  if (chunk.done) break;
                  total += chunk.value.length;
                  if (total > maxBytes) {
                      ctrl.abort();
                      fail('body larger than ' + maxBytes + ' bytes', 0);
                      return;
                  }
                  parts.push(chunk.value);
              }
              var bytes = new Uint8Array(total);
              var at = 0;
              for (var i = 0; i < parts.length; i++) {
                  bytes.set(parts[i], at);
                  at += parts[i].length;
              }
              // Text is passed on as raw bytes, with no decoding or check of its encoding.
              if (kind == 0) {
                  finish(0, r.status, bytes, 0, 0, "", r.url);
                  return;
              }
              // createImageBitmap reads other formats too, so the first bytes decide here that
              // only PNG and JPEG go on.
              var png = total > 8 && bytes[0] == 0x89 && bytes[1] == 0x50 && bytes[2] == 0x4E &&
                        bytes[3] == 0x47;
              var jpeg = total > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
              if (!png && !jpeg) {
                  fail('not a PNG or JPEG picture', 0);
                  return;
              }
              var bitmap;
              try {
                  bitmap = await createImageBitmap(
                      new Blob([bytes]),
                      {premultiplyAlpha : 'none', colorSpaceConversion : 'none'});
              } catch (e) {
                  fail('the picture does not decode', 0);
                  return;
              }
              var w = bitmap.width, h = bitmap.height;
              // Checked before the canvas and the RGBA copy are made, which take w * h * 4 bytes.
              if (w > maxSide || h > maxSide || w * h > maxPixels) {
                  bitmap.close();
                  fail('picture of ' + w + 'x' + h + ' is beyond the limits', 0);
                  return;
              }
              var canvas = typeof OffscreenCanvas != 'undefined' ? new OffscreenCanvas(w, h)
                                                                 : document.createElement('canvas');
              canvas.width = w;
              canvas.height = h;
              var g = canvas.getContext('2d');
              g.drawImage(bitmap, 0, 0);
              bitmap.close();
              var rgba = new Uint8Array(g.getImageData(0, 0, w, h).data.buffer);
              finish(0, r.status, rgba, w, h, "", r.url);
          }
          run().catch(function(e) {
              fail(timedOut ? 'timed out' : 'no answer (' + (e && e.message ? e.message : e) + ')',
                   0);
          });
      });

EM_JS(void, fc_fetch_abort, (int id), {
    var jobs = Module['fcFetches'];
    if (jobs && jobs[id]) {
        jobs[id].abort();
        // The abort rejects the fetch later, by which time the entry is gone, so finish sends no
        // answer for it.
        delete jobs[id];
    }
});

// The answer handed to the issuer between frames, as from the desktop client's worker.
template <class T>
void Deliver(Job& job, WebResult<T>& r, const std::function<void(const WebResult<T>&)>& done) {
    job.state->Complete([&] {
        if (done) done(r);
    });
}

// Turns the script's status into the result for the issuer, consuming the job's body. The job must
// already be off the map: the callback may start requests or destroy the client, and both change
// the map.
void Answer(Job& job, int status, int httpStatus, int width, int height) {
    std::string why;
    // The browser has already followed the redirects, so the final address gets the check that
    // Start gave the first. A refusal drops the body and the HTTP status.
    if (status == 0 && !job.finalUrl.empty() && job.finalUrl != job.url &&
        !IsAllowedUrl(job.finalUrl, &why)) {
        status = 1;
        httpStatus = 0;
        job.message = "redirect refused: " + why;
    }
    const WebStatus ws = status == 0   ? WebStatus::Ok
                         : status == 2 ? WebStatus::HttpError
                                       : WebStatus::NetworkError;
    if (job.image) {
        WebResult<Image> r;
        r.status = ws;
        r.httpStatus = httpStatus;
        r.error = job.message;
        if (ws == WebStatus::Ok) {
            // Four bytes a pixel: a 2x3 picture must come with exactly 24. This also catches a
            // body left empty because no buffer was had.
            const size_t need = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
            if (width <= 0 || height <= 0 || job.body.size() != need) {
                r.status = WebStatus::NetworkError;
                r.error = "the picture does not decode";
            } else {
                r.value.width = width;
                r.value.height = height;
                r.value.rgba = std::move(job.body);
            }
        }
        if (!r.Ok()) log::Error("web client: picture " + job.url + " refused: " + r.error);
        Deliver(job, r, job.onImage);
    } else {
        WebResult<std::string> r;
        r.status = ws;
        r.httpStatus = httpStatus;
        r.error = job.message;
        if (ws == WebStatus::Ok) r.value.assign(job.body.begin(), job.body.end());
        Deliver(job, r, job.onText);
    }
}

// Carries the job's id through the timer's single void* argument.
struct Failed {
    int id;
};

void DeliverRefused(void* data) {
    // Takes over the allocation made in Start, so it is freed even when the client was destroyed
    // before the timer ran and the job is gone.
    std::unique_ptr<Failed> f(static_cast<Failed*>(data));
    auto it = Jobs().find(f->id);
    if (it == Jobs().end()) return;
    Job job = std::move(it->second);
    Jobs().erase(it);
    Answer(job, 1, 0, 0, 0);
}

}  // namespace

extern "C" {

// Room for the answer of job `id`: which 0 the body, 1 the failure's reason, 2 the final
// address. Null for a job that is gone (released and its client destroyed).
EMSCRIPTEN_KEEPALIVE uint8_t* fc_web_fetch_buffer(int id, int which, int bytes) {
    // The pointer is into the job's own storage and holds until that field is next assigned or the
    // job leaves the map, so the script fills it at once.
    auto it = Jobs().find(id);
    if (it == Jobs().end() || bytes < 0) return nullptr;
    Job& job = it->second;
    const size_t n = static_cast<size_t>(bytes);
    if (which == 0) {
        job.body.assign(n, 0);
        return n ? job.body.data() : nullptr;
    }
    std::string& text = which == 1 ? job.message : job.finalUrl;
    text.assign(n, '\0');
    return n ? reinterpret_cast<uint8_t*>(text.data()) : nullptr;
}

EMSCRIPTEN_KEEPALIVE void fc_web_fetch_done(int id, int status, int httpStatus, int width,
                                            int height) {
    auto it = Jobs().find(id);
    if (it == Jobs().end()) return;
    Job job = std::move(it->second);
    Jobs().erase(it);
    Answer(job, status, httpStatus, width, height);
}

}  // extern "C"

BrowserWebClient::BrowserWebClient(WebClientSettings settings) : settings_(std::move(settings)) {}

// Erased jobs are never answered, so their callbacks don't run. For a refused address still
// waiting on its timer there is no fetch, and the abort does nothing.
BrowserWebClient::~BrowserWebClient() {
    for (auto it = Jobs().begin(); it != Jobs().end();) {
        if (it->second.owner != this) {
            ++it;
            continue;
        }
        fc_fetch_abort(it->first);
        it = Jobs().erase(it);
    }
}

WebRequest BrowserWebClient::GetText(std::string_view url, TextCallback done) {
    return Start(url, false, std::move(done), nullptr);
}

WebRequest BrowserWebClient::GetImage(std::string_view url, ImageCallback done) {
    return Start(url, true, nullptr, std::move(done));
}

WebRequest BrowserWebClient::Start(std::string_view url, bool image, TextCallback onText,
                                   ImageCallback onImage) {
    auto state = std::make_shared<WebRequestState>();
    const int id = g_nextId++;
    Job job{.owner = this,
            .url = std::string(url),
            .image = image,
            .state = state,
            .onText = std::move(onText),
            .onImage = std::move(onImage)};
    std::string why;
    if (!IsAllowedUrl(job.url, &why)) {
        // Never from inside the call: the answer comes between frames, as any other.
        job.message = "address refused: " + why;
        Jobs().emplace(id, std::move(job));
        emscripten_set_timeout(DeliverRefused, 0, new Failed{id});
        return WebRequest(state);
    }
    // Copied because the job, with its url, is moved into the map before the script reads the
    // address.
    const std::string address = job.url;
    Jobs().emplace(id, std::move(job));
    // The limits travel as doubles, which hold whole numbers exactly up to 2^53, beyond the range
    // of a 32-bit int parameter.
    const double cap =
        static_cast<double>(image ? settings_.maxImageBytes : settings_.maxTextBytes);
    fc_fetch_start(id, address.c_str(), image ? 1 : 0, cap,
                   static_cast<double>(settings_.totalTimeout.count()), settings_.maxImageSide,
                   static_cast<double>(settings_.maxImagePixels));
    return WebRequest(state);
}

}  // namespace fc
