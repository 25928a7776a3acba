// The in-app purchase stand-in. Contents: configuration and the scripted outcomes; the catalogue; purchases
// and receipts; restore. A damaged catalogue or receipts file is logged and read as empty.
#include "Platform/Services/Store.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <sstream>

#include "Platform/Services/JsonStore.h"
#include "Platform/Services/PopUps.h"
#include "Platform/Services/ServiceClock.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformFolders.h"

namespace services
{
namespace
{
using json = nlohmann::json;
const char kServiceName[] = "Store";
// Transaction identifiers count up from here, one per completed purchase.
const int64_t kFirstTransaction = 1000000001;

StoreTransaction Failed(const std::string& product, StoreErrorCode code, const char* description)
{
    StoreTransaction transaction;
    transaction.productIdentifier = product;
    transaction.state = kStoreTransactionFailed;
    transaction.errorCode = code;
    transaction.errorDescription = description;
    return transaction;
}
} // namespace

Store& Store::Get()
{
    static Store s_Store;
    return s_Store;
}

void Store::Configure(const std::string& documentsFolder)
{
    m_Folder = documentsFolder;
}

std::string Store::Folder() const
{
    return m_Folder.empty() ? systeminfo::GetPersistentDataPath() : m_Folder;
}

std::string Store::StorePath(const char* name) const
{
    return JsonStorePath(Folder(), "Store", name);
}

int64_t Store::Now() const
{
    if (m_Now >= 0)
        return m_Now;
    return PlatformClockSeconds();
}

bool Store::HandleScriptCommand(const std::string& command)
{
    std::istringstream words(command);
    std::string kit, verb, outcome, extra;
    words >> kit >> verb >> outcome;
    if (kit != "store" || (words >> extra))
        return false;
    if (verb == "load" && (outcome == "ok" || outcome == "fail"))
    {
        SetLoadSucceeds(outcome == "ok");
        return true;
    }
    if (verb == "sheet" && (outcome == "ok" || outcome == "fail"))
    {
        SetSheetLoads(outcome == "ok");
        return true;
    }
    if (verb != "buy")
        return false;
    if (outcome == "ok")
        SetPurchaseOutcome(kStorePurchaseSucceeds);
    else if (outcome == "cancel")
        SetPurchaseOutcome(kStorePurchaseIsCancelled);
    else if (outcome == "fail")
        SetPurchaseOutcome(kStorePurchaseFails);
    else if (outcome == "defer")
        SetPurchaseOutcome(kStorePurchaseIsDeferred);
    else
        return false;
    return true;
}

// ---- The catalogue ----

std::vector<StoreProduct> Store::ReadCatalogue() const
{
    std::vector<StoreProduct> products;
    const std::string own = StorePath("catalogue.json");
    const bool listed = !std::filesystem::exists(own) && !m_Listing.empty();
    const json catalogue = ReadJsonStore(listed ? m_Listing : own, kServiceName);
    const auto list = catalogue.find("products");
    if (list == catalogue.end() || !list->is_array())
        return products;
    for (const json& entry : *list)
    {
        StoreProduct product;
        product.identifier = JsonField<std::string>(entry, "identifier", "");
        product.title = JsonField<std::string>(entry, "title", "");
        product.description = JsonField<std::string>(entry, "description", "");
        product.price = JsonField<std::string>(entry, "price", "");
        product.currencyCode = JsonField<std::string>(entry, "currencyCode", "USD");
        if (!product.identifier.empty())
            products.push_back(product);
    }
    return products;
}

void Store::LoadProducts(const std::vector<std::string>& identifiers, ProductsDone done)
{
    std::vector<StoreProduct> found;
    std::vector<std::string> invalid;
    const bool failed = !m_LoadSucceeds;
    if (!failed)
    {
        const std::vector<StoreProduct> catalogue = ReadCatalogue();
        for (const std::string& identifier : identifiers)
        {
            auto it = std::find_if(catalogue.begin(), catalogue.end(),
                                   [&](const StoreProduct& p) { return p.identifier == identifier; });
            if (it != catalogue.end())
                found.push_back(*it);
            else
                invalid.push_back(identifier);
        }
    }
    const std::string error = failed ? "Cannot connect to the store." : "";
    m_Completions.Post([found, invalid, failed, error, done = std::move(done)] { done(found, invalid, failed, error); });
}

void Store::LoadProductSheet(const std::vector<std::string>& identifiers, std::function<void(bool loaded)> done)
{
    std::string items;
    for (const std::string& identifier : identifiers)
        items += (items.empty() ? "" : ", ") + identifier;
    const bool loads = m_SheetLoads;
    m_Completions.Post([items, loads, done = std::move(done)] {
        LogString(std::string("Store: product sheet for ") + items + (loads ? " shown" : " failed to load"));
        done(loads);
    });
}

// ---- Purchases and receipts ----

std::vector<StoreTransaction> Store::GetReceipts() const
{
    std::vector<StoreTransaction> receipts;
    const json file = ReadJsonStore(StorePath("receipts.json"), kServiceName);
    const auto list = file.find("receipts");
    if (list == file.end() || !list->is_array())
        return receipts;
    for (const json& entry : *list)
    {
        StoreTransaction receipt;
        receipt.productIdentifier = JsonField<std::string>(entry, "product", "");
        receipt.transactionIdentifier = JsonField<std::string>(entry, "transaction", "");
        receipt.date = JsonField<int64_t>(entry, "date", 0);
        receipt.state = kStoreTransactionPurchased;
        if (!receipt.productIdentifier.empty())
            receipts.push_back(receipt);
    }
    return receipts;
}

bool Store::AppendReceipt(StoreTransaction& transaction)
{
    json file = ReadJsonStore(StorePath("receipts.json"), kServiceName);
    json& list = file["receipts"];
    if (!list.is_array())
        list = json::array();
    int64_t next = std::max(kFirstTransaction, JsonField<int64_t>(file, "nextTransaction", kFirstTransaction));
    // A counter at the end of its range (a damaged file) starts again rather than overflow.
    if (next == std::numeric_limits<int64_t>::max())
        next = kFirstTransaction;
    transaction.transactionIdentifier = std::to_string(next);
    transaction.date = Now();
    list.push_back({{"product", transaction.productIdentifier},
                    {"transaction", transaction.transactionIdentifier},
                    {"date", transaction.date}});
    file["nextTransaction"] = next + 1;
    return WriteJsonStore(StorePath("receipts.json"), file);
}

void Store::Purchase(const std::string& productIdentifier, TransactionDone done)
{
    const std::vector<StoreProduct> catalogue = ReadCatalogue();
    const auto product = std::find_if(catalogue.begin(), catalogue.end(),
                                      [&](const StoreProduct& p) { return p.identifier == productIdentifier; });
    if (product == catalogue.end())
    {
        Complete(Failed(productIdentifier, kStoreErrorProductNotAvailable, "The product is not available."), "",
                 std::move(done));
        return;
    }
    // The platform asks before it charges: the product's name and price, Cancel or Buy.
    const std::string title = product->title.empty() ? productIdentifier : product->title;
    const std::string price = FormatStorePrice(*product);
    ShowQuestion("Confirm Your In-App Purchase",
                 "Do you want to buy one " + title + (price.empty() ? "" : " for " + price) + "?", {"Cancel", "Buy"},
                 [this, productIdentifier, title, done = std::move(done)](size_t button) mutable {
                     if (button == kStoreBuyButton)
                         Charge(productIdentifier, title, std::move(done));
                     else
                         Complete(Failed(productIdentifier, kStoreErrorPaymentCancelled, "The payment was cancelled."),
                                  title, std::move(done));
                 });
}

void Store::Charge(const std::string& productIdentifier, const std::string& title, TransactionDone done)
{
    StoreTransaction transaction;
    if (m_PurchaseOutcome == kStorePurchaseIsCancelled)
        transaction = Failed(productIdentifier, kStoreErrorPaymentCancelled, "The payment was cancelled.");
    else if (m_PurchaseOutcome == kStorePurchaseFails)
        transaction = Failed(productIdentifier, kStoreErrorUnknown, "The purchase could not be completed.");
    else if (m_PurchaseOutcome == kStorePurchaseIsDeferred)
    {
        transaction.productIdentifier = productIdentifier;
        transaction.state = kStoreTransactionDeferred;
    }
    else
    {
        transaction.productIdentifier = productIdentifier;
        transaction.state = kStoreTransactionPurchased;
        // A purchase the receipts file does not hold did not happen.
        if (!AppendReceipt(transaction))
        {
            ErrorString("Store: the receipts file could not be written; the purchase is refused");
            transaction = Failed(productIdentifier, kStoreErrorUnknown, "The purchase could not be completed.");
        }
    }
    Complete(transaction, title, std::move(done));
}

void Store::Complete(const StoreTransaction& transaction, const std::string& title, TransactionDone done)
{
    m_Completions.Post([transaction, title, done = std::move(done)] {
        // The platform answers a purchase with its own pop-up, by the product's title: a completed one, one
        // that waits for approval and one that failed (the user's own cancel needs no answer), so a tap on Buy
        // never ends in silence.
        const std::string name = title.empty() ? transaction.productIdentifier : title;
        if (transaction.state == kStoreTransactionPurchased)
            ShowPopUp("You're all set", "Your purchase of \"" + name + "\" was successful.");
        else if (transaction.state == kStoreTransactionDeferred)
            ShowPopUp("Purchase pending", "Your purchase of \"" + name + "\" waits for approval.");
        else if (transaction.state == kStoreTransactionFailed && transaction.errorCode != kStoreErrorPaymentCancelled)
            ShowPopUp("Cannot complete purchase", transaction.errorDescription);
        done(transaction);
    });
}

std::string FormatStorePrice(const StoreProduct& product)
{
    if (product.price.empty())
        return std::string();
    const struct
    {
        const char* code;
        const char* symbol;
    } kSymbols[] = {{"USD", "$"}, {"GBP", "\xC2\xA3"}, {"EUR", "\xE2\x82\xAC"}, {"JPY", "\xC2\xA5"}};
    for (const auto& known : kSymbols)
        if (product.currencyCode == known.code)
            return known.symbol + product.price;
    return product.currencyCode.empty() ? product.price : product.price + " " + product.currencyCode;
}

// ---- Restore ----

void Store::RestorePurchases(TransactionDone each, std::function<void(bool, std::string)> finished)
{
    if (m_Restoring)
    {
        LogString("Store: a restore is already on its way; this request adds nothing");
        if (finished)
            m_JoinedRestores.push_back(std::move(finished));
        return;
    }
    m_Restoring = true;
    std::vector<StoreTransaction> restored;
    const bool failed = !m_LoadSucceeds;
    if (!failed)
        restored = GetReceipts();
    for (StoreTransaction& transaction : restored)
        transaction.state = kStoreTransactionRestored;
    const std::string error = failed ? "Cannot connect to the store." : "";
    m_Completions.Post([this, restored, failed, error, each = std::move(each), finished = std::move(finished)] {
        m_Restoring = false;
        for (const StoreTransaction& transaction : restored)
            if (each)
                each(transaction);
        // The platform answers every restore, also one that finds nothing to give back.
        if (failed)
            ShowPopUp("Cannot restore", error);
        else if (restored.empty())
            ShowPopUp("Nothing to restore", "This account has no earlier purchases to restore.");
        else
            ShowPopUp("Purchases restored", "Your earlier purchases were restored.");
        if (finished)
            finished(failed, error);
        std::vector<std::function<void(bool, std::string)>> joined;
        joined.swap(m_JoinedRestores);
        for (const auto& waiting : joined)
            waiting(failed, error);
    });
}

void Store::Reset()
{
    m_Folder.clear();
    m_Listing.clear();
    m_Completions.Clear();
    m_LoadSucceeds = true;
    m_PurchaseOutcome = kStorePurchaseSucceeds;
    m_SheetLoads = true;
    m_Restoring = false;
    m_JoinedRestores.clear();
    m_Now = -1;
}
} // namespace services
