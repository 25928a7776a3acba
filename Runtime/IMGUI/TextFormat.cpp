// Rich text: tag and attribute matching, colour values, the format-list parser and its balance check,
// and the format stack.
#include "Runtime/IMGUI/TextFormat.h"

#include <cmath>
#include <cstring>

#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Markup is scanned once from left to right, and each recognised tag becomes an entry with its
// position, length and changed properties. GetFormatString drives this: GetTag identifies the tag,
// GetParameter or ParseImageParameters reads its values, and ValidateFormat accepts or rejects the
// finished list as a whole. The parsing helpers share one index, which each moves forward for the
// next to continue from. FormatStack is the consuming side, where opening entries push a level and
// closing entries pop one. The names in this table must stay in TextTagID order, because the array
// index is the tag identifier.
const char* const kTagNames[kTagCount] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};

struct NamedColor
{
    const char* name;
    uint32_t rgba; // red in the high byte
};

// Searched from the top without regard to ASCII case. Some colours have two names, such as aqua
// and cyan.
const NamedColor kColorNames[] = {
    {"red", 0xff0000ff},      {"cyan", 0x00ffffff},   {"blue", 0x0000ffff},   {"darkblue", 0x0000a0ff},
    {"lightblue", 0xadd8e6ff}, {"purple", 0x800080ff}, {"yellow", 0xffff00ff}, {"lime", 0x00ff00ff},
    {"fuchsia", 0xff00ffff},  {"white", 0xffffffff},  {"silver", 0xc0c0c0ff}, {"grey", 0x808080ff},
    {"black", 0x000000ff},    {"orange", 0xffa500ff}, {"brown", 0xa52a2aff},  {"maroon", 0x800000ff},
    {"green", 0x008000ff},    {"olive", 0x808000ff},  {"navy", 0x000080ff},   {"teal", 0x008080ff},
    {"aqua", 0x00ffffff},     {"magenta", 0xff00ffff},
};

const ColorRGBA32 kWhite(255, 255, 255, 255);

// A whole code unit against a lower-case ASCII letter: units above one byte never match, so a character
// such as U+0162 is not taken for 'b' through its low byte.
bool UnitMatches(uint16_t unit, char lower)
{
    // This test must come before the narrowing cast, which would otherwise reduce 0x0162 to 0x62,
    // the letter b.
    if (unit > 0xFF)
        return false;
    char c = static_cast<char>(unit);
    return ToLower(c) == lower;
}

// The name's letters at `start`, with a code unit after them.
bool NameAt(const UTF16String& text, int start, const char* name)
{
    const int n = static_cast<int>(std::strlen(name));
    // Using >= rather than > demands one more code unit after the name, which lets GetTag and
    // GetImageTag read that unit without a bounds check of their own.
    if (start < 0 || start + n >= text.length)
        return false;
    for (int k = 0; k < n; ++k)
        if (!UnitMatches(text.text[start + k], name[k]))
            return false;
    return true;
}

bool EqualsIgnoreASCIICase(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (ToLower(a[k]) != ToLower(b[k]))
            return false;
    return true;
}
} // namespace

int GetTag(const UTF16String& text, int& index, bool& closing)
{
    // A '<' as the last unit cannot open a tag, and ruling it out here keeps the read of index + 1
    // in range.
    if (index < 0 || index >= text.length || text.text[index] != '<' || index == text.length - 1)
        return -1;
    closing = text.text[index + 1] == '/';
    const int nameStart = index + 1 + (closing ? 1 : 0);
    for (int tag = 0; tag < kTagCount; ++tag)
    {
        if (!NameAt(text, nameStart, kTagNames[tag]))
            continue;
        const int after = nameStart + static_cast<int>(std::strlen(kTagNames[tag]));
        const uint16_t c = text.text[after];
        // The unit after the name decides whether it is a whole tag: "<bold>" matches the b, but
        // the 'o' that follows rejects it. A space is accepted after quad alone, whose attributes
        // follow it; '=' is accepted for opening tags alone. On failure index is left unmoved.
        if ((!closing && c == '=') || (c == ' ' && tag == kTagQuad) || c == '>')
        {
            index = after;
            return tag;
        }
    }
    return -1;
}

