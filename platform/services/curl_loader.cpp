// libcurl is opened when the game first asks for it (a request, an address to check), not when
// the program starts: it and the few dozen libraries it needs take milliseconds to load and
// megabytes to hold before the first frame, and most runs never go online. The curl functions
// the game calls are defined here under curl's own names and go through to the library once it
// is open; without it, each says it failed (one error line), and the web client fails its
// requests as it does with no network.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>

#include "platform/core/log.h"

namespace {

constexpr const char* kLibrary = "libcurl.so.4";

struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_free) free = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_wakeup) multiWakeup = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_set) urlSet = nullptr;
    decltype(&curl_url_get) urlGet = nullptr;
    decltype(&curl_url_cleanup) urlCleanup = nullptr;
};

template <class F>
bool Find(void* library, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(library, name));
    if (!f) fc::log::Error(fc::Cat(kLibrary, " has no ", name, ": the game plays offline"));
    return f != nullptr;
}

Curl Open() {
    Curl c;
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        fc::log::Error(fc::Cat("cannot load ", kLibrary, " (", why ? why : "not found",
                               "): the game plays offline"));
        return c;
    }
    Curl found;
    const bool all =
        Find(library, "curl_global_init", found.globalInit) &&
        Find(library, "curl_free", found.free) && Find(library, "curl_easy_init", found.easyInit) &&
        Find(library, "curl_easy_setopt", found.easySetopt) &&
        Find(library, "curl_easy_getinfo", found.easyGetinfo) &&
        Find(library, "curl_easy_cleanup", found.easyCleanup) &&
        Find(library, "curl_easy_strerror", found.easyStrerror) &&
        Find(library, "curl_multi_init", found.multiInit) &&
        Find(library, "curl_multi_add_handle", found.multiAddHandle) &&
        Find(library, "curl_multi_remove_handle", found.multiRemoveHandle) &&
        Find(library, "curl_multi_perform", found.multiPerform) &&
        Find(library, "curl_multi_poll", found.multiPoll) &&
        Find(library, "curl_multi_wakeup", found.multiWakeup) &&
        Find(library, "curl_multi_info_read", found.multiInfoRead) &&
        Find(library, "curl_multi_cleanup", found.multiCleanup) &&
        Find(library, "curl_url", found.url) && Find(library, "curl_url_set", found.urlSet) &&
        Find(library, "curl_url_get", found.urlGet) &&
        Find(library, "curl_url_cleanup", found.urlCleanup);
    // All or nothing: a library without some of them is one the game does not use. It stays
    // open for the rest of the process either way.
    return all ? found : c;
}

// Opened by the first call, on whichever thread makes it.
const Curl& Library() {
    static const Curl curl = Open();
    return curl;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
    const auto f = Library().globalInit;
    return f ? f(flags) : CURLE_FAILED_INIT;
}

void curl_free(void* p) {
    if (const auto f = Library().free) f(p);
}

CURL* curl_easy_init(void) {
    const auto f = Library().easyInit;
    return f ? f() : nullptr;
}

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    const auto f = Library().easySetopt;
    if (!f) return CURLE_FAILED_INIT;
    // One argument follows, of the type the option's number says (curl's own rule).
    va_list args;
    va_start(args, option);
    CURLcode rc;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        rc = f(curl, option, va_arg(args, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        rc = f(curl, option, va_arg(args, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        rc = f(curl, option, va_arg(args, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        rc = f(curl, option, va_arg(args, curl_off_t));
    else
        rc = f(curl, option, va_arg(args, void*));
    va_end(args);
    return rc;
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    const auto f = Library().easyGetinfo;
    if (!f) return CURLE_FAILED_INIT;
    // Every kind of information is written through a pointer.
    va_list args;
    va_start(args, info);
    const CURLcode rc = f(curl, info, va_arg(args, void*));
    va_end(args);
    return rc;
}

void curl_easy_cleanup(CURL* curl) {
    if (const auto f = Library().easyCleanup) f(curl);
}

const char* curl_easy_strerror(CURLcode code) {
    const auto f = Library().easyStrerror;
    return f ? f(code) : "the network library is not there";
}

CURLM* curl_multi_init(void) {
    const auto f = Library().multiInit;
    return f ? f() : nullptr;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
    const auto f = Library().multiAddHandle;
    return f ? f(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
    const auto f = Library().multiRemoveHandle;
    return f ? f(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    const auto f = Library().multiPerform;
    return f ? f(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_poll(CURLM* multi, struct curl_waitfd extra[], unsigned int count,
                          int timeoutMs, int* numfds) {
    const auto f = Library().multiPoll;
    return f ? f(multi, extra, count, timeoutMs, numfds) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    const auto f = Library().multiWakeup;
    return f ? f(multi) : CURLM_INTERNAL_ERROR;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
    const auto f = Library().multiInfoRead;
    if (!f) {
        if (queued) *queued = 0;
        return nullptr;
    }
    return f(multi, queued);
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    const auto f = Library().multiCleanup;
    return f ? f(multi) : CURLM_INTERNAL_ERROR;
}

CURLU* curl_url(void) {
    const auto f = Library().url;
    return f ? f() : nullptr;
}

CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* content, unsigned int flags) {
    const auto f = Library().urlSet;
    return f ? f(url, part, content, flags) : CURLUE_OUT_OF_MEMORY;
}

// Newer versions of curl take the handle as const here.
#if LIBCURL_VERSION_NUM >= 0x080300
CURLUcode curl_url_get(const CURLU* url, CURLUPart part, char** content, unsigned int flags) {
#else
CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** content, unsigned int flags) {
#endif
    const auto f = Library().urlGet;
    if (content) *content = nullptr;
    return f ? f(url, part, content, flags) : CURLUE_OUT_OF_MEMORY;
}

void curl_url_cleanup(CURLU* url) {
    if (const auto f = Library().urlCleanup) f(url);
}

}  // extern "C"
