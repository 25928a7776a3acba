// Script strings: creation, UTF conversion and the class library's string operations.
#include "Platform/Zentrix/String.h"

#include <vector>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Utilities/LogAssert.h"

namespace zx
{

// ---- UTF conversion ---------------------------------------------------------------------------

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n)
    {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t code = 0xFFFD;
        size_t length = 1;
        uint32_t minimum = 0;
        if (c < 0x80) { code = c; }
        else if ((c & 0xE0) == 0xC0) { length = 2; code = c & 0x1F; minimum = 0x80; }
        else if ((c & 0xF0) == 0xE0) { length = 3; code = c & 0x0F; minimum = 0x800; }
        else if ((c & 0xF8) == 0xF0) { length = 4; code = c & 0x07; minimum = 0x10000; }
        else { length = 0; }
        if (length > 1)
        {
            size_t k = 1;
            for (; k < length && i + k < n; ++k)
            {
                const unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
                if ((cc & 0xC0) != 0x80)
                    break;
                code = (code << 6) | (cc & 0x3F);
            }
            if (k < length || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            {
                code = 0xFFFD;
                length = k; // resume at the first byte that did not fit
            }
        }
        i += length == 0 ? 1 : length;
        if (length == 0)
            code = 0xFFFD;
        if (code >= 0x10000)
        {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        }
        else
            out += static_cast<char16_t>(code);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    const size_t n = utf16.size();
    for (size_t i = 0; i < n; ++i)
    {
        uint32_t code = utf16[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < n && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF)
            code = 0x10000 + ((code - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        else if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD; // unpaired surrogate
        if (code < 0x80)
            out += static_cast<char>(code);
        else if (code < 0x800)
        {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

bool IsWhiteSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// ---- Creation ---------------------------------------------------------------------------------

static_assert(sizeof(Object) == kObjectHeaderSize);

namespace
{
Object* RawString(void* memory) { return new (memory) String(); }
constexpr int32_t kMaxStringLength = 0x3FFFFFDF;
} // namespace

Ref<String> String::Allocate(int32_t length)
{
    // The runtime's string layout: length at 16, code units from 20.
    Assert(OffsetOf(&String::m_Length) == kObjectHeaderSize && OffsetOf(&String::m_Chars) == kObjectHeaderSize + 4);
    if (length < 0 || length > kMaxStringLength)
        ThrowOutOfMemory();
    Class* klass = Core().string;
    const size_t bytes = OffsetOf(&String::m_Chars) + (static_cast<size_t>(length) + 1) * sizeof(char16_t);
    RuntimeScope scope;
    void* memory = Heap::AllocateRaw(klass, bytes);
    String* s = static_cast<String*>(RawString(memory));
    Heap::SetClass(s, klass);
    s->m_Length = length;
    return Ref<String>(s);
}

Ref<String> String::Empty()
{
    static String* s_Empty = [] {
        static String* s_Made = Allocate(0).Get();
        Collector::AddGlobalRoot(reinterpret_cast<Object* const*>(&s_Made));
        return s_Made;
    }();
    return Ref<String>(s_Empty);
}

Ref<String> String::FromUtf16(std::u16string_view text)
{
    if (text.size() > static_cast<size_t>(kMaxStringLength))
        ThrowOutOfMemory();
    Ref<String> s = Allocate(static_cast<int32_t>(text.size()));
    std::copy(text.begin(), text.end(), s.Get()->m_Chars);
    return s;
}

Ref<String> String::FromUtf8(std::string_view utf8) { return FromUtf16(Utf8ToUtf16(utf8)); }

std::string String::ToUtf8() const { return Utf16ToUtf8(View()); }
std::string ToUtf8(const Ref<String>& s) { return s.IsNull() ? std::string() : s.Get()->ToUtf8(); }

Ref<String> ToStringOrEmpty(const Ref<Object>& o)
{
    if (o.IsNull())
        return String::Empty();
    Ref<String> s = o->ToString();
    return s.IsNull() ? String::Empty() : s;
}

char16_t String::operator[](int32_t i) const
{
    if (i < 0 || i >= m_Length)
        ThrowIndexOutOfRange();
    return m_Chars[i];
}

// ---- Object -----------------------------------------------------------------------------------

bool String::Equals(Ref<Object> other)
{
    Ref<String> s = As<String>(other);
    return !s.IsNull() && s.Get()->View() == View();
}

int32_t String::GetHashCode()
{
    // Two interleaved multiplicative hashes over the code units, as the common runtime does.
    uint32_t h1 = 5381, h2 = 5381;
    for (int32_t i = 0; i < m_Length; i += 2)
    {
        h1 = ((h1 << 5) + h1) ^ m_Chars[i];
        if (i + 1 < m_Length)
            h2 = ((h2 << 5) + h2) ^ m_Chars[i + 1];
    }
    return static_cast<int32_t>(h1 + h2 * 1566083941u);
}

Ref<String> String::ToString() { return Ref<String>(this); }

// ---- Operations -------------------------------------------------------------------------------

bool String::IsNullOrEmpty(const Ref<String>& s) { return s.IsNull() || s.Get()->m_Length == 0; }

bool String::Equals(const Ref<String>& a, const Ref<String>& b)
{
    if (a.GetObject() == b.GetObject())
        return true;
    if (a.IsNull() || b.IsNull())
        return false;
    return a.Get()->View() == b.Get()->View();
}

Ref<String> String::Concat(std::initializer_list<Ref<Object>> parts)
{
    std::u16string text;
    for (const Ref<Object>& part : parts)
        if (!part.IsNull())
            text += ToStringOrEmpty(part).Get()->View();
    return FromUtf16(text);
}

Ref<String> String::Concat(const Ref<String>& a, const Ref<String>& b)
{
    if (IsNullOrEmpty(a))
        return b.IsNull() ? Empty() : b;
    if (IsNullOrEmpty(b))
        return a;
    std::u16string text(a.Get()->View());
    text += b.Get()->View();
    return FromUtf16(text);
}

Ref<String> String::Join(const Ref<String>& separator, const Ref<Array<Ref<String>>>& values)
{
    if (values.IsNull())
        ThrowArgumentNull("value");
    std::u16string text;
    for (int32_t i = 0; i < values->GetLength(); ++i)
    {
        if (i > 0 && !separator.IsNull())
            text += separator.Get()->View();
        Ref<String> v = values.Get()->Data()[i];
        if (!v.IsNull())
            text += v.Get()->View();
    }
    return FromUtf16(text);
}

static const String& NotNull(const Ref<String>& s, const char* paramName)
{
    if (s.IsNull())
        ThrowArgumentNull(paramName);
    return *s.Get();
}

bool String::StartsWith(const Ref<String>& value) { return View().starts_with(NotNull(value, "value").View()); }
bool String::EndsWith(const Ref<String>& value) { return View().ends_with(NotNull(value, "value").View()); }
bool String::Contains(const Ref<String>& value) { return View().find(NotNull(value, "value").View()) != std::u16string_view::npos; }

static int32_t Found(size_t position) { return position == std::u16string_view::npos ? -1 : static_cast<int32_t>(position); }

int32_t String::IndexOf(char16_t c) { return Found(View().find(c)); }

int32_t String::IndexOf(char16_t c, int32_t startIndex)
{
    if (startIndex < 0 || startIndex > m_Length)
        ThrowArgumentOutOfRange("startIndex", "Index was out of range. Must be non-negative and less than the size of the collection.");
    return Found(View().find(c, static_cast<size_t>(startIndex)));
}

int32_t String::IndexOf(const Ref<String>& value) { return Found(View().find(NotNull(value, "value").View())); }

int32_t String::IndexOf(const Ref<String>& value, int32_t startIndex)
{
    const String& v = NotNull(value, "value");
    if (startIndex < 0 || startIndex > m_Length)
        ThrowArgumentOutOfRange("startIndex", "Index was out of range. Must be non-negative and less than the size of the collection.");
    return Found(View().find(v.View(), static_cast<size_t>(startIndex)));
}

int32_t String::LastIndexOf(char16_t c) { return Found(View().rfind(c)); }

int32_t String::LastIndexOf(const Ref<String>& value)
{
    const String& v = NotNull(value, "value");
    if (v.m_Length == 0)
        return m_Length == 0 ? 0 : m_Length - 1;
    return Found(View().rfind(v.View()));
}

Ref<String> String::Substring(int32_t startIndex)
{
    if (startIndex < 0)
        ThrowArgumentOutOfRange("startIndex", "StartIndex cannot be less than zero.");
    if (startIndex > m_Length)
        ThrowArgumentOutOfRange("startIndex", "startIndex cannot be larger than length of string.");
    return Substring(startIndex, m_Length - startIndex);
}

Ref<String> String::Substring(int32_t startIndex, int32_t length)
{
    if (startIndex < 0)
        ThrowArgumentOutOfRange("startIndex", "StartIndex cannot be less than zero.");
    if (startIndex > m_Length)
        ThrowArgumentOutOfRange("startIndex", "startIndex cannot be larger than length of string.");
    if (length < 0)
        ThrowArgumentOutOfRange("length", "Length cannot be less than zero.");
    if (startIndex > m_Length - length)
        ThrowArgumentOutOfRange("length", "Index and length must refer to a location within the string.");
    if (startIndex == 0 && length == m_Length)
        return Ref<String>(this);
    return FromUtf16(View().substr(static_cast<size_t>(startIndex), static_cast<size_t>(length)));
}

Ref<String> String::Replace(char16_t oldChar, char16_t newChar)
{
    std::u16string text(View());
    for (char16_t& c : text)
        if (c == oldChar)
            c = newChar;
    return FromUtf16(text);
}

Ref<String> String::Replace(const Ref<String>& oldValue, const Ref<String>& newValue)
{
    const String& from = NotNull(oldValue, "oldValue");
    if (from.m_Length == 0)
        ThrowArgument("String cannot be of zero length.", "oldValue");
    std::u16string_view to = newValue.IsNull() ? std::u16string_view() : newValue.Get()->View();
    std::u16string text;
    std::u16string_view source = View();
    size_t position = 0;
    for (;;)
    {
        const size_t hit = source.find(from.View(), position);
        if (hit == std::u16string_view::npos)
            break;
        text += source.substr(position, hit - position);
        text += to;
        position = hit + from.View().size();
    }
    if (position == 0)
        return Ref<String>(this);
    text += source.substr(position);
    return FromUtf16(text);
}

Ref<String> String::Trim() { return TrimStart()->TrimEnd(); }

Ref<String> String::TrimStart()
{
    int32_t start = 0;
    while (start < m_Length && IsWhiteSpace(m_Chars[start]))
        ++start;
    return Substring(start);
}

Ref<String> String::TrimEnd()
{
    int32_t end = m_Length;
    while (end > 0 && IsWhiteSpace(m_Chars[end - 1]))
        --end;
    return Substring(0, end);
}

Ref<String> String::ToUpper()
{
    std::u16string text(View());
    for (char16_t& c : text)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
    return FromUtf16(text);
}

Ref<String> String::ToLower()
{
    std::u16string text(View());
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    return FromUtf16(text);
}

Ref<Array<Ref<String>>> String::Split(std::u16string_view separators, int32_t count, bool removeEmpty)
{
    if (count < 0)
        ThrowArgumentOutOfRange("count", "Count cannot be less than zero.");
    auto isSeparator = [&](char16_t c) {
        return separators.empty() ? IsWhiteSpace(c) : separators.find(c) != std::u16string_view::npos;
    };
    // Pieces as {start, length}; with a count limit the last one runs to the end of the text.
    std::vector<std::pair<int32_t, int32_t>> pieces;
    int32_t start = 0;
    for (int32_t i = 0; i <= m_Length; ++i)
    {
        if (i < m_Length && !isSeparator(m_Chars[i]))
            continue;
        if (!(removeEmpty && i == start))
            pieces.push_back({start, i - start});
        start = i + 1;
    }
    if (static_cast<int64_t>(pieces.size()) > count)
    {
        pieces.resize(static_cast<size_t>(count));
        if (count > 0)
            pieces.back().second = m_Length - pieces.back().first;
    }
    Ref<Array<Ref<String>>> result = Array<Ref<String>>::New(static_cast<int32_t>(pieces.size()));
    for (size_t i = 0; i < pieces.size(); ++i)
        result.Get()->Data()[i] = FromUtf16(View().substr(static_cast<size_t>(pieces[i].first), static_cast<size_t>(pieces[i].second)));
    return result;
}

} // namespace zx
