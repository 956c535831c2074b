// Scenario scripts: any text run against the real game, headless, on an in-memory store. Steps
// that would run long (a wait or frame count past two seconds of play) are left out, so each
// input stays quick; the step reader still sees every other form of them. What the script
// prints, the JSON dumps among it, must be valid UTF-8.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "content/launcher.h"
#include "fuzz/fuzz_check.h"
#include "platform/core/log.h"
#include "platform/services/services.h"
#include "platform/store/memory_store.h"
#include "tools/json.h"
#include "tools/scenario.h"

namespace {

constexpr int kMaxLines = 48;
constexpr double kMaxFrames = 120;

// Whether `line` is a wait or frames step asking for more than kMaxFrames frames.
bool RunsLong(const std::string& line) {
    std::istringstream in(line);
    std::string op, arg;
    in >> op >> arg;
    if (op != "wait" && op != "frames") return false;
    const double v = std::strtod(arg.c_str(), nullptr);
    const double frames = op == "wait" ? v * 60 : v;
    return !std::isfinite(frames) || frames > kMaxFrames;
}

bool ValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = fc::tools::Utf8SequenceLength(s.substr(i));
        if (n == 0) return false;
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = [] {
        fc::log::SetEcho(false);
        std::vector<std::string> errors;
        if (!fc::content::Game::Prepare(errors)) {
            std::fprintf(stderr, "the game does not prepare: %s\n",
                         errors.empty() ? "?" : errors[0].c_str());
            std::abort();
        }
        return true;
    }();
    (void)prepared;
    std::string script;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    int lines = 0;
    for (std::string line; lines < kMaxLines && std::getline(in, line); ++lines)
        if (!RunsLong(line)) script += line + "\n";
    fc::MemoryStore memory;
    fc::Services services;
    services.store = &memory;
    fc::content::Game game;
    game.UseServices(services);
    std::ostringstream out;
    {
        fc::tools::ScenarioRunner runner(game, out);
        std::string error;
        if (!runner.Run(script, &error)) FC_FUZZ_CHECK(!error.empty());
    }
    FC_FUZZ_CHECK(ValidUtf8(out.str()));
    return 0;
}
