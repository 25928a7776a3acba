// Lines, key-value pairs and comma-separated rows from bytes.
#include "WidgetKit/Widgets/ByteReader.h"

#include "Platform/Zentrix/FileStream.h"

namespace kit
{
zx::Ref<BetterList<ByteReader::StringRef>> ByteReader::mTemp;

namespace
{
void ReaderReplaceEscapedBreaks(std::u16string& text)
{
    size_t at = text.find(u"\\n");
    while (at != std::u16string::npos)
    {
        text.replace(at, 2, u"\n");
        at = text.find(u"\\n", at + 1);
    }
}

// A quoted field's text: each doubled quote stands for one.
zx::Ref<zx::String> ReaderUnquote(const std::u16string& line, size_t from, size_t to)
{
    std::u16string field;
    field.reserve(to - from);
    for (size_t k = from; k < to; ++k)
    {
        field.push_back(line[k]);
        if (line[k] == u'"' && k + 1 < to && line[k + 1] == u'"')
            ++k;
    }
    return zx::String::FromUtf16(field);
}

zx::Ref<zx::String> ReaderSlice(const std::u16string& line, size_t from, size_t to)
{
    return zx::String::FromUtf16(std::u16string_view(line).substr(from, to - from));
}

bool ReaderIsTrimmed(char16_t c)
{
    return zx::IsWhiteSpace(c);
}

std::u16string_view ReaderTrim(std::u16string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && ReaderIsTrimmed(text[begin]))
        ++begin;
    while (end > begin && ReaderIsTrimmed(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}
} // namespace

void ByteReader::Describe(zx::ClassBuilder<ByteReader>& b)
{
    b.Field("mBuffer", &ByteReader::mBuffer);
    b.Field("mOffset", &ByteReader::mOffset);
    b.Static("mTemp", &ByteReader::mTemp);
    b.Method<static_cast<void (ByteReader::*)(zx::Ref<zx::Array<uint8_t>>)>(&ByteReader::Ctor)>(".ctor");
    b.Method<static_cast<void (ByteReader::*)(zx::Ref<api::TextAsset>)>(&ByteReader::Ctor)>(".ctor");
    b.Method<&ByteReader::Open>("Open");
    b.Method<&ByteReader::get_canRead>("get_canRead");
    b.Method<static_cast<StringRef (ByteReader::*)()>(&ByteReader::ReadLine)>("ReadLine");
    b.Method<static_cast<StringRef (ByteReader::*)(bool)>(&ByteReader::ReadLine)>("ReadLine");
    b.Method<static_cast<StringRef (*)(zx::Ref<zx::Array<uint8_t>>, int32_t, int32_t)>(&ByteReader::ReadLine)>("ReadLine");
    b.Method<&ByteReader::ReadDictionary>("ReadDictionary");
    b.Method<&ByteReader::ReadCSV>("ReadCSV");
}

void ByteReader::Ctor(zx::Ref<api::TextAsset> asset)
{
    mBuffer = asset ? asset->get_bytes() : zx::Ref<zx::Array<uint8_t>>();
}

zx::Ref<ByteReader> ByteReader::Open(StringRef path)
{
    zx::Ref<zx::FileStream> fs = zx::New<zx::FileStream>(path, zx::FileMode::Open);
    const int64_t length = fs->GetLength();
    zx::Ref<zx::Array<uint8_t>> bytes = zx::Array<uint8_t>::New(static_cast<int32_t>(length));
    if (length > 0)
        fs->ReadBytes(bytes->Data(), static_cast<size_t>(length));
    fs->Close();
    return zx::New<ByteReader>(bytes);
}

ByteReader::StringRef ByteReader::ReadLine(zx::Ref<zx::Array<uint8_t>> buffer, int32_t start, int32_t count)
{
    if (buffer.IsNull() || start < 0 || count < 0 || start > buffer->GetLength() - count)
        return zx::String::Empty();
    return zx::String::FromUtf8(std::string_view(reinterpret_cast<const char*>(buffer->Data()) + start, static_cast<size_t>(count)));
}

bool ByteReader::ReadLineText(bool skipEmptyLines, std::u16string& line)
{
    if (mBuffer.IsNull())
        return false;
    const uint8_t* data = mBuffer->Data();
    const int32_t max = mBuffer->GetLength();
    if (skipEmptyLines)
        while (mOffset < max && data[mOffset] < 32)
            ++mOffset;
    if (mOffset >= max)
    {
        mOffset = max;
        return false;
    }
    int32_t end = mOffset;
    while (end < max && data[end] != '\n' && data[end] != '\r')
        ++end;
    line = zx::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data) + mOffset, static_cast<size_t>(end - mOffset)));
    mOffset = end < max ? end + 1 : max;
    return true;
}

