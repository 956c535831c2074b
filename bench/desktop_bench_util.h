// What the desktop benchmarks share: whether a display is there, percentiles, and the
// process's memory as the kernel counts it.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace fc::bench {

inline bool HaveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Says the benchmark is skipped; the caller returns 0.
inline int SkipWithoutDisplay(const char* name) {
    std::printf("%s: skipped, no display (run it under xvfb-run -a)\n", name);
    return 0;
}

// A brief run, as CI asks of every benchmark (--benchmark_min_time=…) or a person with
// --brief: fewer frames, same figures.
inline bool Brief(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--brief" || arg.rfind("--benchmark_min_time", 0) == 0) return true;
    }
    return false;
}

// The p-th percentile (0 … 100) of the values, nearest rank.
inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t rank = static_cast<size_t>(p / 100.0 * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(rank, v.size() - 1)];
}

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM"); 0 when unknown.
inline double StatusMegabytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::atof(line.c_str() + field.size() + 1) / 1024.0;
    return 0;
}

// Resident megabytes of the GL driver's own code and data mapped from its libraries (a
// software driver carries a whole compiler), from /proc/self/smaps.
inline double DriverLibraryMegabytes() {
    std::ifstream in("/proc/self/smaps");
    std::string line;
    bool driver = false;
    double kb = 0;
    auto isDriver = [](const std::string& path) {
        for (const char* part :
             {"libLLVM", "/dri/", "libgallium", "libglapi", "mesa", "libGLX_", "libEGL_"})
            if (path.find(part) != std::string::npos) return true;
        return false;
    };
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // A mapping's first line: "start-end perms offset dev inode [path]".
        const auto dash = line.find('-');
        if (dash != std::string::npos && dash > 0 && line.find(':') > dash &&
            std::isxdigit(static_cast<unsigned char>(line[0])) && line.find(" ") > dash) {
            const auto slash = line.find('/');
            driver = slash != std::string::npos && isDriver(line.substr(slash));
        } else if (driver && line.rfind("Rss:", 0) == 0) {
            kb += std::atof(line.c_str() + 4);
        }
    }
    return kb / 1024.0;
}

}  // namespace fc::bench
