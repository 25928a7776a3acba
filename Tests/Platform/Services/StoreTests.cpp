/*
 * Drives the store service through its single shared instance against files in a scratch folder: a
 * catalogue that the tests write and a receipts file that purchases write. Product loads,
 * purchases, restores and product sheets only queue their outcome, and RunPendingCompletions
 * delivers it, so the tests check that nothing is heard before that call. A purchase of a listed
 * product also waits for an answer to its confirmation pop-up. Script commands choose how later
 * requests end, and the pop-up records show what the user would have been told.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "Platform/Services/PopUps.h"
#include "Platform/Services/ServiceClock.h"
#include "Platform/Services/Store.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"

using namespace services;

namespace
{
class StoreTest : public ::testing::Test
{
protected:
    // The store and the pop-up records outlive a test, so both are reset here before use.
    // Configure comes after the catalogue is written and after Reset, and the fixed time comes
    // last, so every test starts from the same two products, no receipts and a known date.
    void SetUp() override
    {
        m_Folder = std::filesystem::path(m_Scratch.Path()) / "store-docs";
        std::filesystem::remove_all(m_Folder);
        // Makes both the account folder and its Store subfolder, which the stream below needs
        // because it cannot create folders itself.
        std::filesystem::create_directories(m_Folder / "Store");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the store can read it.
        std::ofstream(m_Folder / "Store" / "catalogue.json")
            << R"({"products": [{"identifier": "game.removeads", "title": "No ads", "price": "0.99"},
                                {"identifier": "game.coins", "title": "Coins", "price": "1.99"}]})";
        store().Reset();
        store().Configure(m_Folder.string());
        // Receipts carry this date until a test calls SetNow(-1), which hands dating over to the
        // platform clock.
        store().SetNow(1700000000);
        ResetPopUps();
    }
    void TearDown() override
    {
        store().Reset();
        ResetPopUps();
    }
    static Store& store() { return Store::Get(); }

    // One purchase, its confirmation (when the store asks for one) answered with `button` and its
    // completion delivered.
    static StoreTransaction Buy(const std::string& product, size_t button = kStoreBuyButton)
    {
        // The callback below writes into this local by reference, so the pending completions are
        // run before the function returns.
        StoreTransaction result;
        // A marker that only a delivered transaction overwrites. It proves below that the answer
        // alone delivers nothing, and it stays in the result if no completion ever comes.
        result.errorDescription = "not delivered";
        // Earlier purchases' answers go first: the confirmation is the newest message.
        while (!PopUps().empty())
            DismissPopUp();
        store().Purchase(product, [&](const StoreTransaction& t) { result = t; });
        // A product missing from the catalogue gets no confirmation, so the title is checked
        // before a button is pressed. After this the records hold only what the store showed for
        // this purchase.
        if (!PopUps().empty() && PopUps().front().title == "Confirm Your In-App Purchase")
            AnswerPopUp(button);
        // Even an answered confirmation only queues the outcome; the callback must not run inside
        // Purchase or AnswerPopUp.
        EXPECT_EQ("not delivered", result.errorDescription) << "completions come a turn later";
        store().RunPendingCompletions();
        return result;
    }

    // The fixture is built anew for each test, so each has its own scratch folder object.
    TemporaryFolder m_Scratch;
    std::filesystem::path m_Folder;
};

TEST_F(StoreTest, LoadsTheCatalogueEntriesAskedForAndNamesTheOthers)
{
    std::vector<std::string> names, invalid;
    // Starts as the opposite of the expected value, so the check below also fails if the callback
    // never runs.
    bool failed = true;
    store().LoadProducts({"game.coins", "game.unknown"}, [&](auto products, auto bad, bool f, std::string) {
        for (const StoreProduct& p : products)
            names.push_back(p.identifier + " " + p.title + " " + p.price);
        invalid = bad;
        failed = f;
    });
    // LoadProducts has returned, yet its callback has not run.
    EXPECT_TRUE(names.empty());
    store().RunPendingCompletions();
    EXPECT_FALSE(failed);
    // The found product comes with its catalogue title and price, while the unknown one is listed
    // apart; one missing identifier does not make the whole load fail.
    EXPECT_EQ(std::vector<std::string>{"game.coins Coins 1.99"}, names);
    EXPECT_EQ(std::vector<std::string>{"game.unknown"}, invalid);

    ASSERT_TRUE(store().HandleScriptCommand("store load fail"));
    std::string error;
    // The first load left `failed` false, so a true value afterwards can only come from this
    // callback. A failed load hands over no products, even for an identifier the catalogue has,
    // and gives an error text.
    store().LoadProducts({"game.coins"}, [&](auto products, auto, bool f, std::string e) {
        failed = f && products.empty();
        error = e;
    });
    store().RunPendingCompletions();
    EXPECT_TRUE(failed);
    EXPECT_FALSE(error.empty());
}

TEST_F(StoreTest, PurchasesEndAsScriptedAndOnlySuccessesWriteReceipts)
{
    // One scripted outcome with the product bought under it and everything the caller and the user
    // should see.
    struct Case
    {
        const char* command;
        const char* product;
        StoreTransactionState state;
        StoreErrorCode error;
        // The platform's answer once the transaction ends: none to the user's own cancel.
        const char* answer;
    };
    // The row order matters: the last two rows are the successful ones, and the receipts are
    // compared with them in that order after the loop. The unknown product runs under \"store buy
    // ok\" to show that a scripted success does not override the catalogue.
    const Case cases[] = {
        {"store buy cancel", "game.coins", kStoreTransactionFailed, kStoreErrorPaymentCancelled, ""},
        {"store buy fail", "game.coins", kStoreTransactionFailed, kStoreErrorUnknown,
         "Cannot complete purchase / The purchase could not be completed."},
        {"store buy defer", "game.coins", kStoreTransactionDeferred, kStoreErrorNone,
         "Purchase pending / Your purchase of \"Coins\" waits for approval."},
        {"store buy ok", "game.unknown", kStoreTransactionFailed, kStoreErrorProductNotAvailable,
         "Cannot complete purchase / The product is not available."},
        {"store buy ok", "game.removeads", kStoreTransactionPurchased, kStoreErrorNone,
         "You're all set / Your purchase of \"No ads\" was successful."},
        {"store buy ok", "game.coins", kStoreTransactionPurchased, kStoreErrorNone,
         "You're all set / Your purchase of \"Coins\" was successful."},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(store().HandleScriptCommand(c.command)) << c.command;
        // Buy dismisses the pop-ups of the previous row first, so the records read below belong to
        // this purchase alone.
        const StoreTransaction t = Buy(c.product);
        EXPECT_EQ(c.product, t.productIdentifier);
        EXPECT_EQ(c.state, t.state) << c.command << " " << c.product;
        EXPECT_EQ(c.error, t.errorCode) << c.command << " " << c.product;
        // A transaction identifier exists exactly when the purchase went through; failed and
        // deferred ones have none.
        EXPECT_EQ(c.state == kStoreTransactionPurchased, !t.transactionIdentifier.empty());
        // Joins all pop-ups as \"title / message\" with \"; \" between them, so a second,
        // unexpected pop-up would also make the comparison fail.
        std::string answers;
        for (const PopUpRecord& shown : PopUps())
            answers += (answers.empty() ? "" : "; ") + shown.title + " / " + shown.message;
        EXPECT_EQ(c.answer, answers) << c.command << " " << c.product;
    }
    const std::vector<StoreTransaction> receipts = store().GetReceipts();
    // Six purchases ran, but only the two that ended as purchased left a receipt; the deferred one
    // did not.
    ASSERT_EQ(2u, receipts.size());
    EXPECT_EQ("game.removeads", receipts[0].productIdentifier);
    EXPECT_EQ("game.coins", receipts[1].productIdentifier);
    EXPECT_NE(receipts[0].transactionIdentifier, receipts[1].transactionIdentifier);
    // The date set in SetUp, not the time of the machine.
    EXPECT_EQ(1700000000, receipts[1].date);

    // Refused in turn for an unknown outcome, an unknown action, another service's prefix and a
    // word too many.
    for (const char* bad : {"store buy maybe", "store sell ok", "gc auth ok", "store buy ok now"})
        EXPECT_FALSE(store().HandleScriptCommand(bad)) << bad;
}

// The platform asks before it charges: the product's name and its price in the catalogue's currency, Cancel
// and Buy. Nothing is charged or written until the answer; a Cancel ends the purchase as the user's cancel,
// whatever the run scripted, and writes no receipt. A product the catalogue lacks fails without asking.
TEST_F(StoreTest, APurchaseAsksForConfirmationAndACancelChargesNothing)
{
    // Replaces the catalogue after Configure; the store must see the new products, so it cannot
    // rely on what the file held at configuration.
    std::ofstream(m_Folder / "Store" / "catalogue.json")
        << R"({"products": [{"identifier": "game.removeads", "title": "No ads", "price": "0.99"},
                            {"identifier": "game.gems", "title": "Gems", "price": "2,49", "currencyCode": "EUR"},
                            {"identifier": "game.gift", "title": "Gift", "price": "1", "currencyCode": "SEK"},
                            {"identifier": "game.free", "title": "Free"}]})";
    // The price is text and goes into the question as written, so \"2,49\" keeps its comma. No
    // currency code gives a dollar sign, EUR gives its sign in front, SEK is written after the
    // amount, and a product without a price drops the \"for\" part. The literal is split after
    // \\xAC because a hexadecimal escape would otherwise swallow the digit 2 that follows.
    const struct
    {
        const char* product;
        const char* message;
    } asks[] = {
        {"game.removeads", "Do you want to buy one No ads for $0.99?"},
        {"game.gems", "Do you want to buy one Gems for \xE2\x82\xAC" "2,49?"},
        {"game.gift", "Do you want to buy one Gift for 1 SEK?"},
        {"game.free", "Do you want to buy one Free?"},
    };
    for (const auto& c : asks)
    {
        bool heard = false;
        store().Purchase(c.product, [&](const StoreTransaction&) { heard = true; });
        ASSERT_EQ(1u, PopUps().size()) << c.product;
        EXPECT_EQ("Confirm Your In-App Purchase", PopUps().front().title);
        EXPECT_EQ(c.message, PopUps().front().message);
        EXPECT_EQ((std::vector<std::string>{"Cancel", "Buy"}), PopUps().front().buttons);
        // Running the completions with the question still open must deliver nothing: the purchase
        // is not queued until a button is pressed.
        store().RunPendingCompletions();
        EXPECT_FALSE(heard) << "no answer, no transaction";
        EXPECT_TRUE(store().GetReceipts().empty());
        // Drops the unanswered question so that the next product again finds exactly one pop-up.
        ResetPopUps();
    }

    // Scripts a success on purpose, so that the failure below can only come from the Cancel
    // button.
    ASSERT_TRUE(store().HandleScriptCommand("store buy ok"));
    LogCapture log;
    const StoreTransaction cancelled = Buy("game.removeads", kStoreCancelButton);
    EXPECT_EQ(kStoreTransactionFailed, cancelled.state);
    EXPECT_EQ(kStoreErrorPaymentCancelled, cancelled.errorCode);
    EXPECT_TRUE(cancelled.transactionIdentifier.empty());
    EXPECT_TRUE(store().GetReceipts().empty());
    EXPECT_TRUE(log.Contains("Pop-up: answered Cancel"));
    EXPECT_TRUE(PopUps().empty()) << "a cancel shows no success";

    // The script is unchanged since the cancel; only the button differs, and now a receipt is
    // written.
    const StoreTransaction bought = Buy("game.removeads");
    EXPECT_EQ(kStoreTransactionPurchased, bought.state);
    EXPECT_EQ(1u, store().GetReceipts().size());
    ASSERT_EQ(1u, PopUps().size());
    EXPECT_EQ("You're all set", PopUps().front().title);
    ResetPopUps();

    // Checked before the completions run: the failure is already queued, but no question was put
    // to the user.
    store().Purchase("game.unknown", [](const StoreTransaction&) {});
    EXPECT_TRUE(PopUps().empty()) << "nothing to confirm for a product the store does not sell";
    store().RunPendingCompletions();
}

TEST_F(StoreTest, AReceiptOnVirtualTimeCarriesThePlayedDate)
{
    // A run on virtual time dates its receipts by the clock it plays, as the analytics events and the game do.
    store().SetNow(-1);
    VirtualClock clock;
    int64_t start = 0;
    ASSERT_TRUE(ParseLocalWallDate("2026-03-02T10:00:00", start));
    clock.SetWallStart(start);
    clock.AdvanceSeconds(90.5);
    SetPlatformClock(&clock);
    // Read back from the clock instead of being worked out as start plus 90.5, so the test does
    // not depend on how the half second is turned into whole seconds. Nothing advances the clock
    // between here and the purchase, so both read the same second.
    const int64_t played = PlatformClockSeconds();
    ASSERT_TRUE(store().HandleScriptCommand("store buy ok"));
    const StoreTransaction t = Buy("game.coins");
    // The clock is a local object, so the platform is detached from it once the transaction has
    // been delivered.
    SetPlatformClock(nullptr);
    EXPECT_EQ(kStoreTransactionPurchased, t.state);
    EXPECT_EQ(played, t.date);
    EXPECT_GT(std::abs(played - std::time(nullptr)), 3600) << "the played date is not today's";
}

TEST_F(StoreTest, RestoreGivesBackEveryReceiptInOrderThenFinishes)
{
    // Both callbacks write to this one list, so it records their order as well as their number.
    std::vector<std::string> heard;
    auto restore = [&] {
        heard.clear();
        store().RestorePurchases(
            [&](const StoreTransaction& t) {
                heard.push_back(t.productIdentifier + (t.state == kStoreTransactionRestored ? " restored" : " ?"));
            },
            [&](bool failed, std::string) { heard.push_back(failed ? "failed" : "finished"); });
        store().RunPendingCompletions();
    };
    restore();
    // Having no receipts is not a failure: the finishing callback still runs, without any
    // transaction before it.
    EXPECT_EQ(std::vector<std::string>{"finished"}, heard);

    // No outcome has been scripted, so these rely on purchases succeeding by default after Reset.
    Buy("game.removeads");
    Buy("game.coins");
    restore();
    EXPECT_EQ((std::vector<std::string>{"game.removeads restored", "game.coins restored", "finished"}), heard);

    // The two receipts are still on disk, yet a failing restore hands out none of them and reports
    // only the failure.
    store().SetLoadSucceeds(false);
    restore();
    EXPECT_EQ(std::vector<std::string>{"failed"}, heard);
}

// The application's listing stands in for a catalogue the account folder lacks, and only then; the platform
// answers a completed purchase and every restore (with purchases, without, failed) with a pop-up.
TEST_F(StoreTest, TheListingIsTheCatalogueWithoutOneAndPurchasesAndRestoresAnswerWithAPopUp)
{
    // Lies beside the Store folder, not in it, so it is used only because SetListing names it.
    const std::filesystem::path listing = m_Folder / "listing.json";
    std::ofstream(listing) << R"({"products": [{"identifier": "game.listed", "title": "Listed", "price": "0.99"}]})";
    store().SetListing(listing.string());
    // The catalogue and the listing are not merged: while the catalogue exists, a product found
    // only in the listing cannot be bought.
    EXPECT_EQ(kStoreTransactionFailed, Buy("game.listed").state) << "the account's own catalogue comes first";
    std::filesystem::remove(m_Folder / "Store" / "catalogue.json");
    // With the catalogue file gone its products go too, so the store does not keep answering from
    // an earlier read.
    EXPECT_EQ(kStoreTransactionFailed, Buy("game.removeads").state);
    ResetPopUps();
    EXPECT_EQ(kStoreTransactionPurchased, Buy("game.listed").state);
    ASSERT_EQ(1u, PopUps().size());
    EXPECT_EQ("Your purchase of \"Listed\" was successful.", PopUps()[0].message);

    auto answer = [&] {
        ResetPopUps();
        // Neither callback is needed; the pop-up is shown whether or not the caller listens.
        store().RestorePurchases(nullptr, nullptr);
        store().RunPendingCompletions();
        // The title counts only when there is exactly one pop-up, so a missing or doubled answer
        // shows up as a mismatch.
        return PopUps().size() == 1 ? PopUps()[0].title : std::string("no single pop-up");
    };
    EXPECT_EQ("Purchases restored", answer());
    // The receipts are looked up in the file at each restore, so deleting it is enough to leave
    // nothing to give back.
    std::filesystem::remove(m_Folder / "Store" / "receipts.json");
    EXPECT_EQ("Nothing to restore", answer());
    store().SetLoadSucceeds(false);
    EXPECT_EQ("Cannot restore", answer());
}

// Restores asked for before the first one's answer (fingers on Restore in consecutive frames) give back each
// receipt once and answer with one pop-up; every asker hears the outcome. Once answered, a restore restores again.
TEST_F(StoreTest, ARestoreAskedForWhileOneIsOnItsWayAddsNothing)
{
    ASSERT_EQ(kStoreTransactionPurchased, Buy("game.removeads").state);
    // The pass with a receipt must come first, since the second pass deletes the file. The second
    // pass also shows that an answered restore no longer blocks a new one.
    for (bool found : {true, false})
    {
        if (!found)
            std::filesystem::remove(m_Folder / "Store" / "receipts.json");
        ResetPopUps();
        int restored = 0, finished = 0;
        LogCapture log;
        // Of the three requests the first starts the restore and the other two join it, which
        // gives the two log lines expected below.
        for (int ask = 0; ask < 3; ++ask)
            store().RestorePurchases([&](const StoreTransaction&) { ++restored; }, [&](bool, std::string) { ++finished; });
        EXPECT_EQ(2u, log.CountContaining("Store: a restore is already on its way; this request adds nothing"));
        store().RunPendingCompletions();
        // The counter is shared by all three requests, so 1 means that the single receipt reached
        // one transaction callback, while `finished` reaches 3 because each asker is told the end.
        EXPECT_EQ(found ? 1 : 0, restored);
        EXPECT_EQ(3, finished);
        ASSERT_EQ(1u, PopUps().size());
        EXPECT_EQ(found ? "Purchases restored" : "Nothing to restore", PopUps()[0].title);
    }
}

TEST_F(StoreTest, DamagedFilesAreLoggedAndReadAsEmpty)
{
    // JSON that breaks off inside its array, as a half-written file would.
    std::ofstream(m_Folder / "Store" / "receipts.json") << "{\"receipts\": [";
    LogCapture log;
    EXPECT_TRUE(store().GetReceipts().empty());
    EXPECT_EQ(1u, log.CountContaining("is damaged"));

    // A purchase starts the receipts afresh.
    EXPECT_EQ(kStoreTransactionPurchased, Buy("game.coins").state);
    // The purchase replaced the unreadable file, so its receipt can be read back.
    EXPECT_EQ(1u, store().GetReceipts().size());

    // A damaged catalogue offers no products, so even one that was sold a moment ago is now
    // unavailable.
    std::ofstream(m_Folder / "Store" / "catalogue.json", std::ios::trunc) << "[1, 2";
    EXPECT_EQ(kStoreErrorProductNotAvailable, Buy("game.coins").errorCode);
}

// A receipts file whose counter is at the end of its range, or out of it, or not a whole number: the next
// receipt takes the first number again (or the number cut to a whole one) and the file stays readable.
TEST_F(StoreTest, AReceiptCounterAtOrPastItsEndStartsAgain)
{
    // The counter is kept as text and put into the file unquoted, so that the parser meets the
    // number exactly as spelled. The first row is the largest signed 64-bit value, which has no
    // successor to store; the next two do not fit that type; the last is in range and only loses
    // its fraction, giving 1000000005.
    const struct
    {
        const char* counter;
        const char* transaction;
    } cases[] = {
        {"9223372036854775807", "1000000001"},
        {"18446744073709551615", "1000000001"},
        {"1e300", "1000000001"},
        {"1000000005.5", "1000000005"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.counter);
        // Truncating also drops the receipt of the previous row, which is why each pass counts
        // exactly one.
        std::ofstream(m_Folder / "Store" / "receipts.json", std::ios::trunc)
            << "{\"receipts\": [], \"nextTransaction\": " << c.counter << "}";
        EXPECT_EQ(c.transaction, Buy("game.coins").transactionIdentifier);
        // Reads the file that the purchase has just rewritten, which shows that the counter stored
        // in it did not spoil it.
        EXPECT_EQ(1u, store().GetReceipts().size());
    }
}
TEST_F(StoreTest, AProductSheetLoadsOrFailsAsScriptedOnALaterTurn)
{
    std::vector<bool> loads;
    store().LoadProductSheet({"123"}, [&](bool loaded) { loads.push_back(loaded); });
    // Comes between the two requests on purpose: the first was made before it and still succeeds,
    // so an outcome is fixed when the sheet is asked for, not when it is delivered.
    ASSERT_TRUE(store().HandleScriptCommand("store sheet fail"));
    store().LoadProductSheet({"123"}, [&](bool loaded) { loads.push_back(loaded); });
    EXPECT_TRUE(loads.empty());
    store().RunPendingCompletions();
    EXPECT_EQ((std::vector<bool>{true, false}), loads);
    EXPECT_FALSE(store().HandleScriptCommand("store sheet maybe"));
}
} // namespace
