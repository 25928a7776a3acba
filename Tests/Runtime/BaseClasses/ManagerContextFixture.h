// Test fixture: a fresh manager context whose "file" global managers come from s_FileManagers.
#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

class ManagerContextFixture : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        ManagerContextInitializeClasses();
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        s_FileManagers.clear();
        SetExtractGlobalManagersFunction(&ExtractFromTestFile);
    }
    void TearDown() override
    {
        SetExtractGlobalManagersFunction(nullptr);
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, true);
        for (Object* o : all)
            DestroySingleObject(o);
        ObjectModelFixture::TearDown();
    }

    // What the start-up reads as the global managers of the main data file.
    static inline GlobalManagerMap s_FileManagers;

private:
    static GlobalManagerMap ExtractFromTestFile(const std::string&) { return s_FileManagers; }
};
