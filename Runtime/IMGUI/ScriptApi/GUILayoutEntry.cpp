// Layout entries and groups: sizes from style and options, the measure steps (all widths before any
// height) and the arrange steps that share out a group's space by range and stretch weight.
#include "Runtime/IMGUI/ScriptApi/GUILayoutEntry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Platform/Zentrix/Metadata.h"
#include "Platform/Zentrix/NumberFormat.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/GUI/ScriptApi/Event.h"

namespace api
{
namespace
{
// One axis of an entry and of the offsets that border it, so both axes share one measure and arrange.
struct LayoutAxis
{
    // These are pointers to members: child->*a.min reads minWidth or minHeight depending on the
    // axis in use. Those typed on GUILayoutGroup can be applied only to a group, the others to any
    // entry.
    float GUILayoutEntry::*min;
    float GUILayoutEntry::*max;
    int32_t GUILayoutEntry::*stretch;
    float GUILayoutGroup::*childMin;
    float GUILayoutGroup::*childMax;
    int32_t GUILayoutGroup::*stretchableCount;
    bool GUILayoutGroup::*userSpecified;
    bool horizontal;

    // Near means left or top and far means right or bottom, the order in which children are
    // placed.
    int32_t Near(const zx::Ref<RectOffset>& o) const { return horizontal ? o->get_left() : o->get_top(); }
    int32_t Far(const zx::Ref<RectOffset>& o) const { return horizontal ? o->get_right() : o->get_bottom(); }
    int32_t Sum(const zx::Ref<RectOffset>& o) const { return horizontal ? o->get_horizontal() : o->get_vertical(); }
    void SetNear(const zx::Ref<RectOffset>& o, int32_t v) const { horizontal ? o->set_left(v) : o->set_top(v); }
    void SetFar(const zx::Ref<RectOffset>& o, int32_t v) const { horizontal ? o->set_right(v) : o->set_bottom(v); }
    bool StyleStretches(const zx::Ref<GUIStyle>& s) const { return horizontal ? s->get_stretchWidth() : s->get_stretchHeight(); }
    float StyleFixed(const zx::Ref<GUIStyle>& s) const { return horizontal ? s->get_fixedWidth() : s->get_fixedHeight(); }
    // Reaches the entry's own override, so measuring or arranging a nested group recurses into its
    // children.
    void Measure(GUILayoutEntry* e) const { horizontal ? e->CalcWidth() : e->CalcHeight(); }
    void Arrange(GUILayoutEntry* e, float p, float s) const { horizontal ? e->SetHorizontal(p, s) : e->SetVertical(p, s); }
};

// Filled by position, so the order must match the members of LayoutAxis. Neighbours such as min
// and max have the same type, and swapping them would still compile.
const LayoutAxis kLayoutWidths = {&GUILayoutEntry::minWidth,        &GUILayoutEntry::maxWidth,
                                  &GUILayoutEntry::stretchWidth,    &GUILayoutGroup::childMinWidth,
                                  &GUILayoutGroup::childMaxWidth,   &GUILayoutGroup::stretchableCountX,
                                  &GUILayoutGroup::userSpecifiedWidth, true};
const LayoutAxis kLayoutHeights = {&GUILayoutEntry::minHeight,        &GUILayoutEntry::maxHeight,
                                   &GUILayoutEntry::stretchHeight,    &GUILayoutGroup::childMinHeight,
                                   &GUILayoutGroup::childMaxHeight,   &GUILayoutGroup::stretchableCountY,
                                   &GUILayoutGroup::userSpecifiedHeight, false};

// A space is recognised by the identity of its style object, not by its settings; another style
// with equal values does not count as one.
bool IsLayoutSpace(GUILayoutEntry* entry)
{
    return entry->m_Style.Get() == GUILayoutSpaceStyle().Get();
}

// A stretching child takes whatever it is offered, even beyond its maximum. Another child is held
// to its limits: with 50 to 100, an offer of 120 gives 100 and an offer of 30 gives 50.
float ClampLayoutSize(GUILayoutEntry* child, const LayoutAxis& a, float size)
{
    if (child->*a.stretch != 0)
        return size;
    if (size < child->*a.min)
        return child->*a.min;
    if (size > child->*a.max)
        return child->*a.max;
    return size;
}

// Indexed by the raw event type, from 0 for MouseDown to 16 for ContextClick, so the order
// matters. Used only for the error text in GetNext.
const char* const kLayoutEventTypeNames[] = {
    "MouseDown",   "MouseUp", "MouseMove", "MouseDrag",   "KeyDown",     "KeyUp",           "ScrollWheel",
    "Repaint",     "Layout",  "DragUpdated", "DragPerform", "Ignore",    "Used",            "ValidateCommand",
    "ExecuteCommand", "DragExited", "ContextClick",
};
} // namespace

// Created on first use and then kept, because IsLayoutSpace compares against this one object. The
// local is a reference to the static field, so assigning to it stores the new style.
zx::Ref<GUIStyle> GUILayoutSpaceStyle()
{
    zx::Ref<GUIStyle>& style = GUILayoutEntry::s_SpaceStyle;
    if (!style)
    {
        style = zx::New<GUIStyle>();
        style->set_stretchWidth(false);
    }
    return style;
}

// ---- GUILayoutOption ----

void GUILayoutOption::Describe(zx::ClassBuilder<GUILayoutOption>& b)
{
    b.Field("type", &GUILayoutOption::type);
    b.Field("value", &GUILayoutOption::value);
    b.Method<&GUILayoutOption::Ctor>(".ctor");
}

// ---- GUILayoutEntry ----

void GUILayoutEntry::Ctor(float minW, float maxW, float minH, float maxH, zx::Ref<GUIStyle> style)
{
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    // A missing style becomes the shared "none" style, which the group code also recognises by
    // identity.
    set_style(style ? style : GUIStyle::get_none());
}

void GUILayoutEntry::Ctor(float minW, float maxW, float minH, float maxH, zx::Ref<GUIStyle> style,
                          zx::Ref<GUILayoutOptions> options)
{
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    set_style(style);
    // Options come last because they adjust the limits and stretch weights already stored, and so
    // override the constructor's arguments.
    ApplyOptions(options);
}

// An axis stretches only if the style asks for it and sets no fixed size there: a fixed width of
// 100 with stretchWidth on still gives 0. The result is a weight, which an option can later
// replace with a larger one.
void GUILayoutEntry::ApplyStyleSettings(zx::Ref<GUIStyle> style)
{
    // Checked before anything is written, so a failed call leaves the entry as it was.
    if (!style)
        zx::Throw<zx::NullReferenceException>();
    stretchWidth = style->get_fixedWidth() == 0 && style->get_stretchWidth() ? 1 : 0;
    stretchHeight = style->get_fixedHeight() == 0 && style->get_stretchHeight() ? 1 : 0;
    m_Style = style;
}

// Options are applied in array order, and where two conflict the later one wins. Starting from 0
// and 0, minWidth 80 followed by maxWidth 50 ends at 50 and 50; the other order ends at 80 and 80.
void GUILayoutEntry::ApplyOptions(zx::Ref<GUILayoutOptions> options)
{
    if (!options)
        return;
    using T = GUILayoutOption::Type;
    for (int32_t i = 0; i < options->GetLength(); ++i)
    {
        zx::Ref<GUILayoutOption> option = options->Data()[i];
        switch (option->type)
        {
        case T::fixedWidth:
            minWidth = maxWidth = zx::Unbox<float>(option->value);
            stretchWidth = 0;
            break;
        case T::fixedHeight:
            minHeight = maxHeight = zx::Unbox<float>(option->value);
            stretchHeight = 0;
            break;
        case T::minWidth:
            minWidth = zx::Unbox<float>(option->value);
            // Raising the maximum matters for groups, whose limits start at 0: minWidth 100 also
            // makes the maximum 100, which CalcAxis takes as a set maximum, so the group can grow
            // with its content but does not stretch.
            if (maxWidth < minWidth)
                maxWidth = minWidth;
            break;
        case T::maxWidth:
            maxWidth = zx::Unbox<float>(option->value);
            if (minWidth > maxWidth)
                minWidth = maxWidth;
            // A maximum would mean little to a stretching entry, since ClampLayoutSize ignores it
            // there. A stretchWidth option later in the array turns stretching on again.
            stretchWidth = 0;
            break;
        case T::minHeight:
            minHeight = zx::Unbox<float>(option->value);
            if (maxHeight < minHeight)
                maxHeight = minHeight;
            break;
        case T::maxHeight:
            maxHeight = zx::Unbox<float>(option->value);
            if (minHeight > maxHeight)
                minHeight = maxHeight;
            stretchHeight = 0;
            break;
        case T::stretchWidth:
            // The stretch options carry an int weight, whereas the size options carry a float.
            stretchWidth = zx::Unbox<int32_t>(option->value);
            break;
        case T::stretchHeight:
            stretchHeight = zx::Unbox<int32_t>(option->value);
            break;
        // Alignment, equalSize and spacing change nothing on a plain entry; groups handle spacing
        // in their own override.
        default:
            break;
        }
    }
    // A maximum of 0 stands for "not set" and is left alone. This also corrects crossed limits
    // that came from the constructor, but only when an options array was passed, even an empty
    // one.
    if (maxWidth != 0 && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0 && maxHeight < minHeight)
        maxHeight = minHeight;
}

namespace
{
std::string LayoutEntryLine(GUILayoutEntry& entry)
{
    using zx::FormatSingle;
    // The indent is signed; without the lower bound of 0 a negative value would turn into a huge
    // size.
    std::string line(static_cast<size_t>(std::max(0, GUILayoutEntry::indent)), ' ');
    line += entry.GetClass()->FullName() + "-" + (entry.m_Style ? zx::ToUtf8(entry.m_Style->get_name()) : "NULL");
    line += " (x:" + FormatSingle(entry.rect.m_XMin) + "-" + FormatSingle(entry.rect.m_XMin + entry.rect.m_Width) +
            ", y:" + FormatSingle(entry.rect.m_YMin) + "-" + FormatSingle(entry.rect.m_YMin + entry.rect.m_Height) +
            ")";
    // A plus sign after a range marks an axis that stretches.
    line += "   -   W: " + FormatSingle(entry.minWidth) + "-" + FormatSingle(entry.maxWidth) +
            (entry.stretchWidth != 0 ? "+" : "") + ", H: " + FormatSingle(entry.minHeight) + "-" +
            FormatSingle(entry.maxHeight) + (entry.stretchHeight != 0 ? "+" : "");
    return line;
}
} // namespace

zx::Ref<zx::String> GUILayoutEntry::ToString()
{
    return zx::Str(LayoutEntryLine(*this));
}

void GUILayoutEntry::Describe(zx::ClassBuilder<GUILayoutEntry>& b)
{
    b.Field("minWidth", &GUILayoutEntry::minWidth);
    b.Field("maxWidth", &GUILayoutEntry::maxWidth);
    b.Field("minHeight", &GUILayoutEntry::minHeight);
    b.Field("maxHeight", &GUILayoutEntry::maxHeight);
    b.Field("rect", &GUILayoutEntry::rect);
    b.Field("stretchWidth", &GUILayoutEntry::stretchWidth);
    b.Field("stretchHeight", &GUILayoutEntry::stretchHeight);
    b.Field("m_Style", &GUILayoutEntry::m_Style);
    b.Static("kDummyRect", &GUILayoutEntry::kDummyRect);
    b.Static("indent", &GUILayoutEntry::indent);
    b.Static("s_SpaceStyle", &GUILayoutEntry::s_SpaceStyle).Private();
    using Five = void (GUILayoutEntry::*)(float, float, float, float, zx::Ref<GUIStyle>);
    using Six = void (GUILayoutEntry::*)(float, float, float, float, zx::Ref<GUIStyle>, zx::Ref<GUILayoutOptions>);
    // The constructor is overloaded, so the cast is needed to say which one is meant; both are
    // registered under the same name.
    b.Method<static_cast<Five>(&GUILayoutEntry::Ctor)>(".ctor");
    b.Method<static_cast<Six>(&GUILayoutEntry::Ctor)>(".ctor");
    b.Method<&GUILayoutEntry::get_style>("get_style");
    b.Method<&GUILayoutEntry::set_style>("set_style");
    // C++ dispatch picks the group's and later entries' own steps.
    b.Method<&GUILayoutEntry::get_margin>("get_margin").Virtual();
    b.Method<&GUILayoutEntry::ToString>("ToString").Virtual();
    b.Method<&GUILayoutEntry::CalcWidth>("CalcWidth").Virtual();
    b.Method<&GUILayoutEntry::CalcHeight>("CalcHeight").Virtual();
    b.Method<&GUILayoutEntry::SetHorizontal>("SetHorizontal").Virtual();
    b.Method<&GUILayoutEntry::SetVertical>("SetVertical").Virtual();
    b.Method<&GUILayoutEntry::ApplyStyleSettings>("ApplyStyleSettings").Virtual();
    b.Method<&GUILayoutEntry::ApplyOptions>("ApplyOptions").Virtual();
}

// ---- GUILayoutGroup ----

void GUILayoutGroup::Ctor()
{
    // The list and the margin object must exist before styles are applied or children are added:
    // ApplyStyleSettings writes into m_Margin.
    entries = zx::New<zx::List<zx::Ref<GUILayoutEntry>>>();
    m_Margin = zx::New<RectOffset>();
    // The zero limits mean "not set", which lets CalcAxis work them out from the children.
    GUILayoutEntry::Ctor(0, 0, 0, 0, GUIStyle::get_none());
}

void GUILayoutGroup::Ctor(zx::Ref<GUIStyle> style, zx::Ref<GUILayoutOptions> options)
{
    entries = zx::New<zx::List<zx::Ref<GUILayoutEntry>>>();
    m_Margin = zx::New<RectOffset>();
    GUILayoutEntry::Ctor(0, 0, 0, 0, style, options);
}

// Copies the four numbers into the group's own offset and does not share the style's object,
// because CalcAxis writes into m_Margin and would otherwise alter the style. The base call comes
// first and throws for a null style before it is used here.
void GUILayoutGroup::ApplyStyleSettings(zx::Ref<GUIStyle> style)
{
    GUILayoutEntry::ApplyStyleSettings(style);
    zx::Ref<RectOffset> margin = style->get_margin();
    m_Margin->set_left(margin->get_left());
    m_Margin->set_right(margin->get_right());
    m_Margin->set_top(margin->get_top());
    m_Margin->set_bottom(margin->get_bottom());
}

// Goes through the array twice: the base pass sets sizes and stretch, and the loop below picks out
// what only groups use.
void GUILayoutGroup::ApplyOptions(zx::Ref<GUILayoutOptions> options)
{
    if (!options)
        return;
    GUILayoutEntry::ApplyOptions(options);
    using T = GUILayoutOption::Type;
    for (int32_t i = 0; i < options->GetLength(); ++i)
    {
        zx::Ref<GUILayoutOption> option = options->Data()[i];
        switch (option->type)
        {
        // Each axis's options mark the other axis as written.
        case T::fixedWidth:
        case T::minWidth:
        case T::maxWidth:
            // CalcAxis reads these flags: a group without a style whose flag is set for an axis
            // absorbs its children's outer margins there instead of passing them up.
            userSpecifiedHeight = true;
            break;
        case T::fixedHeight:
        case T::minHeight:
        case T::maxHeight:
            userSpecifiedWidth = true;
            break;
        case T::spacing:
            spacing = static_cast<float>(zx::Unbox<int32_t>(option->value));
            break;
        default:
            break;
        }
    }
}

// Hands out the entries in the order they were added, one a call. A pass must therefore ask for no
// more controls than were laid out, and ResetCursor is needed before the next pass.
zx::Ref<GUILayoutEntry> GUILayoutGroup::GetNext()
{
    if (cursor < entries->Count())
        return (*entries)[cursor++];
    std::string typeName = "Layout";
    zx::Ref<Event> current = Event::get_current();
    if (current)
    {
        const int32_t raw = current->get_rawType();
        // A type outside the name table is printed as its number; with no current event the text
        // stays "Layout".
        typeName = raw >= 0 && raw < static_cast<int32_t>(std::size(kLayoutEventTypeNames))
                       ? kLayoutEventTypeNames[raw]
                       : std::to_string(raw);
    }
    zx::Throw<zx::ArgumentException>("Getting control " + std::to_string(cursor) + "'s position in a group with only " +
                                     std::to_string(entries->Count()) + " controls when doing " + typeName +
                                     "\nAborting");
    return nullptr;
}

void GUILayoutGroup::CalcWidth() { CalcAxis(true); }
void GUILayoutGroup::CalcHeight() { CalcAxis(false); }
void GUILayoutGroup::SetHorizontal(float x, float width) { SetAxis(true, x, width); }
void GUILayoutGroup::SetVertical(float y, float height) { SetAxis(false, y, height); }

// Measures the children first, then derives the group's own limits and stretch from them. The
// child totals it stores are what SetAxis later divides the space by, so it has to run before
// SetAxis for the same axis.
void GUILayoutGroup::CalcAxis(bool horizontal)
{
    const LayoutAxis& a = horizontal ? kLayoutWidths : kLayoutHeights;
    const int32_t count = entries->Count();
    if (count == 0)
    {
        // An empty group is exactly as large as its padding, whatever limits its options had set.
        this->*a.min = this->*a.max = static_cast<float>(a.Sum(m_Style->get_padding()));
        return;
    }
    float& childMin = this->*a.childMin;
    float& childMax = this->*a.childMax;
    int32_t& stretchable = this->*a.stretchableCount;
    childMin = childMax = 0;
    stretchable = 0;
    // The loops below read the children's limits and stretch weights, and a nested group has them
    // only after its own measure.
    for (int32_t i = 0; i < count; ++i)
        a.Measure((*entries)[i].Get());

    int32_t nearMargin = 0, farMargin = 0;
    // A row sums widths, a column sums heights; the other axis takes the largest child.
    const bool sums = horizontal ? !isVertical : isVertical;
    if (!sums)
    {
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry* child = (*entries)[i].Get();
            if (IsLayoutSpace(child))
            {
                // Across the group's direction a space adds neither size nor margins, only its
                // stretch weight.
                stretchable += child->*a.stretch;
                continue;
            }
            zx::Ref<RectOffset> m = child->get_margin();
            // The smallest margin on each side becomes the one the children have in common.
            nearMargin = first ? a.Near(m) : std::min(nearMargin, a.Near(m));
            farMargin = first ? a.Far(m) : std::min(farMargin, a.Far(m));
            first = false;
            // Heights of a row's children are taken without their margins.
            const float outer = horizontal ? static_cast<float>(a.Sum(m)) : 0.0f;
            childMin = std::max(childMin, child->*a.min + outer);
            childMax = std::max(childMax, child->*a.max + outer);
            stretchable += child->*a.stretch;
        }
        if (horizontal)
        {
            // Takes the common margins out again, since they are counted separately. A child 100
            // wide with margins 4 and 4 and one 95 wide with 10 and 10 give 108 and 115; less the
            // common 4 + 4 that leaves 107.
            childMin -= static_cast<float>(nearMargin + farMargin);
            childMax -= static_cast<float>(nearMargin + farMargin);
        }
    }
    else
    {
        int32_t last = 0;
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry* child = (*entries)[i].Get();
            if (IsLayoutSpace(child))
            {
                // A space brings no margin or spacing, and it leaves "last" alone, so the margins
                // on its two sides still collapse into one.
                childMin += child->*a.min;
                childMax += child->*a.max;
                stretchable += child->*a.stretch;
                continue;
            }
            zx::Ref<RectOffset> m = child->get_margin();
            // Neighbouring margins collapse into the larger one.
            const float gap = first ? 0.0f : static_cast<float>(std::max(last, a.Near(m)));
            first = false;
            childMin += gap + (child->*a.min + spacing);
            childMax += gap + (child->*a.max + spacing);
            last = a.Far(m);
            stretchable += child->*a.stretch;
        }
        // Each child that is not a space added a spacing after itself, and the last one has no
        // neighbour. Heights 20 and 30 with facing margins 4 and 6 and spacing 2 give 22 + 6 + 32
        // = 60, then 58.
        childMin -= spacing;
        childMax -= spacing;
        // The outer margins are not part of the sums; they are settled against the padding next.
        nearMargin = a.Near((*entries)[0]->get_margin());
        farMargin = last;
    }

    float nearPad = 0, farPad = 0;
    if (m_Style.Get() != GUIStyle::get_none().Get() || this->*a.userSpecified)
    {
        zx::Ref<RectOffset> padding = m_Style->get_padding();
        // Padding and the children's outer margin overlap: the larger counts, not their sum.
        nearPad = static_cast<float>(std::max(a.Near(padding), nearMargin));
        farPad = static_cast<float>(std::max(a.Far(padding), farMargin));
    }
    else
    {
        // A style-less group hands its children's outer margins up as its own.
        a.SetNear(m_Margin, nearMargin);
        a.SetFar(m_Margin, farMargin);
    }
    float& ownMin = this->*a.min;
    float& ownMax = this->*a.max;
    ownMin = std::max(ownMin, childMin + nearPad + farPad);
    // A maximum of 0 means none was set, so it comes from the children. The result goes into the
    // same field, so a second call on the same group normally finds a maximum and clears the
    // stretch weight.
    if (ownMax == 0)
    {
        this->*a.stretch += stretchable + (a.StyleStretches(m_Style) ? 1 : 0);
        ownMax = childMax + nearPad + farPad;
    }
    else
    {
        this->*a.stretch = 0;
    }
    ownMax = std::max(ownMax, ownMin);
    const float fixed = a.StyleFixed(m_Style);
    // Comes last so that the style's fixed size wins over options, children and stretching.
    if (fixed != 0)
    {
        ownMin = ownMax = fixed;
        this->*a.stretch = 0;
    }
}

