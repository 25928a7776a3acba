// System.Text.Encoding: the class library's text encodings. UTF-8 and ASCII are built in; any other
// encoding is found by name through iconv (names as iconv knows them: "iso-8859-1", "utf-16le", …).
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/String.h"

namespace zx
{
template <class T> class ClassBuilder;

class Encoding : public Object
{
public:
    static void Describe(ClassBuilder<Encoding>& b);

    static Ref<Encoding> get_UTF8();
    static Ref<Encoding> get_ASCII();
    // ArgumentException for a name no converter knows.
    static Ref<Encoding> GetEncoding(Ref<String> name);

    Ref<Array<uint8_t>> GetBytes(Ref<String> text);
    Ref<String> GetString(Ref<Array<uint8_t>> bytes);
    Ref<String> get_WebName();

    // Byte-level forms for native callers.
    std::string Encode(std::u16string_view text) const;
    std::u16string Decode(const uint8_t* bytes, size_t count) const;

private:
    static Ref<Encoding> Make(const std::string& name);
    std::string m_Name;  // the iconv name, lower case
};
} // namespace zx
