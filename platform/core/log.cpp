/*
 * Sends each line to stderr, if echo is on, and to each LogCapture alive at that moment. Captures
 * enter and leave a shared list in their constructor and destructor. One mutex guards that list,
 * and each capture has its own for its lines.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace fc {
namespace {

// A local static is built on first use, so a line written while another file's globals are being
// set up still finds it ready.
std::mutex& SinksMutex() {
    static std::mutex m;
    return m;
}
std::vector<LogCapture*>& Sinks() {
    static std::vector<LogCapture*> sinks;
    return sinks;
}
std::atomic<bool> g_echo{true};

}  // namespace

namespace log {

void Write(LogLevel level, std::string_view text) {
    // Held until the last sink has the line: sinks agree on the order, and a capture being
    // destroyed waits for the write. The sink's own mutex comes second; the reverse order
    // elsewhere could deadlock.
    std::lock_guard lock(SinksMutex());
    if (g_echo.load(std::memory_order_relaxed)) {
        std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                     static_cast<int>(text.size()), text.data());
    }
    for (LogCapture* sink : Sinks()) {
        std::lock_guard sinkLock(sink->mutex_);
        sink->lines_.push_back({level, std::string(text)});
    }
}

void SetEcho(bool on) {
    g_echo.store(on);
}
bool Echo() {
    return g_echo.load();
}

}  // namespace log

LogCapture::LogCapture() {
    std::lock_guard lock(SinksMutex());
    Sinks().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(SinksMutex());
    auto& sinks = Sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), this), sinks.end());
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<LogLine> LogCapture::Take() {
    std::lock_guard lock(mutex_);
    std::vector<LogLine> out;
    out.swap(lines_);
    return out;
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const LogLine& l) { return l.text == text; }));
}

int LogCapture::ErrorCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(
        lines_.begin(), lines_.end(), [](const LogLine& l) { return l.level == LogLevel::Error; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace fc
