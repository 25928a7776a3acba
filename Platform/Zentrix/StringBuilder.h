// The class library's mutable string builder (System.Text.StringBuilder).
#pragma once

#include <string>

#include "Platform/Zentrix/String.h"

namespace zx
{

// Holds script text that can be changed in place, in a native UTF-16 string whose size is the
// builder's length. A Ctor overload supplies any starting text, the Append family and the editing
// methods change it, and ToString takes a snapshot that later edits do not affect.
class StringBuilder : public Object
{
public:
    void Ctor() {}
    void Ctor(const Ref<String>& value);
    void Ctor(int32_t capacity);

    int32_t GetLength() const { return static_cast<int32_t>(m_Buffer.size()); }
    // Shortens (or pads with NUL characters) to the given length.
    void SetLength(int32_t length);
    char16_t GetChar(int32_t index) const;
    void SetChar(int32_t index, char16_t c);

    Ref<StringBuilder> Append(const Ref<String>& value);
    // Wrap native literals in std::string_view when calling this; a bare char pointer would pick
    // the bool overload.
    Ref<StringBuilder> Append(std::string_view utf8);
    Ref<StringBuilder> Append(char16_t c);
    Ref<StringBuilder> Append(char16_t c, int32_t repeatCount);
    Ref<StringBuilder> Append(int32_t value);
    Ref<StringBuilder> Append(float value);
    Ref<StringBuilder> Append(double value);
    Ref<StringBuilder> Append(bool value);
    Ref<StringBuilder> Append(const Ref<Object>& value);
    Ref<StringBuilder> AppendLine();
    Ref<StringBuilder> AppendLine(const Ref<String>& value);
    Ref<StringBuilder> AppendFormat(const Ref<String>& format, std::initializer_list<Ref<Object>> args);
    // Accepts 0 up to and including GetLength(), unlike GetChar and SetChar, which stop one short
    // of it.
    Ref<StringBuilder> Insert(int32_t index, const Ref<String>& value);
    Ref<StringBuilder> Remove(int32_t startIndex, int32_t length);
    Ref<StringBuilder> Replace(const Ref<String>& oldValue, const Ref<String>& newValue);
    Ref<StringBuilder> Clear();

    Ref<String> ToString() override;

private:
    std::u16string m_Buffer; // holds no references
};

} // namespace zx
