// UTF16String: conversion from UTF-8, copying, borrowing and comparison.
#include "Runtime/IMGUI/UTF16String.h"

#include <cstring>

#include "Platform/Zentrix/String.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/UTFConversion.h"

void UTF16String::Release()
{
    if (owns && text)
        VELTO_FREE(kMemUTF16String, text);
    text = nullptr;
    length = 0;
    owns = false;
}

void UTF16String::InitFromCharPointer(const char* utf8)
{
    Release();
    const size_t bytes = utf8 ? std::strlen(utf8) : 0;
    if (bytes == 0)
        return;
    text = static_cast<uint16_t*>(VELTO_MALLOC(kMemUTF16String, bytes * sizeof(uint16_t)));
    owns = true;
    int units = 0;
    if (!ConvertUTF8toUTF16(utf8, static_cast<int>(bytes), text, units))
        units = 0;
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
