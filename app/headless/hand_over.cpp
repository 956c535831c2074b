#include "app/headless/hand_over.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/cli/program.h"

namespace fc::app {
namespace {

namespace fs = std::filesystem;

// This program's own file, links resolved; empty when it cannot be told.
fs::path OwnExecutable(const char* argv0) {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) return self;
    // Without /proc: argv[0] when it is a path (a bare name was found on PATH: not ours to
    // guess).
    if (argv0 && std::strchr(argv0, '/')) return fs::weakly_canonical(argv0, error);
    return {};
}

}  // namespace

int HandOverToDesktop(char** argv) {
    const fs::path self = OwnExecutable(argv[0]);
    if (self.empty()) {
        std::fprintf(stderr, "%s: cannot tell where this program is, so cannot find %s\n",
                     kProgramName, kDesktopProgram);
        return 1;
    }
    const std::string desktop = (self.parent_path() / kDesktopProgram).string();
    if (access(desktop.c_str(), X_OK) != 0) {
        std::fprintf(stderr,
                     "%s: the window is played by %s, which is not installed next to this "
                     "program (%s); --headless plays without a window\n",
                     kProgramName, kDesktopProgram, desktop.c_str());
        return 1;
    }
    std::vector<char*> args;
    args.push_back(const_cast<char*>(desktop.c_str()));
    for (char** a = argv + 1; *a; ++a) args.push_back(*a);
    args.push_back(nullptr);
    std::fflush(nullptr);
    execv(desktop.c_str(), args.data());
    std::fprintf(stderr, "%s: cannot start %s: %s\n", kProgramName, desktop.c_str(),
                 std::strerror(errno));
    return 1;
}

}  // namespace fc::app
