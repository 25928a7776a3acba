// ScriptingTextGenerator: the native state behind the script TextGenerator. It lays UI text out (pixel
// correction on, tabs of 4 spaces, alignment from the anchor's column), optionally searches for the
// largest font size that fits (best fit), places the result in a rectangle by anchor and pivot and turns
// it to the script's upward y axis, keeping vertices, character records and line records.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Filters/Misc/TextLayout.h"
#include "Runtime/Math/Vector2.h"

class Font;

namespace UI
{
// As scripts see them: UICharInfo (12 bytes), UILineInfo (8 bytes).
struct CharInfo
{
    Vector2f cursorPos;
    float charWidth;
};
static_assert(sizeof(CharInfo) == 12, "UICharInfo is 12 bytes");

struct LineInfo
{
    int32_t startCharIdx;
    int32_t height;
};
static_assert(sizeof(LineInfo) == 8, "UILineInfo is 8 bytes");
} // namespace UI

enum VerticalWrapMode
{
    kVerticalWrapTruncate = 0,
    kVerticalWrapOverflow = 1,
};

enum HorizontalWrapMode
{
    kHorizontalWrapWrap = 0,
    kHorizontalWrapOverflow = 1,
};

// The shift that places a layout of the given size in its rectangle, by anchor and pivot (downward y).
Vector2f GetUITextOffset(Vector2f size, float heightDifference, int anchor, Vector2f pivot, bool pixelCorrect);

class ScriptingTextGenerator
{
public:
    struct Settings
    {
        ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
        int fontSize = 0;
        float lineSpacing = 1.0f;
        unsigned fontStyle = 0;
        bool richText = true;
        bool resizeTextForBestFit = false;
        int resizeTextMinSize = 10;
        int resizeTextMaxSize = 40;
        int verticalOverflow = kVerticalWrapTruncate;
        int horizontalOverflow = kHorizontalWrapWrap;
        bool updateBounds = false;
        int anchor = 0;
        Vector2f extents;
        Vector2f pivot;
        bool generateOutOfBounds = false;
    };

    // Fills every output from a UTF-8 text; a null font leaves the previous results and m_Valid false.
    void GetStringRenderInfo(const char* text, Font* font, const Settings& settings);

    // Sets the vertex list to 4n + 4 slots; new slots hold the default vertex, old ones keep theirs.
    void InitVerts(int n);
    void InitCharAndLineInfo(int lineCount, int charCount);

    std::vector<UI::UIVertex> m_Verts;
    std::vector<UI::CharInfo> m_Characters;
    std::vector<UI::LineInfo> m_Lines;
    bool m_Valid = false;
    Vector2f m_RectExtents;
    int m_VertexCount = 0;
    int m_FontSizeUsedForBestFit = 0;
    // The sizes each layout attempt of the last generation used, in order (best-fit probes, then the final).
    std::vector<int> m_AttemptSizes;
};
