// The store's notice on screen: shown while the store has one, through scene loads, and gone
// when the store clears it.
#include <gtest/gtest.h>

#include <string>

#include "content/launcher.h"
#include "content/store_notice.h"
#include "platform/store/memory_store.h"
#include "tests/game/screens_game_fixture.h"

namespace fc::test {
namespace {

// An in-memory store whose notice the test sets.
class NoticeStore final : public KeyValueStore {
public:
    std::string notice;

    void DeleteAll() override { values_.DeleteAll(); }
    void DeleteKey(std::string_view key) override { values_.DeleteKey(key); }
    std::vector<Entry> Entries() const override { return values_.Entries(); }
    std::string Notice() const override { return notice; }

private:
    std::optional<Value> Find(std::string_view key) const override {
        for (auto& [k, v] : values_.Entries()) {
            if (k == key) return v;
        }
        return std::nullopt;
    }
    bool Contains(std::string_view key) const override { return values_.HasKey(key); }
    void Put(std::string_view key, Value value) override {
        if (const int* number = std::get_if<int>(&value)) {
            values_.SetInt(key, *number);
        } else {
            values_.SetString(key, std::get<std::string>(value));
        }
    }

    MemoryStore values_;
};

using StoreNoticeOnScreen = ScreensGame;

TEST_F(StoreNoticeOnScreen, ShowsTheStoresNoticeThroughSceneLoadsUntilItIsCleared) {
    NoticeStore notices;
    services.store = &notices;
    Launch();
    EXPECT_FALSE(Shown("StoreNoticeBar")) << "a notice without a fault";

    notices.notice = "progress can't be saved: the disk is full";
    Tick();
    EXPECT_TRUE(Shown("StoreNoticeBar"));
    EXPECT_EQ(Text("StoreNoticeText"), notices.notice);

    // A new level is a new scene: the notice stays, and there is still only one.
    Retry();
    Run(0.5f);
    EXPECT_TRUE(Shown("StoreNoticeBar"));
    EXPECT_EQ(w().FindAll<content::StoreNotice>(true).size(), 1u);
    EXPECT_FALSE(gm().gameIsOver) << "the notice held the run";

    notices.notice.clear();
    Tick();
    EXPECT_FALSE(Shown("StoreNoticeBar")) << "the notice outlived the fault";
}

TEST_F(StoreNoticeOnScreen, AFaultFoundAtStartIsShownFromTheFirstScene) {
    NoticeStore notices;
    notices.notice = "progress can't be saved: another copy of the game is using it";
    services.store = &notices;
    game.Launch(content::kFirstScene);
    Tick();
    EXPECT_TRUE(Shown("StoreNoticeBar"));
    Run(1.0f);  // on to the game scene
    ASSERT_EQ(w().ActiveScene(), content::kGameSceneIndex);
    EXPECT_TRUE(Shown("StoreNoticeBar"));
    EXPECT_EQ(Text("StoreNoticeText"), notices.notice);
    EXPECT_EQ(w().FindAll<content::StoreNotice>(true).size(), 1u);
}

}  // namespace
}  // namespace fc::test
