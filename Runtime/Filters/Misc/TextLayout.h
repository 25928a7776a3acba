// NativeTextGenerator: lays one string out in one font. One pass over the characters applies the rich-text
// format changes, places four vertices per character, breaks lines at line feeds, tab stops past the wrap
// width and word boundaries, aligns each finished line and records cursor positions, advances, line
// starts, line heights and the bounds. Layout space: x right, y down from the top of the first line.
//
// An instance serves one pass: construct, Setup, ProcessString, read the results, destroy.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Filters/Misc/UIVertex.h"
#include "Runtime/IMGUI/TextFormat.h"
#include "Runtime/IMGUI/UTF16String.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class Font;

enum TextAlignmentValue
{
    kTextAlignLeft = 0,
    kTextAlignCenter = 1,
    kTextAlignRight = 2,
    kTextAlignAuto = 3, // the cache: follow the anchor's column
};

// 0-8: upper, middle, lower row by left, centre, right column; 9: any (cache lookups).
enum TextAnchorValue
{
    kTextAnchorUpperLeft = 0,
    kTextAnchorMiddleCenter = 4,
    kTextAnchorLowerRight = 8,
    kTextAnchorAny = 9,
};

// 4 × (16382 + 1) vertices stay addressable by 16-bit indices.
const int kMaxLaidOutCharacters = 16382;
const int kMaxTextMaterials = 8;

class NativeTextGenerator
{
public:
    NativeTextGenerator(const UTF16String& text, Font& font, ColorRGBA32 color, int size, Vector2f extents,
                        bool richText, unsigned fontStyle, float lineSpacing, int alignment, int tabSize,
                        bool pixelCorrect, float scale, bool generateOutOfBounds, std::vector<UI::UIVertex>& vertices);

    // Prepares the pass; whether an empty line fits the available height.
    bool Setup();
    // Lays out every character; whether the text fits.
    bool ProcessString();
    Rectf GetBounds() const;

    // Results.
    int GetVertexCount() const { return m_VertexWrite; }
    int GetCharCount() const { return m_CharCount; }
    int GetMaterialCount() const { return m_MaterialCount; }
    const std::vector<uint16_t>& GetIndices(int material) const { return m_Indices[material]; }
    // Lends material 0's index list storage (reserved capacity) before Setup; ignored when smaller.
    void ReserveIndices(size_t count) { m_Indices[0].reserve(count); }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const std::vector<float>& GetCharWidths() const { return m_CharWidths; }
    const std::vector<int>& GetLineStarts() const { return m_LineStarts; }
    const std::vector<float>& GetLineHeights() const { return m_LineHeights; }
    float GetLineHeight() const { return m_LineHeight; }
    float GetDefaultLineHeight() const { return m_DefaultLineHeight; }
    int GetFontSize() const { return m_FontSize; }

private:
    float Snap(float v) const;
    int TopSize() const;
    unsigned TopStyle() const;
    void WriteDegenerateQuad();
    void AddTriangles(int character, int material);
    void ProcessFormatForPosition();
    void InsertImageQuad(const TextFormatChange& change);
    bool InsertCharacter(uint16_t c);
    void InsertSpace();
    bool InsertTab();
    bool InsertLineBreak();
    // Closes the line ended by a line feed or tab at the current character; false when the next does not fit.
    bool CloseLine();
    void ResetLine();
    float GetFontAscentForSize(float lineHeight) const;
    void FixLineOffset(float width, int first, int count);
    void OffsetCharacters(Vector2f offset, int first, int count, bool cursors);
    float MaxCharLineHeight(int first, int last) const;
    void FillUnreachedCharacters();

    // Inputs.
    UTF16String m_Text;
    Font& m_Font;
    int m_FontSize;
    Vector2f m_Extents;
    bool m_RichText;
    bool m_PixelCorrect;
    unsigned m_FontStyle;
    float m_LineSpacing;
    int m_Alignment;
    int m_TabSize;
    float m_Scale;
    bool m_GenerateOutOfBounds;
    std::vector<UI::UIVertex>& m_Vertices;

    // Working state.
    std::vector<TextFormatChange> m_Formats;
    std::vector<uint16_t> m_Indices[kMaxTextMaterials];
    FormatStack m_FormatStack;
    size_t m_NextFormat = 0;
    int m_CharIndex = 0;
    int m_CharCount = 0;
    int m_LastChar = -1;
    int m_WordStart = 0;
    int m_LineStart = 0;
    int m_MaterialCount = 1;
    float m_LineHeight = 0.0f;
    float m_DefaultLineHeight = 0.0f;
    float m_LineWidth = 0.0f;
    float m_WordWidth = 0.0f;
    float m_SpaceRunStartX = 0.0f;
    float m_WordStartX = 0.0f;
    float m_SpaceRunWidth = 0.0f;
    int m_SpaceCount = 0;
    float m_MaxLineWidth = 0.0f;
    Vector2f m_Pen;
    std::vector<float> m_CharLineHeights;
    bool m_Fits = false;
    std::vector<Vector2f> m_CursorPositions;
    std::vector<float> m_CharWidths;
    std::vector<int> m_LineStarts;
    std::vector<float> m_LineHeights;
    int m_VertexWrite = 0;
    int m_Reached = 0; // characters whose cursor position and advance the pass wrote
};