// Records the group's rectangle on one axis and places the children. Across the group's direction
// each child is offered the full size; along it the space is divided using the totals from
// CalcAxis.
void GUILayoutGroup::SetAxis(bool horizontal, float position, float size)
{
    const LayoutAxis& a = horizontal ? kLayoutWidths : kLayoutHeights;
    if (horizontal)
    {
        rect.m_XMin = position;
        rect.m_Width = size;
    }
    else
    {
        rect.m_YMin = position;
        rect.m_Height = size;
    }
    const int32_t count = entries->Count();
    if (!horizontal && count == 0)
        return;
    // With resetCoords the children are placed from 0, while the group's own rectangle keeps the
    // position it was given.
    float pos = resetCoords ? 0.0f : position;
    const bool hasStyle = m_Style.Get() != GUIStyle::get_none().Get();
    const bool shares = horizontal ? !isVertical : isVertical;
    if (!shares)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry* child = (*entries)[i].Get();
            zx::Ref<RectOffset> m = child->get_margin();
            float childPos, childSize;
            if (hasStyle)
            {
                zx::Ref<RectOffset> padding = m_Style->get_padding();
                const float l = static_cast<float>(std::max(a.Near(m), a.Near(padding)));
                const float r = static_cast<float>(std::max(a.Far(m), a.Far(padding)));
                childPos = pos + l;
                childSize = size - r - l;
            }
            else
            {
                // The group's margin already holds what the children have in common, so only the
                // difference is applied. With width 107 and group margins 4 and 4, a child with 10
                // and 10 lands 6 further in and gets 107 + 8 - 20 = 95.
                childPos = (pos - static_cast<float>(a.Near(m_Margin))) + static_cast<float>(a.Near(m));
                childSize = (static_cast<float>(a.Sum(m_Margin)) + size) - static_cast<float>(a.Sum(m));
            }
            a.Arrange(child, childPos, ClampLayoutSize(child, a, childSize));
        }
        return;
    }
    if (count == 0)
        return;
    if (hasStyle)
    {
        zx::Ref<RectOffset> padding = m_Style->get_padding();
        const float nearPad = static_cast<float>(std::max(a.Near(padding), a.Near((*entries)[0]->get_margin())));
        const float farPad = static_cast<float>(std::max(a.Far(padding), a.Far((*entries)[count - 1]->get_margin())));
        pos += nearPad;
        size -= farPad + nearPad;
    }
    const float childMin = this->*a.childMin, childMax = this->*a.childMax;
    const int32_t stretchable = this->*a.stretchableCount;
    const float avail = size - spacing * static_cast<float>(count - 1);
    float t = 0;
    if (childMin != childMax)
    {
        // The share of the way from minimum to maximum, equal for all children. Without spacing,
        // ranges 50-100 and 50-150 in 175 give (175 - 100) / (250 - 100) = 0.5, so the sizes are
        // 75 and 100.
        t = (avail - childMin) / (childMax - childMin);
        t = t > 0 ? std::min(t, 1.0f) : 0.0f; // a negative or undefined share gives 0
    }
    float extra = 0;
    // Space left once each child has its maximum is split by stretch weight: 300 available, maxima
    // of 200 in total and weights 1 and 3 give 25 a unit, so 25 and 75 extra.
    if (avail > childMax && stretchable >= 1)
        extra = (avail - childMax) / static_cast<float>(stretchable);
    int32_t last = 0;
    bool first = true;
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry* child = (*entries)[i].Get();
        const float childSize =
            child->*a.min + (child->*a.max - child->*a.min) * t + extra * static_cast<float>(child->*a.stretch);
        if (!IsLayoutSpace(child))
        {
            zx::Ref<RectOffset> m = child->get_margin();
            // The first child's near margin is skipped because it is already inside the padding or
            // was passed up as the group's margin.
            pos += static_cast<float>(std::max(last, first ? 0 : a.Near(m)));
            first = false;
            last = a.Far(m);
        }
        // Children get whole positions and sizes (halves away from zero); the running position does not.
        a.Arrange(child, std::round(pos), std::round(childSize));
        // Advancing by the unrounded size keeps rounding errors from adding up: three children of
        // 33.4 without margins or spacing start at 0, 33 and 67.
        pos += childSize + spacing;
    }
}

