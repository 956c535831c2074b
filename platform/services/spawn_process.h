// Starting helper programs (the browser opener, the desktop notifier) without a shell.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fc {

// Starts argv[0] (looked up on PATH) with exactly the arguments in `argv`, no shell in between,
// and returns at once; the child's exit is collected on a background thread so that no zombie
// is left behind. Standard input comes from /dev/null. Returns false, with the reason in
// `error` when given, when the program could not be started (not found, not executable, ...).
bool SpawnDetached(const std::vector<std::string>& argv, std::string* error = nullptr);

// The shape of SpawnDetached, so that users can be handed a recorder in tests.
using SpawnFunction = std::function<bool(const std::vector<std::string>& argv, std::string* error)>;

}  // namespace fc
