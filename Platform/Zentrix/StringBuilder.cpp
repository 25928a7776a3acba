// The class library's mutable string builder.
#include "Platform/Zentrix/StringBuilder.h"

#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/NumberFormat.h"

namespace zx
{

// Edits a growable UTF-16 buffer on behalf of script code. Arguments are checked before the buffer
// is touched, so a call refused for a bad index or count leaves the text as it was. Numbers,
// booleans, objects and formatted text are turned into text first and then pass through the string
// or UTF-8 overload of Append. Editing methods return the same builder so that calls can be
// chained, and ToString copies the buffer into a new immutable string.
static const char* const kIndexText = "Index was out of range. Must be non-negative and less than the size of the collection.";

void StringBuilder::Ctor(const Ref<String>& value)
{
    if (!value.IsNull())
        m_Buffer = value.Get()->View();
}

void StringBuilder::Ctor(int32_t capacity)
{
    // Zero is accepted. The number is only checked: no storage is reserved, and the buffer grows
    // as text arrives.
    if (capacity < 0)
        ThrowArgumentOutOfRange("capacity", "Capacity must be positive.");
}

void StringBuilder::SetLength(int32_t length)
{
    if (length < 0)
        ThrowArgumentOutOfRange("value", "Length cannot be less than zero.");
    m_Buffer.resize(static_cast<size_t>(length), u'\0');
}

char16_t StringBuilder::GetChar(int32_t index) const
{
    if (index < 0 || index >= GetLength())
        ThrowArgumentOutOfRange("index", kIndexText);
    return m_Buffer[static_cast<size_t>(index)];
}

void StringBuilder::SetChar(int32_t index, char16_t c)
{
    if (index < 0 || index >= GetLength())
        ThrowArgumentOutOfRange("index", kIndexText);
    m_Buffer[static_cast<size_t>(index)] = c;
}

Ref<StringBuilder> StringBuilder::Append(const Ref<String>& value)
{
    if (!value.IsNull())
        m_Buffer += value.Get()->View();
    return Ref<StringBuilder>(this);
}

Ref<StringBuilder> StringBuilder::Append(std::string_view utf8)
{
    m_Buffer += Utf8ToUtf16(utf8);
    return Ref<StringBuilder>(this);
}

Ref<StringBuilder> StringBuilder::Append(char16_t c)
{
    m_Buffer += c;
    return Ref<StringBuilder>(this);
}

Ref<StringBuilder> StringBuilder::Append(char16_t c, int32_t repeatCount)
{
    if (repeatCount < 0)
        ThrowArgumentOutOfRange("repeatCount", "Count cannot be less than zero.");
    // The standard append takes the count first and the character second, the reverse of this
    // method's parameters.
    m_Buffer.append(static_cast<size_t>(repeatCount), c);
    return Ref<StringBuilder>(this);
}

Ref<StringBuilder> StringBuilder::Append(int32_t value) { return Append(FormatInteger(value, 32)); }
Ref<StringBuilder> StringBuilder::Append(float value) { return Append(FormatSingle(value)); }
Ref<StringBuilder> StringBuilder::Append(double value) { return Append(FormatDouble(value)); }
// The explicit string_view matters: a bare char pointer converts to bool in preference to
// string_view, so this overload would call itself without end.
Ref<StringBuilder> StringBuilder::Append(bool value) { return Append(std::string_view(value ? "True" : "False")); }

Ref<StringBuilder> StringBuilder::Append(const Ref<Object>& value)
{
    if (!value.IsNull())
        Append(ToStringOrEmpty(value));
    return Ref<StringBuilder>(this);
}

// The u prefix selects the char16_t overload. A plain '\n' would promote to int and append the
// digits "10".
Ref<StringBuilder> StringBuilder::AppendLine() { return Append(u'\n'); }
Ref<StringBuilder> StringBuilder::AppendLine(const Ref<String>& value)
{
    Append(value);
    return Append(u'\n');
}

Ref<StringBuilder> StringBuilder::AppendFormat(const Ref<String>& format, std::initializer_list<Ref<Object>> args)
{
    return Append(ToUtf8(Format(format, args)));
}

Ref<StringBuilder> StringBuilder::Insert(int32_t index, const Ref<String>& value)
{
    // An index equal to the length is allowed and appends: for "abc", 3 is valid and 4 throws. The
    // range is checked even when value is null.
    if (index < 0 || index > GetLength())
        ThrowArgumentOutOfRange("index", kIndexText);
    if (!value.IsNull())
        m_Buffer.insert(static_cast<size_t>(index), value.Get()->View());
    return Ref<StringBuilder>(this);
}

Ref<StringBuilder> StringBuilder::Remove(int32_t startIndex, int32_t length)
{
    if (length < 0)
        ThrowArgumentOutOfRange("length", "Length cannot be less than zero.");
    if (startIndex < 0)
        ThrowArgumentOutOfRange("startIndex", "StartIndex cannot be less than zero.");
    // Subtracting avoids the overflow that startIndex + length could hit. With 5 characters, start
    // 3 and length 2 pass (2 > 2 is false), while start 6 and length 0 throw (0 > -1).
    if (length > GetLength() - startIndex)
        ThrowArgumentOutOfRange("index", kIndexText);
    m_Buffer.erase(static_cast<size_t>(startIndex), static_cast<size_t>(length));
    return Ref<StringBuilder>(this);
}

Ref<StringBuilder> StringBuilder::Replace(const Ref<String>& oldValue, const Ref<String>& newValue)
{
    if (oldValue.IsNull())
        ThrowArgumentNull("oldValue");
    if (oldValue->GetLength() == 0)
        ThrowArgument("String cannot be of zero length.", "oldValue");
    // The replacing is done by the immutable string class, so the whole text is copied out and
    // back.
    Ref<String> replaced = String::FromUtf16(m_Buffer)->Replace(oldValue, newValue);
    m_Buffer = replaced.Get()->View();
    return Ref<StringBuilder>(this);
}

Ref<StringBuilder> StringBuilder::Clear()
{
    m_Buffer.clear();
    return Ref<StringBuilder>(this);
}

Ref<String> StringBuilder::ToString() { return String::FromUtf16(m_Buffer); }

} // namespace zx