zx::Ref<zx::String> GUILayoutGroup::ToString()
{
    const int32_t ownIndent = indent;
    std::string text = LayoutEntryLine(*this) + " Margins: " + zx::FormatSingle(childMinHeight) + " {\n";
    // The indent is static and read by each line printed, so nested groups step in by 4 more; it
    // is lowered again before returning.
    indent += 4;
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        zx::Ref<GUILayoutEntry> child = (*entries)[i];
        // A null child still produces an empty line.
        text += (child ? zx::ToUtf8(child->ToString()) : std::string()) + "\n";
    }
    text += std::string(static_cast<size_t>(std::max(0, ownIndent)), ' ') + "}";
    indent -= 4;
    return zx::Str(text);
}

void GUILayoutGroup::Describe(zx::ClassBuilder<GUILayoutGroup>& b)
{
    b.Field("entries", &GUILayoutGroup::entries);
    b.Field("isVertical", &GUILayoutGroup::isVertical);
    b.Field("resetCoords", &GUILayoutGroup::resetCoords);
    b.Field("spacing", &GUILayoutGroup::spacing);
    b.Field("sameSize", &GUILayoutGroup::sameSize);
    b.Field("isWindow", &GUILayoutGroup::isWindow);
    b.Field("windowID", &GUILayoutGroup::windowID);
    b.Field("cursor", &GUILayoutGroup::cursor);
    b.Field("stretchableCountX", &GUILayoutGroup::stretchableCountX);
    b.Field("stretchableCountY", &GUILayoutGroup::stretchableCountY);
    b.Field("userSpecifiedWidth", &GUILayoutGroup::userSpecifiedWidth);
    b.Field("userSpecifiedHeight", &GUILayoutGroup::userSpecifiedHeight);
    b.Field("childMinWidth", &GUILayoutGroup::childMinWidth);
    b.Field("childMaxWidth", &GUILayoutGroup::childMaxWidth);
    b.Field("childMinHeight", &GUILayoutGroup::childMinHeight);
    b.Field("childMaxHeight", &GUILayoutGroup::childMaxHeight);
    b.Field("m_Margin", &GUILayoutGroup::m_Margin);
    // Only the constructor without arguments is registered; the one taking a style and options is
    // left to C++ callers.
    b.Method<static_cast<void (GUILayoutGroup::*)()>(&GUILayoutGroup::Ctor)>(".ctor");
    b.Method<&GUILayoutGroup::Add>("Add");
    b.Method<&GUILayoutGroup::GetNext>("GetNext");
    b.Method<&GUILayoutGroup::ResetCursor>("ResetCursor");
    b.Method<&GUILayoutGroup::ToString>("ToString").Virtual();
}

void RegisterScriptClasses_GUILayout()
{
    const char* image = zx::kEngineImageName;
    // The numbers are written out by hand and have to agree with the C++ enumeration, whose values
    // the option switches compare.
    zx::RegisterEnum<GUILayoutOption::Type>(
        image, kEngineNamespace, "GUILayoutOption/Type",
        {{"fixedWidth", 0}, {"fixedHeight", 1}, {"minWidth", 2}, {"maxWidth", 3}, {"minHeight", 4},
         {"maxHeight", 5}, {"stretchWidth", 6}, {"stretchHeight", 7}, {"alignStart", 8}, {"alignMiddle", 9},
         {"alignEnd", 10}, {"alignJustify", 11}, {"equalSize", 12}, {"spacing", 13}});
    zx::RegisterClass<GUILayoutOption, zx::Object>(image, kEngineNamespace, "GUILayoutOption");
    zx::RegisterClass<GUILayoutEntry, zx::Object>(image, kEngineNamespace, "GUILayoutEntry");
    // Names GUILayoutEntry as its base, which is registered just before it.
    zx::RegisterClass<GUILayoutGroup, GUILayoutEntry>(image, kEngineNamespace, "GUILayoutGroup");
}
} // namespace api
