// PreloadData: the object a level's shared-assets file holds first, listing the assets to load before
// the level itself.
#pragma once

#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"

class PreloadData : public NamedObject
{
public:
    typedef NamedObject Super;
    PreloadData(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kPreloadDataClassID; }
    int GetClassIDVirtualInternal() const override { return kPreloadDataClassID; }

    // The list only says what to load early; it keeps nothing alive.
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    std::vector<PPtr<Object>> m_Assets;
};

void RegisterClass_PreloadData();
