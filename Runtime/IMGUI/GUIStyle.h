// GUIStyle: the stored record of an immediate-mode GUI style (its name, eight state backgrounds and text
// colours, four offsets, font and text settings). The record and its transfer routine are here; drawing
// and measuring are defined in the GUI folder (Runtime/GUI/GUIStyle.cpp), which owns the GUI state.
#pragma once

#include <string>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

// Used in this header only through pointers, references and PPtr, so declarations are enough and
// the full headers stay out.
class Font;
class GUIState;
class TextMeshGenerator2;
class Texture2D;
struct GUIContent;
struct UTF16String;

// Styles keep this as a plain int in m_ImagePosition, and that number is what gets transferred, so
// renumbering would change the meaning of stored styles.
enum ImagePosition
{
    kImageLeft = 0,
    kImageAbove = 1,
    kImageOnly = 2,
    kTextOnly = 3,
};

// The look of a style in one interaction state. By default the text is opaque black.
struct GUIStyleState
{
    PPtr<Texture2D> m_Background;
    ColorRGBAf m_TextColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);

    DECLARE_SERIALIZE(GUIStyleState)
};

// Plain data with public fields. The initializers below are what a field keeps when nothing is
// transferred into it.
struct GUIStyle
{
    std::string m_Name;
    // Four interaction states, each held twice: the second set, on the next line, is for controls
    // that are switched on.
    GUIStyleState m_Normal, m_Hover, m_Active, m_Focused;
    GUIStyleState m_OnNormal, m_OnHover, m_OnActive, m_OnFocused;
    RectOffset m_Border, m_Margin, m_Padding, m_Overflow;
    PPtr<Font> m_Font;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    int m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int m_TextClipping = 0;
    int m_ImagePosition = 0;
    // Has no initializer here, unlike the numbers around it, so its starting value is whatever
    // Vector2f's own constructor gives.
    Vector2f m_ContentOffset;
    // The layout code in GUILayoutEntry.cpp reads a style's fixed size of 0 as no fixed size; any
    // other value turns stretching off on that axis.
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    // The defaults differ by axis: a new style may grow in width but keeps its height.
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    DECLARE_SERIALIZE(GUIStyle)

    // ---- Drawing ----
    // Derives hover, active and keyboard focus from the GUI state for the control.
    void Draw(GUIState& state, const Rectf& rect, const GUIContent& content, int controlID, bool on) const;
    // Takes the interaction flags from the caller instead of deriving them from a control ID.
    void Draw(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus) const;
    // Four flags make sixteen combinations for eight states, so some combinations share a state.
    const GUIStyleState& GetGUIStyleState(const GUIState& state, bool isHover, bool isActive, bool on,
                                          bool hasKeyboardFocus) const;
    void DrawBackground(GUIState& state, const Rectf& rect, const GUIStyleState& styleState) const;
    void DrawContent(GUIState& state, const Rectf& rect, const GUIContent& content,
                     const GUIStyleState& styleState) const;
    // Places the image and the text inside the content rectangle; a rectangle of width 0 is not produced.
    static void CalcContentRects(const Rectf& contentRect, Vector2f imageSize, Vector2f textSize, Rectf& imageRect,
                                 Rectf& textRect, float& contentWidth, float& contentHeight, int imagePosition,
                                 int alignment, const Vector2f& contentOffset);

    // ---- Measuring ----
    Vector2f CalcSize(const GUIState& state, const GUIContent& content) const;
    // The width is an input because wrapped text needs more lines, and so more height, in a
    // narrower space.
    float CalcHeight(const GUIState& state, const GUIContent& content, float width) const;
    void CalcMinMaxWidth(const GUIState& state, const GUIContent& content, float& minWidth, float& maxWidth) const;
    float GetLineHeight() const;
    Vector2f GetCursorPixelPosition(const GUIState& state, const Rectf& rect, const GUIContent& content,
                                    int cursorIndex) const;
    // The cached text mesh of the content inside the padded rectangle, or none.
    TextMeshGenerator2* GetGenerator(const GUIState& state, const Rectf& rect, const GUIContent& content) const;
    // The variant for callers without a GUI state; they supply the text colour themselves.
    TextMeshGenerator2* GetGenerator(const Rectf& rect, const GUIContent& content, ColorRGBA32 color) const;

    // ---- Fonts and shared drawing state ----
    Font* GetCurrentFont() const;
    static Font* GetBuiltinFont();
    // Static, so the default font belongs to all styles together and not to the style it is called
    // through.
    static void SetDefaultFont(Font* font);
    // The clip rectangle is likewise shared: setting it affects whoever reads it next through
    // GetGUIClipRect.
    static void SetGUIClipRect(const Rectf& rect);
    static const Rectf& GetGUIClipRect();
    static void RenderText(const Rectf& rect, TextMeshGenerator2& generator, ColorRGBA32 color);
    static void SetMouseTooltip(GUIState& state, const UTF16String& tooltip, const Rectf& rect);
};

template<class TransferFunction>
void GUIStyleState::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Background, "m_Background");
    transfer.Transfer(m_TextColor, "m_TextColor");
}

// One routine serves each transfer type it is instantiated with. The order of the calls is the
// order of the stored fields, so moving, adding or removing one changes the layout for transfers
// that go by position.
template<class TransferFunction>
void GUIStyle::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    // The name can have any length, so the position is realigned before the fields that follow.
    transfer.Align();
    transfer.Transfer(m_Normal, "m_Normal");
    transfer.Transfer(m_Hover, "m_Hover");
    transfer.Transfer(m_Active, "m_Active");
    transfer.Transfer(m_Focused, "m_Focused");
    transfer.Transfer(m_OnNormal, "m_OnNormal");
    transfer.Transfer(m_OnHover, "m_OnHover");
    transfer.Transfer(m_OnActive, "m_OnActive");
    transfer.Transfer(m_OnFocused, "m_OnFocused");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_Margin, "m_Margin");
    transfer.Transfer(m_Padding, "m_Padding");
    transfer.Transfer(m_Overflow, "m_Overflow");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_WordWrap, "m_WordWrap");
    transfer.Transfer(m_RichText, "m_RichText");
    // The two bools before this need not end on an aligned position, and an int comes next.
    transfer.Align();
    transfer.Transfer(m_TextClipping, "m_TextClipping");
    transfer.Transfer(m_ImagePosition, "m_ImagePosition");
    transfer.Transfer(m_ContentOffset, "m_ContentOffset", 0x200000);
    transfer.Transfer(m_FixedWidth, "m_FixedWidth");
    transfer.Transfer(m_FixedHeight, "m_FixedHeight");
    transfer.Transfer(m_StretchWidth, "m_StretchWidth");
    transfer.Transfer(m_StretchHeight, "m_StretchHeight");
    // Realigns after the closing bools, so that whatever follows the style starts on an aligned
    // position.
    transfer.Align();
}
