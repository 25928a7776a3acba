// The table of common strings that constant strings share instead of copying.
#pragma once

#include "Runtime/Containers/dynamic_array.h"

class ConstantStringManager
{
public:
    // Starts with the common strings "" (index 0, the shared empty string) and "TextMesh".
    ConstantStringManager();
    ~ConstantStringManager();

    void AddConstantString(const char* text);
    // The first common string equal to `text`, or null.
    const char* GetConstantString(const char* text) const;
    const char* GetEmptyString() const { return m_Strings[0]; }

    static void StaticInitialize();
    static void StaticCleanup();

private:
    dynamic_array<const char*> m_Strings;
};

ConstantStringManager& GetConstantStringManager();
// Null outside runtime initialisation and cleanup.
ConstantStringManager* GetConstantStringManagerPtr();
