// SpawnDetached (spawn_process.h) in the browser's build: a page starts no programs, so every
// start fails with the reason, and the callers' own fallbacks (a log line) take over.
#include "platform/services/spawn_process.h"

namespace fc {

bool SpawnDetached(const std::vector<std::string>& argv, std::string* error) {
    if (error)
        *error = "a web page starts no programs" +
                 (argv.empty() ? std::string() : " (" + argv.front() + ")");
    return false;
}

}  // namespace fc
