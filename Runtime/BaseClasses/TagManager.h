// TagManager: the global manager that stores the user tags, the user layer names and the sorting
// layers; reading it rebuilds the process-wide tag and layer tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Tags.h"

struct SortingLayerEntry
{
    std::string name;
    uint32_t userID = 0;
    uint32_t uniqueID = 0;

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(userID, "userID");
        transfer.Transfer(uniqueID, "uniqueID");
        transfer.Align();
    }
};

// The stored form's content: user tags, one name per layer, the sorting layers.
struct TagManagerStoredData
{
    std::vector<std::string> tags;
    std::string layers[kNumLayers];
    std::vector<SortingLayerEntry> sortingLayers;
};

class TagManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    TagManager(ObjectMemLabel label, ObjectCreationMode mode);

    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kTagManagerClassID; }
    int GetClassIDVirtualInternal() const override { return kTagManagerClassID; }
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    // Rebuilds the process-wide tables from the defaults and the stored names.
    void ApplyStoredData(const TagManagerStoredData& data);
    // The stored form of the current tables (an empty tag name appended as the stored form requires).
    TagManagerStoredData MakeStoredData() const;

    void ResetSortingLayers();
    // Puts {"Default", 0, 0} in front when no entry has userID 0; then finds the default index.
    void AddDefaultLayerIfNeeded();
    const std::vector<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }
    int GetDefaultSortingLayerIndex() const { return m_DefaultLayerIndex; }

    int GetSortingLayerValueFromUniqueID(uint32_t uniqueID) const;
    uint32_t GetSortingLayerUserIDFromValue(int value) const;

private:
    std::vector<SortingLayerEntry> m_SortingLayers;
    int m_DefaultLayerIndex;
};

TagManager* GetTagManagerPtr();
// Through the tag manager in the context; 0 without one.
int GetSortingLayerValueFromUniqueID(uint32_t uniqueID);
uint32_t GetSortingLayerUserIDFromValue(int value);

void RegisterClass_TagManager();
