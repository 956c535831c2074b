// The game's log: normal and error lines, echoed to stderr and readable by tests.
//
// Any thread may write. Lines are delivered to every installed sink in the order written.
// A LogCapture collects lines for as long as it lives (tests, the scenario dump).
#pragma once

#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace log {

void Write(LogLevel level, std::string_view text);
inline void Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
inline void Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

// Echo to stderr (on by default; the headless runner turns it off for quiet runs).
void SetEcho(bool on);
bool Echo();

}  // namespace log

// Concatenates its arguments as text: Cat("spacesCreated ", 3) == "spacesCreated 3".
template <class... Args>
std::string Cat(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

// Collects every line written while it lives. Thread-safe.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<LogLine> Take();                 // returns the lines and forgets them
    bool Contains(std::string_view text) const;  // any line equal to text
    int Count(std::string_view text) const;      // lines equal to text
    int ErrorCount() const;
    void Clear();

private:
    friend void log::Write(LogLevel, std::string_view);
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace fc
