// Store: the stand-in for the platform's in-app purchase service. The catalogue is local
// (Documents/Store/catalogue.json), a purchase asks for confirmation first (the platform's pop-up with the
// product's name and price, Cancel and Buy: a Cancel ends it as cancelled by the user) and then ends as
// scripted ("store buy ok|cancel|fail|defer"), a
// completed purchase is written to the receipts file (Documents/Store/receipts.json) and a restore gives
// every receipt back. Without a catalogue of its own the store offers the application's listing. A completed
// purchase and every restore answer with the platform's pop-up. Loading the catalogue can be scripted to fail
// ("store load ok|fail"). Every
// completion arrives on the main queue a turn after its request, through the installed poster. A product
// sheet loads or fails to load as scripted ("store sheet ok|fail").
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Services/CompletionQueue.h"

namespace services
{
struct StoreProduct
{
    std::string identifier;
    std::string title;
    std::string description;
    std::string price;  // as shown, "0.99"
    std::string currencyCode;
};

// The platform's transaction states, in its order.
enum StoreTransactionState
{
    kStoreTransactionPurchased = 0,
    kStoreTransactionFailed = 1,
    kStoreTransactionDeferred = 2,
    kStoreTransactionRestored = 3,
};

// The platform's payment error codes (what a failed transaction carries).
enum StoreErrorCode
{
    kStoreErrorNone = -1,
    kStoreErrorUnknown = 0,
    kStoreErrorClientInvalid = 1,
    kStoreErrorPaymentCancelled = 2,
    kStoreErrorPaymentInvalid = 3,
    kStoreErrorPaymentNotAllowed = 4,
    kStoreErrorProductNotAvailable = 5,
};

struct StoreTransaction
{
    std::string productIdentifier;
    std::string transactionIdentifier;  // empty unless purchased or restored
    StoreTransactionState state = kStoreTransactionFailed;
    StoreErrorCode errorCode = kStoreErrorNone;
    std::string errorDescription;
    int64_t date = 0;  // seconds since 1970
};

// The price as the store shows it: "$0.99" for 0.99 US dollars, the code after prices of other currencies;
// empty without a price.
std::string FormatStorePrice(const StoreProduct& product);

// The confirmation's buttons: Cancel, then Buy.
const size_t kStoreCancelButton = 0;
const size_t kStoreBuyButton = 1;

// What the next purchases end as, once confirmed.
enum StorePurchaseOutcome
{
    kStorePurchaseSucceeds,
    kStorePurchaseIsCancelled,
    kStorePurchaseFails,
    kStorePurchaseIsDeferred,
};

class Store
{
public:
    using Poster = CompletionQueue::Poster;
    using ProductsDone =
        std::function<void(std::vector<StoreProduct> products, std::vector<std::string> invalidIdentifiers,
                           bool failed, std::string error)>;
    using TransactionDone = std::function<void(const StoreTransaction&)>;

    static Store& Get();

    // Where the catalogue and receipts live; until called, the player's persistent data folder.
    void Configure(const std::string& documentsFolder);
    // The products of the application's store listing, a file in the catalogue's form that its content pack
    // ships: the catalogue wherever the folder above holds none of its own. Empty: no listing.
    void SetListing(const std::string& listingFile) { m_Listing = listingFile; }
    void SetPoster(Poster poster) { m_Completions.SetPoster(std::move(poster)); }
    // Runs the completions queued while no poster was installed (one turn's worth).
    void RunPendingCompletions() { m_Completions.RunPending(); }
    void SetLoadSucceeds(bool succeeds) { m_LoadSucceeds = succeeds; }
    void SetPurchaseOutcome(StorePurchaseOutcome outcome) { m_PurchaseOutcome = outcome; }
    void SetSheetLoads(bool loads) { m_SheetLoads = loads; }
    // Handles a "store ..." script command; false when it is not one.
    bool HandleScriptCommand(const std::string& command);
    // The time receipts are stamped with (seconds since 1970); the system clock unless set.
    void SetNow(int64_t secondsSince1970) { m_Now = secondsSince1970; }

    // The catalogue's entries among `identifiers`; the others come back as invalid.
    void LoadProducts(const std::vector<std::string>& identifiers, ProductsDone done);
    // One transaction: once the user confirms it, purchased (and a receipt written), failed, or deferred,
    // as scripted; cancelled when the user cancels. A product outside the catalogue fails as not available
    // without asking.
    void Purchase(const std::string& productIdentifier, TransactionDone done);
    // Every receipt as a restored transaction, in purchase order, then `finished`. One asked for while an
    // earlier one is still on its way adds nothing (two fingers on Restore): that one's answer stands for both,
    // its `finished` called with the earlier one's outcome.
    void RestorePurchases(TransactionDone each, std::function<void(bool failed, std::string error)> finished);
    // The product sheet for these items: shown (logged) when it loads, `done` false when it fails to.
    void LoadProductSheet(const std::vector<std::string>& identifiers, std::function<void(bool loaded)> done);
    // The receipts file's entries (tests, and the kits' receipt checks).
    std::vector<StoreTransaction> GetReceipts() const;

    // Back to the start-up state (tests).
    void Reset();

private:
    std::string Folder() const;
    std::string StorePath(const char* name) const;
    std::vector<StoreProduct> ReadCatalogue() const;
    bool AppendReceipt(StoreTransaction& transaction);
    // The confirmed purchase ends as scripted.
    void Charge(const std::string& productIdentifier, const std::string& title, TransactionDone done);
    // The transaction reaches `done` a turn later.
    void Complete(const StoreTransaction& transaction, const std::string& title, TransactionDone done);
    int64_t Now() const;

    std::string m_Folder;
    std::string m_Listing;
    CompletionQueue m_Completions;
    bool m_LoadSucceeds = true;
    StorePurchaseOutcome m_PurchaseOutcome = kStorePurchaseSucceeds;
    bool m_SheetLoads = true;
    bool m_Restoring = false;
    std::vector<std::function<void(bool, std::string)>> m_JoinedRestores;
    int64_t m_Now = -1;
};
} // namespace services
