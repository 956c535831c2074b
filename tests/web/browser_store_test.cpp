// The browser's store on the page's real localStorage (run in a page by fishcatch-web-tests).
// The lock's answer comes from the page's event loop, after a test has run: each test hands
// its stores their answer itself (LockAnswered), as the page would.
#include "platform/store/browser_store.h"

#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace fc {
namespace {

EM_JS(void, ClearStorage, (), { window.localStorage.clear(); });
EM_JS(void, SetRaw, (const char* key, const char* value),
      { window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value)); });
EM_JS(int, HasRaw, (const char* key),
      { return window.localStorage.getItem(UTF8ToString(key)) == null ? 0 : 1; });
// The page's storage refuses every write, as a full one does, until let go.
EM_JS(void, FillStorage, (int full), {
    if (full) {
        Module['fcRealSetItem'] = Storage.prototype.setItem;
        Storage.prototype.setItem = function() {
            var e = new Error('full');
            e.name = 'QuotaExceededError';
            throw e;
        };
    } else if (Module['fcRealSetItem']) {
        Storage.prototype.setItem = Module['fcRealSetItem'];
    }
});

class BrowserStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ClearStorage(); }
    void TearDown() override {
        FillStorage(0);
        ClearStorage();
    }
    // A store that holds the progress, as the first copy of the game does.
    std::unique_ptr<BrowserStore> Open() {
        auto s = BrowserStore::Open([this](const std::string& line) { problems.push_back(line); });
        s->LockAnswered(true);
        return s;
    }
    std::vector<std::string> problems;
};

TEST_F(BrowserStoreTest, EveryWriteIsThereForTheNextPage) {
    {
        auto s = Open();
        ASSERT_EQ(s->GetState(), BrowserStore::State::Saving);
        s->SetInt("LevelsFinished", 7);
        s->SetString("name", std::string("caf\xc3\xa9 \0x", 8));
        s->SetInt("gone", 1);
        s->DeleteKey("gone");
        // No Flush and no orderly close needed: the next page reads what the setters wrote.
        s.release();  // a page that is closed runs no destructor
    }
    auto again = Open();
    EXPECT_EQ(again->GetInt("LevelsFinished"), 7);
    EXPECT_EQ(again->GetString("name"), std::string("caf\xc3\xa9 \0x", 8));
    EXPECT_FALSE(again->HasKey("gone"));
    EXPECT_TRUE(problems.empty());
    again->DeleteAll();
    EXPECT_FALSE(HasRaw("fishcatch/LevelsFinished"));
}

TEST_F(BrowserStoreTest, DamagedEntriesAreSetAsideAndHugeOnesClamped) {
    SetRaw("fishcatch/Broken", "x:1");
    SetRaw("fishcatch/Huge", "i:99999999999");
    SetRaw("other-site-key", "left alone");
    auto s = Open();
    EXPECT_FALSE(s->HasKey("Broken")) << "the game starts a damaged key afresh";
    EXPECT_FALSE(HasRaw("fishcatch/Broken"));
    EXPECT_TRUE(HasRaw("fishcatch-damaged/Broken")) << "and what was there is kept aside";
    EXPECT_EQ(s->GetInt("Huge"), INT_MAX);
    EXPECT_TRUE(HasRaw("fishcatch/Huge")) << "kept until the game writes it again";
    EXPECT_TRUE(HasRaw("other-site-key"));
    EXPECT_EQ(s->Entries().size(), 1u);
}

TEST_F(BrowserStoreTest, ASecondCopyReadsButNeverWrites) {
    auto first = Open();
    first->SetInt("coins", 50);
    auto second = BrowserStore::Open({});
    if (second->GetState() != BrowserStore::State::WaitingForLock)
        GTEST_SKIP() << "no Web Locks in this browser: every copy saves";
    second->SetInt("early", 1);  // before the answer: waits in memory
    EXPECT_FALSE(HasRaw("fishcatch/early"));
    second->LockAnswered(false);  // the first copy has the lock
    EXPECT_FALSE(second->IsPersistent());
    EXPECT_EQ(second->GetInt("coins"), 50);
    second->SetInt("coins", 0);
    EXPECT_EQ(second->GetInt("coins"), 0);
    EXPECT_FALSE(second->Notice().empty());
    auto third = Open();
    EXPECT_EQ(third->GetInt("coins"), 50) << "the second copy undid nothing";
    EXPECT_FALSE(third->HasKey("early"));
}

TEST_F(BrowserStoreTest, WritesBeforeTheLocksAnswerAreSavedOnceItIsHeld) {
    auto s = BrowserStore::Open({});
    if (s->GetState() != BrowserStore::State::WaitingForLock)
        GTEST_SKIP() << "no Web Locks in this browser: the store saves from the start";
    s->SetInt("LevelsFinished", 3);
    EXPECT_FALSE(HasRaw("fishcatch/LevelsFinished"));
    s->LockAnswered(true);
    EXPECT_TRUE(HasRaw("fishcatch/LevelsFinished"));
}

TEST_F(BrowserStoreTest, AFullStoragePlaysOnInMemoryAndCatchesUp) {
    auto s = Open();
    FillStorage(1);
    s->SetInt("a", 1);
    s->SetInt("b", 2);
    EXPECT_EQ(s->GetInt("a"), 1) << "the game reads what it wrote";
    ASSERT_EQ(problems.size(), 1u) << "one line for the fault, not one per write";
    EXPECT_NE(problems[0].find("full"), std::string::npos) << problems[0];
    EXPECT_FALSE(s->Notice().empty());
    FillStorage(0);
    s->SetInt("c", 3);
    EXPECT_TRUE(s->Notice().empty()) << "saving works again";
    auto next = Open();
    EXPECT_EQ(next->GetInt("a"), 1) << "what could not be saved is saved with the next write";
    EXPECT_EQ(next->GetInt("b"), 2);
    EXPECT_EQ(next->GetInt("c"), 3);
}

TEST_F(BrowserStoreTest, StorageThatCannotBeWrittenPlaysInMemoryFromWhatIsStored) {
    SetRaw("fishcatch/LevelsFinished", "i:12");
    FillStorage(1);
    auto s = Open();
    EXPECT_EQ(s->GetState(), BrowserStore::State::InMemory);
    EXPECT_EQ(s->GetInt("LevelsFinished"), 12) << "a full storage still has the progress";
    ASSERT_EQ(problems.size(), 1u);
    s->SetInt("x", 4);
    EXPECT_EQ(s->GetInt("x"), 4);
    EXPECT_EQ(problems.size(), 1u);
}

}  // namespace
}  // namespace fc