ByteReader::StringRef ByteReader::ReadLine(bool skipEmptyLines)
{
    std::u16string line;
    if (!ReadLineText(skipEmptyLines, line))
        return nullptr;
    return zx::String::FromUtf16(line);
}

zx::Ref<zx::Dictionary<ByteReader::StringRef, ByteReader::StringRef>> ByteReader::ReadDictionary()
{
    auto dict = zx::New<zx::Dictionary<StringRef, StringRef>>();
    std::u16string line;
    while (get_canRead())
    {
        if (!ReadLineText(true, line))
            break;
        if (line.starts_with(u"//"))
            continue;
        const size_t eq = line.find(u'=');
        if (eq == std::u16string::npos || eq == 0 || eq + 1 >= line.size())
            continue; // one part only once empty parts are dropped
        std::u16string value(ReaderTrim(std::u16string_view(line).substr(eq + 1)));
        ReaderReplaceEscapedBreaks(value);
        dict->Set(zx::String::FromUtf16(ReaderTrim(std::u16string_view(line).substr(0, eq))), zx::String::FromUtf16(value));
    }
    return dict;
}

zx::Ref<BetterList<ByteReader::StringRef>> ByteReader::ReadCSV()
{
    if (mTemp.IsNull())
        mTemp = zx::New<BetterList<StringRef>>();
    BetterList<StringRef>& row = *mTemp.Get();
    row.Clear();
    std::u16string line;
    std::u16string next;
    bool insideQuotes = false;
    size_t wordStart = 0;

    while (get_canRead())
    {
        if (insideQuotes)
        {
            if (!ReadLineText(false, next))
                return nullptr;
            ReaderReplaceEscapedBreaks(next);
            line.push_back(u'\n');
            line += next;
        }
        else
        {
            if (!ReadLineText(true, line))
                return nullptr;
            ReaderReplaceEscapedBreaks(line);
            wordStart = 0;
        }

        const size_t imax = line.size();
        for (size_t i = wordStart; i < imax; ++i)
        {
            const char16_t ch = line[i];
            if (ch == u',')
            {
                if (!insideQuotes)
                {
                    row.Add(ReaderSlice(line, wordStart, i));
                    wordStart = i + 1;
                }
            }
            else if (ch == u'"')
            {
                if (!insideQuotes)
                {
                    wordStart = i + 1;
                    insideQuotes = true;
                }
                else if (i + 1 >= imax)
                {
                    row.Add(ReaderUnquote(line, wordStart, i));
                    return mTemp;
                }
                else if (line[i + 1] == u'"')
                    ++i; // an escaped quote
                else
                {
                    // The closing quote. Text between it and the next comma joins the field, so the field is
                    // added once.
                    insideQuotes = false;
                    size_t comma = line.find(u',', i + 1);
                    if (comma == std::u16string::npos)
                        comma = imax;
                    std::u16string field;
                    zx::Ref<zx::String> quoted = ReaderUnquote(line, wordStart, i);
                    field.assign(quoted->View());
                    field.append(line, i + 1, comma - (i + 1));
                    row.Add(zx::String::FromUtf16(field));
                    i = comma;
                    wordStart = comma + 1;
                }
            }
        }

        // A quoted field still open continues on the next line, also when the line ends right after its
        // opening quote.
        if (insideQuotes)
            continue;
        if (wordStart < imax)
            row.Add(ReaderSlice(line, wordStart, imax));
        return mTemp;
    }
    return nullptr;
}
} // namespace kit
