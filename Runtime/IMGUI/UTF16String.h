// UTF16String: a counted run of UTF-16 code units, owned or borrowed from a script string; the form every
// piece of laid-out engine text takes.
#pragma once

#include <cstdint>

namespace zx
{
class String;
}

struct UTF16String
{
    UTF16String() = default;
    // Lenient UTF-8 conversion; an illegal sequence drops the whole text (owned buffer, length 0).
    explicit UTF16String(const char* utf8) { InitFromCharPointer(utf8); }
    UTF16String(const UTF16String& other) { CopyString(other); }
    UTF16String& operator=(const UTF16String& other)
    {
        if (this != &other)
            CopyString(other);
        return *this;
    }
    ~UTF16String() { Release(); }

    void InitFromCharPointer(const char* utf8);
    // An owned copy of the other's code units.
    void CopyString(const UTF16String& other);
    // Points at the script string's characters without copying; valid while the script string lives.
    void BorrowString(const zx::String* script);

    bool operator==(const UTF16String& other) const;
    bool operator!=(const UTF16String& other) const { return !(*this == other); }

    uint16_t* text = nullptr;
    int32_t length = 0;
    bool owns = false;

private:
    void Release();
};
