// Script strings: immutable UTF-16 text {length, code units} after the object header, with the
// class library's string operations and UTF-8 conversion.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "Platform/Zentrix/Object.h"

namespace zx
{
template <class T> class Array;

class String : public Object
{
public:
    int32_t GetLength() const { return m_Length; }
    const char16_t* GetChars() const { return m_Chars; }
    char16_t operator[](int32_t i) const; // IndexOutOfRangeException outside the text
    std::u16string_view View() const { return std::u16string_view(m_Chars, static_cast<size_t>(m_Length)); }
    std::string ToUtf8() const;

    // Creation.
    static Ref<String> Empty();
    static Ref<String> FromUtf8(std::string_view utf8);
    static Ref<String> FromUtf16(std::u16string_view text);

    // Object.
    bool Equals(Ref<Object> other) override;
    int32_t GetHashCode() override;
    Ref<String> ToString() override;

    // The class library's string operations (ordinal comparison throughout).
    static bool IsNullOrEmpty(const Ref<String>& s);
    static bool Equals(const Ref<String>& a, const Ref<String>& b);
    static Ref<String> Concat(std::initializer_list<Ref<Object>> parts);
    static Ref<String> Concat(const Ref<String>& a, const Ref<String>& b);
    static Ref<String> Join(const Ref<String>& separator, const Ref<Array<Ref<String>>>& values);
    bool StartsWith(const Ref<String>& value);
    bool EndsWith(const Ref<String>& value);
    bool Contains(const Ref<String>& value);
    int32_t IndexOf(char16_t c);
    int32_t IndexOf(char16_t c, int32_t startIndex);
    int32_t IndexOf(const Ref<String>& value);
    int32_t IndexOf(const Ref<String>& value, int32_t startIndex);
    int32_t LastIndexOf(char16_t c);
    int32_t LastIndexOf(const Ref<String>& value);
    Ref<String> Substring(int32_t startIndex);
    Ref<String> Substring(int32_t startIndex, int32_t length);
    Ref<String> Replace(char16_t oldChar, char16_t newChar);
    Ref<String> Replace(const Ref<String>& oldValue, const Ref<String>& newValue);
    Ref<String> Trim();
    Ref<String> TrimStart();
    Ref<String> TrimEnd();
    Ref<String> ToUpper();
    Ref<String> ToLower();
    // Splits at any of the separators; count limits the number of parts (the last keeps the rest).
    Ref<Array<Ref<String>>> Split(std::u16string_view separators, int32_t count = 0x7fffffff,
                                  bool removeEmpty = false);

private:
    friend class Heap;
    static Ref<String> Allocate(int32_t length);
    int32_t m_Length;
    char16_t m_Chars[1];
};

// Shorthand for string literals in script code: zx::Str("text").
inline Ref<String> Str(std::string_view utf8) { return String::FromUtf8(utf8); }
// UTF-8 text of a script string; "" for null.
std::string ToUtf8(const Ref<String>& s);
// Text form of any object as script code gets it with ToString; "" for null.
Ref<String> ToStringOrEmpty(const Ref<Object>& o);

// UTF conversion. Invalid input becomes U+FFFD; never reads past the input.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
bool IsWhiteSpace(char16_t c);

} // namespace zx
