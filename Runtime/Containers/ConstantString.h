// A name string that is either shared with the table of common strings or an owned,
// reference-counted copy; one pointer-sized word.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryLabels.h"

class ConstantString
{
public:
    ConstantString() : m_Buffer(nullptr) {}
    ConstantString(const char* text, MemLabelId label) : m_Buffer(nullptr) { assign(text, label); }
    ConstantString(const ConstantString& other) : m_Buffer(nullptr) { assign(other); }
    ConstantString& operator=(const ConstantString& other)
    {
        assign(other);
        return *this;
    }
    ~ConstantString() { cleanup(); }

    // Points at the shared empty string.
    void create_empty();
    void assign(const char* text, MemLabelId label);
    void assign(const ConstantString& other);
    // Releases the value and becomes null.
    void cleanup();

    const char* c_str() const { return reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(m_Buffer) & ~uintptr_t(1)); }
    bool owns_string() const { return (reinterpret_cast<uintptr_t>(m_Buffer) & 1) != 0; }
    bool operator==(const char* text) const;
    bool operator==(const ConstantString& other) const { return *this == other.c_str(); }

    // Holders of an owned text; 0 for shared or null values.
    uint32_t GetReferenceCount() const;

private:
    const char* m_Buffer;
};
