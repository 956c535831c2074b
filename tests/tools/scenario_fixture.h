// A scripted scenario against the real game, with its own in-memory store, for tests.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "content/launcher.h"
#include "platform/store/key_value_store.h"
#include "tests/game/test_services.h"
#include "tools/scenario.h"

namespace fc::tools {

// Loads the game's assets once; fails with the first reason when they cannot be loaded.
inline ::testing::AssertionResult GamePrepared() {
    std::vector<std::string> errors;
    if (content::Game::Prepare(errors)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << (errors.empty() ? "the game did not prepare" : errors[0]);
}

// The output of a script, one dump a line.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class ScenarioFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(GamePrepared()); }
    test::TestServices services;
    content::Game game = WithServices(services);
    std::ostringstream out;
    ScenarioRunner runner{game, out};

private:
    static content::Game WithServices(Services& s) {
        content::Game g;
        g.UseServices(s);
        return g;
    }
};

}  // namespace fc::tools