int GetImageTag(const UTF16String& text, int& index)
{
    for (int tag = 0; tag < kTagCount; ++tag)
    {
        if (!NameAt(text, index, kTagNames[tag]))
            continue;
        const int after = index + static_cast<int>(std::strlen(kTagNames[tag]));
        if (text.text[after] == '=')
        {
            index = after;
            return tag;
        }
    }
    return -1;
}

std::string GetParameter(const UTF16String& text, int& index, bool stopAtSpace)
{
    std::string value;
    if (index < 0 || index >= text.length || text.text[index] != '=')
        return value;
    ++index;
    // The terminator is not consumed, so the caller finds index on the '>' or space. Quad
    // attributes stop at a space because another may follow; for ordinary tags a space is part of
    // the value.
    while (index < text.length && text.text[index] != '>' && !(stopAtSpace && text.text[index] == ' '))
        value.push_back(static_cast<char>(text.text[index++] & 0xFF));
    // Quotes go only when the same mark stands at both ends with something between them: "red" in
    // quotes becomes red, while a bare pair of quotes stays as it is.
    if (value.size() >= 3 && value.front() == value.back() && (value.front() == '\'' || value.front() == '"'))
        value = value.substr(1, value.size() - 2);
    return value;
}

ColorRGBA32 ParseHTMLColor(const std::string& value)
{
    if (!value.empty() && value[0] == '#')
    {
        std::string hex = value;
        // The short forms double each digit, so #f80 becomes #ff8800 and #f80c becomes #ff8800cc.
        if (hex.size() == 4 || hex.size() == 5)
        {
            hex = "#";
            for (size_t k = 1; k < value.size(); ++k)
                hex.append(2, value[k]);
        }
        if (hex.size() != 7 && hex.size() != 9)
            return kWhite;
        // Alpha starts at 255 because a six-digit value fills just the first three bytes.
        uint8_t bytes[4] = {0, 0, 0, 255};
        HexStringToBytes(hex.c_str() + 1, (hex.size() - 1) / 2, bytes);
        return ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    for (const NamedColor& named : kColorNames)
        if (EqualsIgnoreASCIICase(value, named.name))
            return ColorRGBA32(uint8_t(named.rgba >> 24), uint8_t(named.rgba >> 16), uint8_t(named.rgba >> 8),
                               uint8_t(named.rgba));
    return kWhite;
}

namespace
{
// A float attribute; the field keeps its value when the text is not a number.
void ReadImageFloat(const std::string& value, float& field)
{
    int used = 0;
    // The used count tells a real 0 from text that holds no number, so a bad width leaves the
    // default of 1 in place.
    const float parsed = SimpleStringToFloat(value.c_str(), &used);
    if (used > 0)
        field = parsed;
}
} // namespace

void ParseImageParameters(const UTF16String& text, int& index, TextFormatChange& change)
{
    // Every pass moves index forward, by one unit when no attribute starts here or past the
    // matched name otherwise, so the loop ends at '>' or the end of the text.
    while (index >= 0 && index < text.length && text.text[index] != '>')
    {
        const int tag = GetImageTag(text, index);
        switch (tag)
        {
        case -1:
            ++index;
            break;
        case kTagColor:
            change.flags |= kFormatColor;
            change.color = ParseHTMLColor(GetParameter(text, index, true));
            break;
        case kTagSize:
            change.flags |= kFormatSize;
            change.size = StringToInt(GetParameter(text, index, true).c_str());
            break;
        case kTagMaterial:
            change.flags |= kFormatMaterial;
            change.material = StringToInt(GetParameter(text, index, true).c_str());
            break;
        case kTagX:
            ReadImageFloat(GetParameter(text, index, true), change.imageRect.x);
            break;
        case kTagY:
            ReadImageFloat(GetParameter(text, index, true), change.imageRect.y);
            break;
        case kTagWidth:
            ReadImageFloat(GetParameter(text, index, true), change.imageRect.width);
            break;
        case kTagHeight:
            ReadImageFloat(GetParameter(text, index, true), change.imageRect.height);
            break;
        default:
            break; // b, i, quad: nothing is read; the '=' is scanned past next
        }
    }
}

bool GetFormatString(const UTF16String& text, std::vector<TextFormatChange>& formats, float sizeScale)
{
    // Indexed by tag identifier, so the order must follow TextTagID from bold to quad.
    static const int32_t kTagFlags[] = {kFormatBold, kFormatItalic, kFormatColor, kFormatSize, kFormatMaterial, kFormatImage};
    for (int i = 0; i < text.length;)
    {
        int index = i;
        bool closing = false;
        const int tag = GetTag(text, index, closing);
        if (tag < 0)
        {
            // Text that is not a tag is stepped over one unit at a time, so a lone '<' stays
            // ordinary text.
            ++i;
            continue;
        }
        TextFormatChange change;
        // The names x, y, width and height mean something inside a quad only. As tags of their own
        // they get a bare pop, which matches no opening entry and makes the whole list fail
        // validation.
        change.flags = tag <= kTagQuad ? kTagFlags[tag] : kFormatPop;
        if (closing)
            change.flags |= kFormatPop;
        else if (tag == kTagColor)
            change.color = ParseHTMLColor(GetParameter(text, index, false));
        else if (tag == kTagSize)
            change.size = int32_t(std::floor(float(StringToInt(GetParameter(text, index, false).c_str())) * sizeScale + 0.5f));
        else if (tag == kTagMaterial)
            change.material = StringToInt(GetParameter(text, index, false).c_str());
        else if (tag == kTagQuad)
            ParseImageParameters(text, index, change);
        change.position = i;
        // Both ends count: for "<b>" at position 0, index stops at 2, the length is 3 and scanning
        // resumes at 3.
        change.skipLength = index - i + 1;
        formats.push_back(change);
        // A quad has no closing tag in the markup, so it closes itself with a second entry. That
        // one keeps the same flags, including any colour or size, because validation compares
        // them, and skips nothing since the tag's length is already counted.
        if (tag == kTagQuad && !closing)
        {
            change.flags |= kFormatPop;
            change.skipLength = 0;
            formats.push_back(change);
        }
        i = index + 1;
    }
    // New entries are appended, and the check covers the whole vector, so anything the caller left
    // in it takes part and is cleared on failure too.
    const bool valid = ValidateFormat(formats);
    if (!valid)
        formats.clear();
    return valid;
}

bool ValidateFormat(const std::vector<TextFormatChange>& formats)
{
    std::vector<int32_t> open;
    for (const TextFormatChange& change : formats)
    {
        if (!(change.flags & kFormatPop))
        {
            open.push_back(change.flags);
            continue;
        }
        // Tags must close in reverse order. For bold, italic, close bold, the top is italic (2)
        // and the closing entry is bold (1), so the list is rejected.
        if (open.empty() || (change.flags & ~kFormatPop) != open.back())
            return false;
        open.pop_back();
    }
    return open.empty();
}

FormatStack::FormatStack(ColorRGBA32 baseColor, int32_t baseSize, uint32_t baseStyle)
{
    TextFormat base;
    base.style = baseStyle;
    base.color = baseColor;
    base.size = baseSize;
    base.material = 0;
    // This base level is what Top() returns outside any tag, and it must stay, since Top() reads
    // the last element unchecked.
    m_Formats.push_back(base);
}

void FormatStack::PushFormat(const TextFormatChange& change)
{
    if (change.flags & kFormatPop)
    {
        // Never below the base: a consumer may hand a list that was not validated.
        if (m_Formats.size() > 1)
            m_Formats.pop_back();
        return;
    }
    // Working on a copy leaves the enclosing level intact for the matching pop, while nested tags
    // add up: italic inside bold gives style 3.
    TextFormat top = m_Formats.back();
    if (change.flags & kFormatBold)
        top.style |= 1;
    if (change.flags & kFormatItalic)
        top.style |= 2;
    if (change.flags & kFormatColor)
        top.color = change.color;
    if (change.flags & kFormatSize)
        top.size = change.size;
    if (change.flags & kFormatMaterial)
        top.material = change.material;
    m_Formats.push_back(top);
}
