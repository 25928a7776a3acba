// Rich text: the markup tags of laid-out text (bold, italic, colour, size, material, inline image quads),
// the parser that turns a string into a list of format changes, its balance check, and the format stack
// that text layout and the glyph cache keep while they walk the characters. The tag characters stay in
// the string; consumers skip them by the positions and lengths recorded here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/IMGUI/UTF16String.h"
#include "Runtime/Math/Color.h"

enum TextFormatFlags : int32_t
{
    kFormatBold = 0x1,
    kFormatItalic = 0x2,
    kFormatColor = 0x4,
    kFormatSize = 0x8,
    kFormatMaterial = 0x10,
    kFormatImage = 0x20,
    kFormatPop = 0x8000,
};

// The tag names, in table order; the index is the tag identifier.
enum TextTagID
{
    kTagBold,
    kTagItalic,
    kTagColor,
    kTagSize,
    kTagMaterial,
    kTagQuad,
    kTagX,
    kTagY,
    kTagWidth,
    kTagHeight,
    kTagCount,
};

struct TextImageRect
{
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
};

// One entry of a format list.
struct TextFormatChange
{
    int32_t position = 0;   // index of the tag's '<'
    int32_t skipLength = 0; // code units the tag occupies; 0 for a quad's closing entry
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int32_t size = 0;       // 0: the font's size
    int32_t material = 0;
    TextImageRect imageRect;
    int32_t flags = 0;      // TextFormatFlags
};

// One level of the format stack.
struct TextFormat
{
    uint32_t style = 0; // bit 0 bold, bit 1 italic
    ColorRGBA32 color;
    int32_t size = 0;
    int32_t material = 0;
};

class FormatStack
{
public:
    FormatStack(ColorRGBA32 baseColor, int32_t baseSize, uint32_t baseStyle);
    // Pops on kFormatPop (whatever the top was), else pushes a copy of the top with the change applied.
    void PushFormat(const TextFormatChange& change);
    const TextFormat& Top() const { return m_Formats.back(); }
    size_t Depth() const { return m_Formats.size(); }

private:
    std::vector<TextFormat> m_Formats;
};

// A tag identifier at `index` (which then moves to the code unit after the name), or -1.
int GetTag(const UTF16String& text, int& index, bool& closing);
// An attribute name of a quad immediately followed by '=' (index then on the '='), or -1.
int GetImageTag(const UTF16String& text, int& index);
// The value after '=' at `index`, narrowed to bytes and unquoted; index ends on its terminator.
std::string GetParameter(const UTF16String& text, int& index, bool stopAtSpace);
ColorRGBA32 ParseHTMLColor(const std::string& value);
void ParseImageParameters(const UTF16String& text, int& index, TextFormatChange& change);
// Fills `formats` from the markup of `text`; an unbalanced list is cleared and false returned.
bool GetFormatString(const UTF16String& text, std::vector<TextFormatChange>& formats, float sizeScale);
bool ValidateFormat(const std::vector<TextFormatChange>& formats);
