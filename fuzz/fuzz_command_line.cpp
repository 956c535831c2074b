// The command line: the input is split at NUL bytes into arguments; the first byte picks the
// front end's default. Options that parse keep to their ranges.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/cli/options.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool windowByDefault = (data[0] & 1) != 0;
    std::vector<std::string> args{"fishcatch"};
    std::string arg;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    if (!arg.empty()) args.push_back(arg);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const fc::app::ParseResult r =
        fc::app::ParseOptions(static_cast<int>(args.size()), argv.data(), windowByDefault);
    if (r.exitCode) {
        FC_FUZZ_CHECK(*r.exitCode == 0 || *r.exitCode == 2);
        return 0;
    }
    const fc::app::Options& o = r.options;
    FC_FUZZ_CHECK(o.levels >= 1 && static_cast<uint64_t>(o.levels) <= fc::app::kMaxLevelsOption);
    FC_FUZZ_CHECK(o.frames == -1 ||
                  (o.frames >= 0 && static_cast<uint64_t>(o.frames) <= fc::app::kMaxFramesOption));
    FC_FUZZ_CHECK(o.monkey == -1 ||
                  (o.monkey >= 1 && static_cast<uint64_t>(o.monkey) <= fc::app::kMaxMonkeyOption));
    FC_FUZZ_CHECK(!(o.monkey > 0 && o.window));  // the monkey runs headless
    return 0;
}
