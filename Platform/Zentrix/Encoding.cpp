// Encodings over iconv, with UTF-8 and ASCII handled directly. Undecodable input becomes U+FFFD (ASCII:
// "?" on the way out, U+FFFD on the way in), as the script runtime's replacement fallback does.
#include "Platform/Zentrix/Encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Exception.h"

namespace zx
{
namespace
{
std::string Lower(std::string text)
{
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char above 0x7F may be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Runs iconv over the whole input; an unconvertible unit is replaced and skipped.
std::string Convert(const std::string& to, const std::string& from, const char* input, size_t size,
                    size_t unitSize, const std::string& replacement)
{
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    // An unknown pair of encodings gives an empty result, not an exception.
    if (cd == iconv_t(-1))
        return std::string();
    std::string out;
    std::vector<char> buffer(4096);
    char* in = const_cast<char*>(input);
    size_t left = size;
    // Each pass converts at most one buffer of output. iconv moves in and left forward itself, so
    // after E2BIG the next pass simply goes on with an empty buffer.
    while (left > 0)
    {
        char* dst = buffer.data();
        size_t room = buffer.size();
        const size_t result = iconv(cd, &in, &left, &dst, &room);
        out.append(buffer.data(), size_t(dst - buffer.data()));
        // Both an invalid sequence and one cut off at the end of the input arrive here. What was
        // converted before the error has already been appended, so the replacement falls in the
        // right place.
        if (result == size_t(-1) && errno != E2BIG)
        {
            out += replacement;
            // Skipping at least one byte is what makes the loop end. The minimum covers a tail
            // shorter than a unit, such as one odd byte of UTF-16.
            const size_t skip = std::min(left, unitSize);
            in += skip;
            left -= skip;
            // Puts the descriptor back in its initial state before conversion resumes after the
            // skipped unit.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}
} // namespace

// The name is stored unchecked; it has to be in the lower-case form that Encode and Decode compare
// with.
Ref<Encoding> Encoding::Make(const std::string& name)
{
    Ref<Encoding> encoding = New<Encoding>();
    encoding->m_Name = name;
    return encoding;
}

Ref<Encoding> Encoding::get_UTF8()
{
    return Make("utf-8");
}

Ref<Encoding> Encoding::get_ASCII()
{
    return Make("us-ascii");
}

Ref<Encoding> Encoding::GetEncoding(Ref<String> name)
{
    if (name.IsNull())
        ThrowArgumentNull("name");
    // Lower case and the two aliases below bring names to one spelling, so "UTF8" becomes "utf-8"
    // and takes the direct path in Encode and Decode instead of iconv.
    std::string text = Lower(name->ToUtf8());
    if (text == "utf8")
        text = "utf-8";
    if (text == "ascii")
        text = "us-ascii";
    // Names are plain identifiers; iconv itself would also accept suffixes such as "//IGNORE" or stray quotes.
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == ':';
    });
    // Opens the conversion Decode would use, only to learn whether iconv knows the name. A name
    // that is not plain never reaches iconv.
    iconv_t probe = plain ? iconv_open("UTF-16LE", text.c_str()) : iconv_t(-1);
    if (probe == iconv_t(-1))
        ThrowArgument("'" + name->ToUtf8() + "' is not a supported encoding name.", "name");
    iconv_close(probe);
    return Make(text);
}

std::string Encoding::Encode(std::u16string_view text) const
{
    if (m_Name == "utf-8")
        return Utf16ToUtf8(text);
    if (m_Name == "us-ascii")
    {
        std::string out;
        // Works on UTF-16 units, so a character outside the basic plane, stored as a surrogate
        // pair, comes out as two question marks.
        for (char16_t c : text)
            out += c < 0x80 ? char(c) : '?';
        return out;
    }
    // The size is in bytes, two per unit, and a bad unit is skipped whole. Passing the memory as
    // UTF-16LE relies on a little-endian host.
    return Convert(m_Name, "UTF-16LE", reinterpret_cast<const char*>(text.data()), text.size() * 2, 2, "?");
}

std::u16string Encoding::Decode(const uint8_t* bytes, size_t count) const
{
    if (m_Name == "utf-8")
        return Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes), count));
    if (m_Name == "us-ascii")
    {
        std::u16string out;
        for (size_t i = 0; i < count; ++i)
            out += bytes[i] < 0x80 ? char16_t(bytes[i]) : char16_t(0xFFFD);
        return out;
    }
    // FD FF is U+FFFD in little-endian order, the replacement already in the output encoding,
    // since Convert appends it as it stands. Bad input is skipped one byte at a time.
    const std::string utf16 =
        Convert("UTF-16LE", m_Name, reinterpret_cast<const char*>(bytes), count, 1, std::string("\xFD\xFF", 2));
    // Halving rounds down, and the copy length comes from the rounded size, so it cannot read past
    // the converted bytes.
    std::u16string out(utf16.size() / 2, u'\0');
    std::memcpy(out.data(), utf16.data(), out.size() * 2);
    return out;
}

Ref<Array<uint8_t>> Encoding::GetBytes(Ref<String> text)
{
    if (text.IsNull())
        ThrowArgumentNull("s");
    const std::string bytes = Encode(text->View());
    Ref<Array<uint8_t>> array = Array<uint8_t>::New(int32_t(bytes.size()));
    // An empty text gives an array of length 0, with nothing to copy.
    if (!bytes.empty())
        std::memcpy(array->Data(), bytes.data(), bytes.size());
    return array;
}

Ref<String> Encoding::GetString(Ref<Array<uint8_t>> bytes)
{
    if (bytes.IsNull())
        ThrowArgumentNull("bytes");
    return String::FromUtf16(Decode(bytes->Data(), size_t(bytes->GetLength())));
}

Ref<String> Encoding::get_WebName()
{
    // This is the normalised name: an encoding asked for as "ASCII" reports "us-ascii".
    return Str(m_Name);
}

void Encoding::Describe(ClassBuilder<Encoding>& b)
{
    // Encode and Decode are not registered here; scripts reach them through GetBytes and
    // GetString, which check for null and convert to and from script arrays and strings.
    b.Method<&Encoding::get_UTF8>("get_UTF8");
    b.Method<&Encoding::get_ASCII>("get_ASCII");
    b.Method<&Encoding::GetEncoding>("GetEncoding");
    b.Method<&Encoding::GetBytes>("GetBytes");
    b.Method<&Encoding::GetString>("GetString");
    b.Method<&Encoding::get_WebName>("get_WebName");
}
} // namespace zx
