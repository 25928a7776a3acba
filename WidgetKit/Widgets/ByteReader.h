// ByteReader: reads text held as bytes (usually a text asset's) line by line, as "key = value" pairs, or as
// rows of comma-separated values whose quoted fields may span lines. UTF-8 is decoded with replacement
// characters; the buffer is never changed.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Dictionary.h"
#include "Runtime/Export/ScriptApi/AssetClasses.h"
#include "WidgetKit/Internal/BetterList.h"

namespace kit
{
class ByteReader : public zx::Object
{
public:
    using StringRef = zx::Ref<zx::String>;

    static void Describe(zx::ClassBuilder<ByteReader>& b);
    void Ctor(zx::Ref<zx::Array<uint8_t>> bytes) { mBuffer = bytes; }
    void Ctor(zx::Ref<api::TextAsset> asset);
    // A reader over the whole file; the class library's file errors when it cannot be read.
    static zx::Ref<ByteReader> Open(StringRef path);

    bool get_canRead() { return !mBuffer.IsNull() && mOffset < mBuffer->GetLength(); }
    StringRef ReadLine() { return ReadLine(true); }
    // The next line, or none at the end of the data.
    StringRef ReadLine(bool skipEmptyLines);
    static StringRef ReadLine(zx::Ref<zx::Array<uint8_t>> buffer, int32_t start, int32_t count);
    zx::Ref<zx::Dictionary<StringRef, StringRef>> ReadDictionary();
    // The next row's fields in one list shared by every reader, or none at the end of the data.
    zx::Ref<BetterList<StringRef>> ReadCSV();

    static void ResetForTests() { mTemp = nullptr; }

private:
    // The next line as UTF-16 with every backslash-n pair turned into a line break; false at the end.
    bool ReadLineText(bool skipEmptyLines, std::u16string& line);

    zx::Ref<zx::Array<uint8_t>> mBuffer;
    int32_t mOffset;
    static zx::Ref<BetterList<StringRef>> mTemp;
};
} // namespace kit
