// UTF16String: conversion from UTF-8, copying, borrowing and comparison.
#include "Runtime/IMGUI/UTF16String.h"

#include <cstring>

#include "Platform/Zentrix/String.h"
#include "Runtime/Allocator/MemoryMacros.h"

void UTF16String::Release()
{
    if (owns && text)
        VELTO_FREE(kMemUTF16String, text);
    text = nullptr;
    length = 0;
    owns = false;
}

namespace
{
// The bytes that form whole sequences, or -1 when a sequence is impossible: a stray continuation or a lead
// byte no sequence starts with, or a continuation byte missing inside the input. A sequence cut off by the
// end is left out of the count.
int WholeSequenceBytes(const unsigned char* s, size_t n)
{
    size_t i = 0;
    while (i < n)
    {
        const unsigned char b = s[i];
        if (b < 0x80)
        {
            ++i;
            continue;
        }
        if (b < 0xC0 || b >= 0xF8)
            return -1;
        const size_t need = b >= 0xF0 ? 3 : (b >= 0xE0 ? 2 : 1);
        for (size_t k = 1; k <= need; ++k)
        {
            if (i + k >= n)
                return int(i);
            if ((s[i + k] & 0xC0) != 0x80)
                return -1;
        }
        i += need + 1;
    }
    return int(n);
}
} // namespace

void UTF16String::InitFromCharPointer(const char* utf8)
{
    Release();
    const size_t bytes = utf8 ? std::strlen(utf8) : 0;
    if (bytes == 0)
        return;
    text = static_cast<uint16_t*>(VELTO_MALLOC(kMemUTF16String, bytes * sizeof(uint16_t)));
    owns = true;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8);
    const int whole = WholeSequenceBytes(s, bytes);
    int units = 0;
    // Lenient: encoded surrogates and code points past U+10FFFF become U+FFFD.
    for (int i = 0; i < whole;)
    {
        const unsigned char b = s[i];
        const int need = b < 0x80 ? 0 : (b >= 0xF0 ? 3 : (b >= 0xE0 ? 2 : 1));
        uint32_t cp = need == 0 ? b : (b & (0x3F >> need));
        for (int k = 1; k <= need; ++k)
            cp = (cp << 6) | (s[i + k] & 0x3F);
        i += need + 1;
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            cp = 0xFFFD;
        if (cp > 0xFFFF)
        {
            cp -= 0x10000;
            text[units++] = uint16_t(0xD800 + (cp >> 10));
            text[units++] = uint16_t(0xDC00 + (cp & 0x3FF));
        }
        else
            text[units++] = uint16_t(cp);
    }
    length = units;
}

void UTF16String::CopyString(const UTF16String& other)
{
    if (&other == this)
        return;
    Release();
    if (other.length <= 0 || !other.text)
        return;
    text = static_cast<uint16_t*>(VELTO_MALLOC(kMemUTF16String, size_t(other.length) * sizeof(uint16_t)));
    std::memcpy(text, other.text, size_t(other.length) * sizeof(uint16_t));
    length = other.length;
    owns = true;
}

void UTF16String::BorrowString(const zx::String* script)
{
    Release();
    if (!script || script->GetLength() == 0)
        return;
    static_assert(sizeof(char16_t) == sizeof(uint16_t));
    text = reinterpret_cast<uint16_t*>(const_cast<char16_t*>(script->GetChars()));
    length = script->GetLength();
}

bool UTF16String::operator==(const UTF16String& other) const
{
    if (length != other.length)
        return false;
    return length == 0 || std::memcmp(text, other.text, size_t(length) * sizeof(uint16_t)) == 0;
}
