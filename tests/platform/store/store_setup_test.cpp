// How the game finds its store: the current world's services, and the default file path.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/services.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"

namespace fc {
namespace {

// Checks that Store() leads to the store set in the services of the current world, which is the
// newest one alive, and returns to the earlier world's store when the newer one ends. With no
// store set it must still return an object that can be called, but one that keeps nothing and logs
// an error. DefaultStorePath is then run over a table of environment settings, with
// EnvironmentOverride putting the variables back after each row.
TEST(StoreAccess, StoreIsTheCurrentWorldsStore) {
    MemoryStore outer;
    World first;
    first.GetServices().store = &outer;
    Store().SetInt("LevelsFinished", 3);
    EXPECT_EQ(outer.GetInt("LevelsFinished"), 3) << "written somewhere else";
    {
        // Declared before the world that points to it, so it is destroyed after that world.
        MemoryStore inner;
        World second;  // the current world while it lives
        second.GetServices().store = &inner;
        EXPECT_EQ(&Store(), &inner);
        EXPECT_FALSE(Store().HasKey("LevelsFinished")) << "the other world's store leaks in";
    }
    EXPECT_EQ(&Store(), &outer) << "the first world is not current again";
}

TEST(StoreAccess, WithoutAStoreNothingIsKeptAndAnErrorIsWritten) {
    struct Case {
        const char* fault;
        bool withWorld;
    } cases[] = {
        {"no world at all: a second store keeps what is written", false},
        {"a world with no store: a second store keeps what is written", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Stays empty in the first row, so that no World is built there at all.
        std::optional<World> world;
        if (c.withWorld) world.emplace();
        // A new capture for each row, so the second row needs an error of its own and cannot pass
        // on the first row's.
        LogCapture log;
        Store().SetInt("LevelsFinished", 4);
        EXPECT_EQ(Store().GetInt("LevelsFinished", -1), -1);
        EXPECT_TRUE(Store().Entries().empty());
        EXPECT_GE(log.ErrorCount(), 1) << "the missing store goes unreported";
    }
}

// Sets or clears environment variables for the life of the object.
class EnvironmentOverride {
public:
    void Set(const char* name, const char* value) {
        // Only the first Set of a name saves the old value. A second one would otherwise record
        // the override as the value to restore.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // Copied into a string because a later setenv may invalidate the pointer from getenv.
            // An empty optional records that the variable was not set, which differs from being
            // set to "".
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvironmentOverride() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DefaultStorePath, FollowsTheOverrideThenTheUsersDataFolder) {
    struct Row {
        const char* fault;
        const char* override;
        const char* dataHome;
        const char* home;
        std::string expected;
    };
    // A null pointer clears the variable and "" sets it to empty. The expected paths treat both
    // alike, falling through to the next choice.
    const Row rows[] = {
        {"the override is ignored", "/games/save.db", "/data", "/home/p", "/games/save.db"},
        {"a relative override is rewritten", "save.db", nullptr, "/home/p", "save.db"},
        {"an empty override is taken as a path", "", "/data", "/home/p",
         "/data/somegame/progress.db"},
        {"the data folder is ignored", nullptr, "/data", "/home/p", "/data/somegame/progress.db"},
        {"a slash at the end of the data folder doubles", nullptr, "/data/", "/home/p",
         "/data/somegame/progress.db"},
        {"a relative data folder is used", nullptr, "data", "/home/p",
         "/home/p/.local/share/somegame/progress.db"},
        {"an empty data folder is used", nullptr, "", "/home/p",
         "/home/p/.local/share/somegame/progress.db"},
        {"home is not the fallback", nullptr, nullptr, "/home/p",
         "/home/p/.local/share/somegame/progress.db"},
        {"no home gives an absolute or empty path", nullptr, nullptr, nullptr,
         "somegame-progress.db"},
        {"an empty home is used", nullptr, nullptr, "", "somegame-progress.db"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        EnvironmentOverride env;
        // All three variables are set or cleared for every row, so the environment of the machine
        // running the test cannot change the result.
        env.Set("SOMEGAME_STORE", row.override);
        env.Set("XDG_DATA_HOME", row.dataHome);
        env.Set("HOME", row.home);
        EXPECT_EQ(DefaultStorePath({"SOMEGAME_STORE", "somegame"}), row.expected);
    }
}

}  // namespace
}  // namespace fc
