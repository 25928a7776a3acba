// The scroll group's measure and arrange steps, which set space aside for its scroll bars, and the
// word-wrap sizer, which measures its content's height at the width it was given.
#include "Runtime/IMGUI/ScriptApi/GUILayoutScroll.h"

#include <algorithm>

namespace api
{
namespace
{
// The smallest size a scrolling axis asks for; the rest is reached by scrolling.
constexpr float kScrollGroupMinimum = 32.0f;
} // namespace

// ---- GUIScrollGroup ----

void GUIScrollGroup::CalcWidth()
{
    // Sizes already set on the group are saved before measuring replaces them; zero stands for not
    // set. Zeroing both below lets the base class measure the contents' own range.
    const float oldMin = minWidth, oldMax = maxWidth;
    if (allowHorizontalScroll)
        minWidth = maxWidth = 0;
    GUILayoutGroup::CalcWidth();
    calcMinWidth = minWidth;
    calcMaxWidth = maxWidth;
    if (!allowHorizontalScroll)
        return;
    // Contents measuring 300 to 500 keep 300 in calcMinWidth, but the group itself asks for only
    // 32 to 500. A minimum set beforehand replaces the 32.
    minWidth = std::min(minWidth, kScrollGroupMinimum);
    if (oldMin != 0)
        minWidth = oldMin;
    if (oldMax != 0)
    {
        maxWidth = oldMax;
        stretchWidth = 0;
    }
}

// Compares the space left with calcMinWidth, so CalcWidth must have run. At width 200, a vertical
// bar of 15 with a left margin of 1 leaves 184; contents that need 300 then turn the horizontal
// bar on and are arranged at 300.
void GUIScrollGroup::SetHorizontal(float x, float width)
{
    float available = width;
    if (needsVerticalScrollbar)
        available -= verticalScrollbar->get_fixedWidth() + static_cast<float>(verticalScrollbar->get_margin()->get_left());
    if (allowHorizontalScroll && available < calcMinWidth)
    {
        needsHorizontalScrollbar = true;
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
        GUILayoutGroup::SetHorizontal(x, calcMinWidth);
        clientWidth = calcMinWidth;
    }
    else
    {
        needsHorizontalScrollbar = false;
        if (allowHorizontalScroll)
        {
            minWidth = calcMinWidth;
            maxWidth = calcMaxWidth;
        }
        GUILayoutGroup::SetHorizontal(x, available);
        clientWidth = available;
    }
    // The base call was given the client width, while the group's rectangle has to span the outer
    // width, bar included.
    rect.m_Width = width;
}

// Must run after SetHorizontal, which settles needsHorizontalScrollbar and the widths at which
// wrapped text is measured.
void GUIScrollGroup::CalcHeight()
{
    const float oldMin = minHeight, oldMax = maxHeight;
    if (allowVerticalScroll)
        minHeight = maxHeight = 0;
    GUILayoutGroup::CalcHeight();
    // Taken before the bar is added, because SetVertical compares it with a height from which the
    // bar is already subtracted.
    calcMinHeight = minHeight;
    calcMaxHeight = maxHeight;
    if (needsHorizontalScrollbar)
    {
        const float bar = horizontalScrollbar->get_fixedHeight() +
                          static_cast<float>(horizontalScrollbar->get_margin()->get_top());
        minHeight += bar;
        maxHeight += bar;
    }
    if (!allowVerticalScroll)
        return;
    // Contents 400 high with a bar of 16 give a maximum of 416, while the minimum drops to 32.
    minHeight = std::min(minHeight, kScrollGroupMinimum);
    if (oldMin != 0)
        minHeight = oldMin;
    if (oldMax != 0)
    {
        maxHeight = oldMax;
        stretchHeight = 0;
    }
}

void GUIScrollGroup::SetVertical(float y, float height)
{
    float available = height;
    if (needsHorizontalScrollbar)
        available -= horizontalScrollbar->get_fixedHeight() +
                     static_cast<float>(horizontalScrollbar->get_margin()->get_top());
    if (allowVerticalScroll && available < calcMinHeight)
    {
        // A second pass is needed only if neither flag is set. With needsVerticalScrollbar the
        // width was already reduced, and with needsHorizontalScrollbar the contents already stand
        // at calcMinWidth and cannot get narrower.
        if (!needsHorizontalScrollbar && !needsVerticalScrollbar)
        {
            // The vertical bar takes width: the narrower contents may need other heights.
            clientWidth = std::max(rect.m_Width - verticalScrollbar->get_fixedWidth() -
                                       static_cast<float>(verticalScrollbar->get_margin()->get_left()),
                                   calcMinWidth);
            // SetHorizontal overwrites the rectangle's width, so the outer one is put back
            // afterwards. As needsVerticalScrollbar is false here, the bar is not subtracted
            // twice, and the floor at calcMinWidth keeps this call from turning the horizontal bar
            // on.
            const float width = rect.m_Width;
            SetHorizontal(rect.m_XMin, clientWidth);
            CalcHeight();
            rect.m_Width = width;
        }
        // The contents' full height applies only while the children are arranged; afterwards the
        // group gets back the range that CalcHeight gave it.
        const float oldMin = minHeight, oldMax = maxHeight;
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
        GUILayoutGroup::SetVertical(y, calcMinHeight);
        minHeight = oldMin;
        maxHeight = oldMax;
        rect.m_Height = height;
        clientHeight = calcMinHeight;
    }
    else
    {
        if (allowVerticalScroll)
        {
            minHeight = calcMinHeight;
            maxHeight = calcMaxHeight;
        }
        GUILayoutGroup::SetVertical(y, available);
        rect.m_Height = height;
        clientHeight = available;
    }
}

void GUIScrollGroup::Describe(zx::ClassBuilder<GUIScrollGroup>& b)
{
    b.Field("calcMinWidth", &GUIScrollGroup::calcMinWidth);
    b.Field("calcMaxWidth", &GUIScrollGroup::calcMaxWidth);
    b.Field("calcMinHeight", &GUIScrollGroup::calcMinHeight);
    b.Field("calcMaxHeight", &GUIScrollGroup::calcMaxHeight);
    b.Field("clientWidth", &GUIScrollGroup::clientWidth);
    b.Field("clientHeight", &GUIScrollGroup::clientHeight);
    b.Field("allowHorizontalScroll", &GUIScrollGroup::allowHorizontalScroll);
    b.Field("allowVerticalScroll", &GUIScrollGroup::allowVerticalScroll);
    b.Field("needsHorizontalScrollbar", &GUIScrollGroup::needsHorizontalScrollbar);
    b.Field("needsVerticalScrollbar", &GUIScrollGroup::needsVerticalScrollbar);
    b.Field("horizontalScrollbar", &GUIScrollGroup::horizontalScrollbar);
    b.Field("verticalScrollbar", &GUIScrollGroup::verticalScrollbar);
    b.Method<&GUIScrollGroup::Ctor>(".ctor");
}

// ---- GUIWordWrapSizer ----

void GUIWordWrapSizer::Ctor(zx::Ref<GUIStyle> style, zx::Ref<GUIContent> source, zx::Ref<GUILayoutOptions> options)
{
    // The range starts at zero, so a height that is nonzero once the options are applied counts as
    // forced, and zero leaves that end to CalcHeight.
    GUILayoutEntry::Ctor(0, 0, 0, 0, style);
    content = zx::New<GUIContent>(source);
    GUILayoutEntry::ApplyOptions(options);
    forcedMinHeight = minHeight;
    forcedMaxHeight = maxHeight;
}

void GUIWordWrapSizer::CalcWidth()
{
    if (minWidth != 0 && maxWidth != 0)
        return;
    float measuredMin = 0, measuredMax = 0;
    m_Style->CalcMinMaxWidth(content, measuredMin, measuredMax);
    if (minWidth == 0)
        minWidth = measuredMin;
    if (maxWidth == 0)
        maxWidth = measuredMax;
}

// Reads rect.m_Width, so SetHorizontal must come first. The forced heights have their own fields
// so that a second call at another width measures again instead of taking the first result as
// forced. With a forced minimum of 20, no forced maximum and a wrapped height of 48, the range is
// 20 to 48.
void GUIWordWrapSizer::CalcHeight()
{
    if (forcedMinHeight != 0 && forcedMaxHeight != 0)
        return;
    const float height = m_Style->CalcHeight(content, rect.m_Width);
    minHeight = forcedMinHeight != 0 ? forcedMinHeight : height;
    maxHeight = forcedMaxHeight != 0 ? forcedMaxHeight : height;
}

void GUIWordWrapSizer::Describe(zx::ClassBuilder<GUIWordWrapSizer>& b)
{
    b.Field("content", &GUIWordWrapSizer::content);
    b.Field("forcedMinHeight", &GUIWordWrapSizer::forcedMinHeight);
    b.Field("forcedMaxHeight", &GUIWordWrapSizer::forcedMaxHeight);
    b.Method<&GUIWordWrapSizer::Ctor>(".ctor");
}

void RegisterScriptClasses_GUILayoutScroll()
{
    const char* image = zx::kEngineImageName;
    zx::RegisterClass<GUIScrollGroup, GUILayoutGroup>(image, kEngineNamespace, "GUIScrollGroup");
    zx::RegisterClass<GUIWordWrapSizer, GUILayoutEntry>(image, kEngineNamespace, "GUIWordWrapSizer");
}
} // namespace api
