// TextMeshGenerator2: one laid-out text as a mesh, for one exact combination of text, font and layout
// parameters, kept in a process-wide cache so that text drawn every frame is laid out only when something
// changes. Entries not used for more than five frames are collected once per frame.
//
// A glyph-texture rebuild flushes the cache while callers may still hold entries of this frame: flushed
// entries stop being found at once but are freed only at the next collection (or when the engine frees
// everything), so a caller that measured an entry can still draw it.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/IMGUI/UTF16String.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

class Font;
class Mesh;
class ChannelAssigns;

class TextMeshGenerator2
{
public:
    // Never null: a cached entry or a new one, generated. A null font is the built-in "Arial.ttf".
    static TextMeshGenerator2& Get(const UTF16String& text, Font* font, int anchor, int alignment, float wordWrapWidth,
                                   float tabSize, float lineSpacing, bool richText, bool pixelCorrect,
                                   ColorRGBA32 color, int fontSize = 0, int fontStyle = 0);

    // Where the text's origin goes inside rect (downward y).
    Vector2f GetTextOffset(const Rectf& rect) const;
    // The caret before character index inside rect.
    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    // Draws the mesh with the current material through the device's dynamic buffer; stamps the entry.
    void RenderRaw(const ChannelAssigns& channels);

    // Once per frame: entries unused for more than five frames go, and entries flushed earlier are freed.
    static void GarbageCollect();
    // Drops every entry from the cache; held entries stay readable until the next collection.
    static void Flush();
    // Drops and frees every entry now (clean-up of all objects, shutdown, level load).
    static void FlushAndFree();

    static size_t GetCacheSize();
    static size_t GetPendingFreeCount();
    // The frame counter the cache stamps with; the time manager's unless a test installs its own.
    static void SetFrameSource(int (*source)());
    static int GetFrame();

    // Null when the mesh went with the other objects (a level change, an unload) after the entry made it.
    Mesh* GetMesh() const;
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    int GetLastUsedFrame() const { return m_LastUsedFrame; }
    int GetAnchor() const { return m_Anchor; }
    int GetAlignment() const { return m_Alignment; }
    // The font the entry was laid out with; null when it is gone.
    Font* GetFont() const;

    // Bounds of the generated text (width and height are the text's measured size).
    Rectf m_Rect;

    ~TextMeshGenerator2();

private:
    TextMeshGenerator2() = default;
    TextMeshGenerator2(const TextMeshGenerator2&) = delete;
    TextMeshGenerator2& operator=(const TextMeshGenerator2&) = delete;
    bool Matches(const UTF16String& text, int fontID, int anchor, int alignment, float wordWrapWidth, float tabSize,
                 float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color, int fontSize,
                 int fontStyle) const;
    void Generate();
    static uint64_t LookupKey(const UTF16String& text, int fontID, float wordWrapWidth, float tabSize, float lineSpacing,
                              bool richText, bool pixelCorrect, ColorRGBA32 color, int fontSize, int fontStyle);

    uint64_t m_LookupKey = 0; // what the cache's index files the entry under
    float m_WordWrapWidth = 0.0f;
    int m_Anchor = 0;
    int m_Alignment = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_RichText = true;
    PPtr<Font> m_Font;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    ColorRGBA32 m_Color;
    bool m_PixelCorrect = false;
    UTF16String m_Text;
    Mesh* m_Mesh = nullptr;
    int m_MeshID = 0; // the mesh may have gone with every other object before the entry
    std::vector<Vector2f> m_CursorPositions;
    int m_LastUsedFrame = 0;
};

// Draws a mesh's vertices and all its indices through the device's dynamic buffer in one call.
void RenderMeshWithDynamicChunk(Mesh& mesh, const ChannelAssigns& channels, uint32_t channelMask, uint32_t stride);

// The built-in "Arial.ttf", looked up once; null while it is not loaded.
Font* GetDefaultTextFont();
// Forgets the looked-up default font (its resource went away).
void ResetDefaultTextFont();

// Fills the font's seams: a glyph-texture rebuild flushes the cache and refreshes every text mesh.
void InstallTextMeshFontHooks();
