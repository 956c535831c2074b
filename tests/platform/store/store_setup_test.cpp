// How the game finds its store: the process-wide accessor and the default file path.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <optional>
#include <string>

#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"

namespace fc {
namespace {

TEST(StoreAccess, TheDefaultStoreIsOneInMemoryStoreForTheWholeProcess) {
    KeyValueStore& first = Store();
    first.SetInt("LevelsFinished", 3);
    EXPECT_EQ(&Store(), &first) << "each call makes a store of its own";
    EXPECT_EQ(Store().GetInt("LevelsFinished"), 3);

    MemoryStore mine;
    SetStore(&mine);
    EXPECT_EQ(&Store(), &mine);
    Store().SetInt("LevelsFinished", 8);
    EXPECT_EQ(mine.GetInt("LevelsFinished"), 8);

    SetStore(nullptr);
    EXPECT_EQ(&Store(), &first);
    EXPECT_EQ(Store().GetInt("LevelsFinished"), 3) << "going back to the default wiped it";
    Store().DeleteAll();
}

TEST(StoreAccess, ScopedStoreInstallsAFreshStoreAndPutsBackThePreviousOne) {
    MemoryStore outer;
    SetStore(&outer);
    outer.SetInt("HighScore", 50);
    {
        ScopedStore fresh;
        EXPECT_EQ(&Store(), &fresh.store());
        EXPECT_FALSE(Store().HasKey("HighScore")) << "the scoped store is not empty";
        Store().SetInt("HighScore", 70);
        {
            MemoryStore inner;
            ScopedStore scoped(inner);
            EXPECT_EQ(&Store(), &inner);
        }
        EXPECT_EQ(&Store(), &fresh.store()) << "nesting did not restore the outer scoped store";
        EXPECT_EQ(Store().GetInt("HighScore"), 70);
    }
    EXPECT_EQ(&Store(), &outer);
    EXPECT_EQ(Store().GetInt("HighScore"), 50);
    SetStore(nullptr);
}

// Sets or clears environment variables for the life of the object.
class EnvironmentOverride {
public:
    void Set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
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
        env.Set("SOMEGAME_STORE", row.override);
        env.Set("XDG_DATA_HOME", row.dataHome);
        env.Set("HOME", row.home);
        EXPECT_EQ(DefaultStorePath({"SOMEGAME_STORE", "somegame"}), row.expected);
    }
}

}  // namespace
}  // namespace fc
