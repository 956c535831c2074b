/*
 * Checks the coin wallet, whose balance lives in the key-value store with a cached copy in
 * StoreManager::totalCoins, and the labels that display it. A change is clamped, stored and then
 * announced to the subscribers, and the store wins whenever it disagrees with the cache. Cache and
 * subscriber list are static, so they outlive a test unless they are reset. The Wallet tests use
 * StoreManager alone; the WalletLabels tests add a scene whose labels subscribe while shown.
 */
#include <gtest/gtest.h>

#include <climits>
#include <thread>

#include "tests/game/economy_fixture.h"
#include "tests/game/test_services.h"

namespace fc::test {
namespace {

// Calls FreshLaunch on both sides of a test: before it so that nothing is inherited, after it so
// that nothing is left for other suites in the same process.
class Wallet : public ::testing::Test {
protected:
    void SetUp() override { FreshLaunch(); }
    void TearDown() override { FreshLaunch(); }
    StoreWorld store;
};

TEST_F(Wallet, FreshInstallReadsZeroAndWritesNothing) {
    EXPECT_EQ(StoreManager::GetCoins(), 0);
    EXPECT_FALSE(Store().HasKey(GameEnums::totalCoins)) << "reading must not create the key";
}

// The balance stays within 0 and INT_MAX. Signed overflow is undefined in C++, so the sum has to
// be bounded without first being computed in an int: 2147483000 + 1000 is already past 2147483647.
// Deducting INT_MIN is the harshest row, because its negation does not fit an int either.
TEST_F(Wallet, AddAndDeductStayWithinZeroAndTheTopWithoutWrapping) {
    enum Op { Add, Deduct };
    struct Row {
        const char* fault;
        int start;
        Op op;
        // May be negative: an add then lowers the balance and a deduct raises it, under the same
        // two limits.
        int amount;
        int expected;
    } rows[] = {
        {.fault = "a plain add is lost", .start = 0, .op = Add, .amount = 1000, .expected = 1000},
        {.fault = "deducting more than the balance goes negative",
         .start = 3000,
         .op = Deduct,
         .amount = 5000,
         .expected = 0},
        {.fault = "an add past the top wraps",
         .start = 2147483000,
         .op = Add,
         .amount = 1000,
         .expected = INT_MAX},
        {.fault = "the largest add onto the largest balance wraps",
         .start = INT_MAX,
         .op = Add,
         .amount = INT_MAX,
         .expected = INT_MAX},
        {.fault = "a negative add goes below zero",
         .start = 100,
         .op = Add,
         .amount = -500,
         .expected = 0},
        {.fault = "the smallest add wraps",
         .start = 0,
         .op = Add,
         .amount = INT_MIN,
         .expected = 0},
        {.fault = "deducting a negative amount past the top wraps",
         .start = INT_MAX - 5,
         .op = Deduct,
         .amount = -10,
         .expected = INT_MAX},
        {.fault = "deducting the smallest int wraps",
         .start = 5,
         .op = Deduct,
         .amount = INT_MIN,
         .expected = INT_MAX},
        {.fault = "an exact deduct leaves something",
         .start = 5000,
         .op = Deduct,
         .amount = 5000,
         .expected = 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        // Sets the starting balance behind the wallet's back, which leaves the cache holding the
        // previous row's result.
        Store().SetInt(GameEnums::totalCoins, r.start);
        StoreManager::GetCoins();  // the caller's check before a deduct refreshes the cache
        if (r.op == Add) {
            StoreManager::AddCoins(r.amount, false);
        } else {
            StoreManager::DeductCoins(r.amount);
        }
        // A default of -1 lies outside the permitted range, so a missing key cannot pass for a
        // stored 0.
        EXPECT_EQ(Store().GetInt(GameEnums::totalCoins, -1), r.expected);
        // The cache must hold the clamped value as well, not the raw sum.
        EXPECT_EQ(StoreManager::totalCoins, r.expected);
    }
}

// The line is written at error level whichever value the second argument has. After both calls the
// balance is 980, so a log of the balance could not be mistaken for -20.
TEST_F(Wallet, AddCoinsWritesItsErrorLineWithTheAmountAsGiven) {
    LogCapture log;
    StoreManager::AddCoins(1000, true);
    StoreManager::AddCoins(-20, false);
    EXPECT_EQ(log.Count("-->> AddCoins 1000"), 1);
    EXPECT_EQ(log.Count("-->> AddCoins -20"), 1) << "the amount asked for, not the balance";
    EXPECT_EQ(log.ErrorCount(), 2);
    // Drops the two lines above so that the deduct is judged on an empty log.
    log.Clear();
    StoreManager::DeductCoins(10);
    EXPECT_EQ(log.Lines().size(), 0u) << "a deduct logs nothing";
}

TEST_F(Wallet, AValueWrittenElsewhereIsPickedUpByTheNextCall) {
    StoreManager::AddCoins(100, false);
    Store().SetInt(GameEnums::totalCoins, 5000);
    // Has to read the store before adding: 5000 + 10 gives 5010, whereas the cached 100 would have
    // given 110.
    StoreManager::AddCoins(10, false);
    EXPECT_EQ(Store().GetInt(GameEnums::totalCoins), 5010) << "AddCoins added to a stale cache";
    Store().SetInt(GameEnums::totalCoins, 42);
    EXPECT_EQ(StoreManager::GetCoins(), 42);
    EXPECT_EQ(StoreManager::totalCoins, 42);
}

TEST_F(Wallet, SubscribersRunAfterTheNewBalanceIsStored) {
    std::vector<int> seen;
    // The handler reads the balance through the wallet itself, so it records what a label would
    // see and shows that GetCoins may be called during a notification.
    auto id = StoreManager::Subscribe([&] { seen.push_back(StoreManager::GetCoins()); });
    StoreManager::AddCoins(300, false);
    // A plain read must not notify; if it did, a third entry would appear in the list.
    StoreManager::GetCoins();
    StoreManager::DeductCoins(100);
    // The handler refers to a local vector, so it must be gone before the test returns.
    StoreManager::Unsubscribe(id);
    EXPECT_EQ(seen, (std::vector<int>{300, 200}));
}

// Subscriptions are told apart by their id, not by their handler. The first add therefore runs the
// same handler twice, the second once more for a total of 3, and the last one not at all.
TEST_F(Wallet, SubscribingTwiceGivesTwoEntriesAndUnsubscribingRemovesOne) {
    int calls = 0;
    auto handler = [&] { ++calls; };
    auto a = StoreManager::Subscribe(handler);
    auto b = StoreManager::Subscribe(handler);
    EXPECT_EQ(StoreManager::SubscriberCount(), 2);
    StoreManager::AddCoins(1, false);
    EXPECT_EQ(calls, 2);
    StoreManager::Unsubscribe(a);
    StoreManager::Unsubscribe(a);  // already gone: removes nothing more
    EXPECT_EQ(StoreManager::SubscriberCount(), 1);
    StoreManager::AddCoins(1, false);
    EXPECT_EQ(calls, 3);
    StoreManager::Unsubscribe(b);
    EXPECT_EQ(StoreManager::SubscriberCount(), 0);
    StoreManager::AddCoins(1, false);
    EXPECT_EQ(calls, 3);
}

TEST_F(Wallet, SubscriptionsFromManyThreadsAreNeitherLostNorDoubled) {
    // Across the threads that makes 8000 subscriptions, of which 4000 are dropped at once and 4000
    // remain.
    constexpr int kThreads = 8, kEach = 500;
    std::vector<std::thread> threads;
    // Sized before the threads start and not resized afterwards; a thread appends to its own inner
    // list, so the test needs no lock here.
    std::vector<std::vector<StoreManager::HandlerId>> ids(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &ids] {
            for (int i = 0; i < kEach; ++i) {
                // Keeping one and dropping one mixes inserts with removals, so a removal in one
                // thread can meet an insert in another.
                auto keep = StoreManager::Subscribe([] {});
                auto drop = StoreManager::Subscribe([] {});
                StoreManager::Unsubscribe(drop);
                ids[static_cast<size_t>(t)].push_back(keep);
            }
        });
    }
    // The count and the id lists are read after the join, when no thread is changing them.
    for (auto& th : threads) th.join();
    EXPECT_EQ(StoreManager::SubscriberCount(), kThreads * kEach);
    // Removing by the collected ids must empty the list, which shows that the returned ids belong
    // to the entries that stayed.
    for (auto& list : ids)
        for (auto id : list) StoreManager::Unsubscribe(id);
    EXPECT_EQ(StoreManager::SubscriberCount(), 0);
}

TEST(WalletLabels, ShownLabelsRefreshAndAHiddenOneReadsAfreshWhenShown) {
    EconomyScene s;
    ASSERT_EQ(s.balanceTexts.size(), 3u);
    EXPECT_EQ(s.balanceTexts[0]->text, "+0") << "the HUD's label, found among its children";
    EXPECT_EQ(StoreManager::SubscriberCount(), 1) << "only the shown label listens";
    s.shopPage->SetActive(true);
    s.chestPage->SetActive(true);
    // The HUD's label was listening already; showing the two pages adds one subscriber for each.
    EXPECT_EQ(StoreManager::SubscriberCount(), 3);

    StoreManager::AddCoins(1000, true);
    // A change counts up to the new balance: under way half-way through, exact at the end.
    s.Run(CoinsStatus::kCountSeconds / 2);
    for (UiText* t : s.balanceTexts) EXPECT_NE(t->text, "+0") << "the count did not start";
    for (UiText* t : s.balanceTexts) EXPECT_NE(t->text, "+1000") << "no count: a cut";
    // The additional 0.05 s is three frames of slack, so rounding the two halves to whole frames
    // cannot end the run before the count does.
    s.Run(CoinsStatus::kCountSeconds / 2 + 0.05f);
    for (UiText* t : s.balanceTexts) EXPECT_EQ(t->text, "+1000");

    s.chestPage->SetActive(false);
    EXPECT_EQ(StoreManager::SubscriberCount(), 2) << "a hidden label must let go";
    // The balance is now 1500, yet the hidden chest label must still read 1000.
    StoreManager::AddCoins(500, false);
    s.Run(CoinsStatus::kCountSeconds + 0.05f);
    EXPECT_EQ(s.balanceTexts[2]->text, "+1000") << "a hidden label does not refresh";
    Store().SetInt(GameEnums::totalCoins, 12500);  // changed behind the wallet's back
    s.chestPage->SetActive(true);
    // No frames run after the page is shown, so the label must take the stored value at once
    // instead of counting up to it.
    EXPECT_EQ(s.balanceTexts[2]->text, "+12500") << "shown again, it reads the store afresh";
}

TEST(WalletLabels, AReloadLeavesNoLabelOfTheOldSceneSubscribed) {
    EconomyScene s;
    s.shopPage->SetActive(true);
    EXPECT_EQ(StoreManager::SubscriberCount(), 2);
    s.Reload();
    // The HUD and shop labels of the old scene are gone, and the new scene starts with just its
    // HUD label showing.
    EXPECT_EQ(StoreManager::SubscriberCount(), 1);
    StoreManager::AddCoins(7, false);  // would call into a destroyed label
    s.Run(CoinsStatus::kCountSeconds + 0.05f);
    // Shows that the one remaining subscription belongs to the new HUD label and works.
    EXPECT_EQ(s.balanceTexts[0]->text, "+7");
}

}  // namespace
}  // namespace fc::test
