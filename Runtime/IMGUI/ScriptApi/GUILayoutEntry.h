// The automatic layout's tree: `GUILayoutEntry` (one laid-out item), `GUILayoutGroup` (a row or column that
// measures its children and shares out its space), `GUILayoutOption` and the space style.
#pragma once

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/IMGUI/ScriptApi/GUIStyle.h"

namespace api
{
class GUILayoutOption : public zx::Object
{
public:
    enum class Type : int32_t
    {
        fixedWidth = 0,
        fixedHeight = 1,
        minWidth = 2,
        maxWidth = 3,
        minHeight = 4,
        maxHeight = 5,
        stretchWidth = 6,
        stretchHeight = 7,
        alignStart = 8,
        alignMiddle = 9,
        alignEnd = 10,
        alignJustify = 11,
        equalSize = 12,
        spacing = 13,
    };
    static void Describe(zx::ClassBuilder<GUILayoutOption>& b);
    void Ctor(Type type, zx::Ref<zx::Object> value)
    {
        this->type = type;
        this->value = value;
    }
    Type type;
    zx::Ref<zx::Object> value;
};

using GUILayoutOptions = zx::Array<zx::Ref<GUILayoutOption>>;

class GUILayoutEntry : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<GUILayoutEntry>& b);
    void Ctor(float minWidth, float maxWidth, float minHeight, float maxHeight, zx::Ref<GUIStyle> style);
    void Ctor(float minWidth, float maxWidth, float minHeight, float maxHeight, zx::Ref<GUIStyle> style,
              zx::Ref<GUILayoutOptions> options);
    zx::Ref<GUIStyle> get_style() { return m_Style; }
    void set_style(zx::Ref<GUIStyle> value)
    {
        m_Style = value;
        ApplyStyleSettings(value);
    }
    virtual zx::Ref<RectOffset> get_margin() { return m_Style->get_margin(); }
    virtual void CalcWidth() {}
    virtual void CalcHeight() {}
    virtual void SetHorizontal(float x, float width)
    {
        rect.m_XMin = x;
        rect.m_Width = width;
    }
    virtual void SetVertical(float y, float height)
    {
        rect.m_YMin = y;
        rect.m_Height = height;
    }
    virtual void ApplyStyleSettings(zx::Ref<GUIStyle> style);
    virtual void ApplyOptions(zx::Ref<GUILayoutOptions> options);
    // A diagnostic dump: the entry's class, style, rectangle and size ranges, indented by `indent`.
    zx::Ref<zx::String> ToString() override;

    float minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
    Rect rect;
    int32_t stretchWidth = 0, stretchHeight = 0;
    zx::Ref<GUIStyle> m_Style;
    static inline Rect kDummyRect = Rect(0, 0, 1, 1);
    static inline int32_t indent = 0;
    // The spaces' style (GUILayoutSpaceStyle); a class static, so the collector keeps it.
    static inline zx::Ref<GUIStyle> s_SpaceStyle;
};

class GUILayoutGroup : public GUILayoutEntry
{
public:
    static void Describe(zx::ClassBuilder<GUILayoutGroup>& b);
    void Ctor();
    void Ctor(zx::Ref<GUIStyle> style, zx::Ref<GUILayoutOptions> options);
    zx::Ref<RectOffset> get_margin() override { return m_Margin; }
    void CalcWidth() override;
    void CalcHeight() override;
    void SetHorizontal(float x, float width) override;
    void SetVertical(float y, float height) override;
    void ApplyStyleSettings(zx::Ref<GUIStyle> style) override;
    void ApplyOptions(zx::Ref<GUILayoutOptions> options) override;
    void Add(zx::Ref<GUILayoutEntry> entry) { entries->Add(entry); }
    // The next child; past the last one an argument error that names the event.
    zx::Ref<GUILayoutEntry> GetNext();
    void ResetCursor() { cursor = 0; }
    // The entry's line, then the children's dumps four spaces further in, between braces.
    zx::Ref<zx::String> ToString() override;

    zx::Ref<zx::List<zx::Ref<GUILayoutEntry>>> entries;
    bool isVertical = true;
    bool resetCoords = false;
    float spacing = 0;
    bool sameSize = true;
    bool isWindow = false;
    int32_t windowID = -1;
    int32_t cursor = 0;
    int32_t stretchableCountX = 100, stretchableCountY = 100;
    bool userSpecifiedWidth = false, userSpecifiedHeight = false;
    float childMinWidth = 100, childMaxWidth = 100, childMinHeight = 100, childMaxHeight = 100;
    zx::Ref<RectOffset> m_Margin;

private:
    void CalcAxis(bool horizontal);
    void SetAxis(bool horizontal, float position, float size);
};

// The style of GUILayout spaces: a group counts such children only by their size and stretch.
zx::Ref<GUIStyle> GUILayoutSpaceStyle();

void RegisterScriptClasses_GUILayout();
} // namespace api
