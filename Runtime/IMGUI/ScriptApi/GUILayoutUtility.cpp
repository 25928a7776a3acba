// Layout caches and passes: a Layout run records a fresh tree, which is measured and arranged when the
// run ends; the run of the real event walks the same tree with each group's cursor.
#include "Runtime/IMGUI/ScriptApi/GUILayoutUtility.h"

#include <algorithm>
#include <string>

#include "Platform/Zentrix/ZentrixApi.h"
#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/GUI/ScriptApi/Event.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/IMGUI/ScriptApi/GUILayoutScroll.h"

namespace api
{
namespace
{
// The layout calls branch on this number. Without a current event they fail here with a null
// reference exception.
int32_t LayoutEventType()
{
    zx::Ref<Event> event = Event::get_current();
    if (!event)
        zx::Throw<zx::NullReferenceException>();
    return event->get_type();
}

zx::Ref<zx::Stack<zx::Ref<GUILayoutGroup>>> NewGroupStack()
{
    return zx::New<zx::Stack<zx::Ref<GUILayoutGroup>>>();
}

// Indexed by the event type's number, so the order must follow EventType: 7 gives "Repaint" and 8
// "Layout". BeginLayoutGroup uses it for its error text and prints a number outside the table as
// digits.
const char* const kLayoutUtilityEventNames[] = {
    "MouseDown",   "MouseUp", "MouseMove", "MouseDrag",   "KeyDown",     "KeyUp",           "ScrollWheel",
    "Repaint",     "Layout",  "DragUpdated", "DragPerform", "Ignore",    "Used",            "ValidateCommand",
    "ExecuteCommand", "DragExited", "ContextClick",
};

// Each signature has to agree with the function pointer type its wrapper passes to Get: the first
// returns a Rect by value, the second takes one by reference.
ScriptCall s_LayoutGetWindowRect("VeltoEngine.GUILayoutUtility::Internal_GetWindowRect(System.Int32)");
ScriptCall s_LayoutMoveWindow(
    "VeltoEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(System.Int32,VeltoEngine.Rect&)");

// A value clamped into [low, high]: below the low end gives it, else above the high end gives that.
float ClampLayoutSize(float value, float low, float high)
{
    if (value < low)
        return low;
    return value > high ? high : value;
}
} // namespace

// ---- LayoutCache ----

void LayoutCache::Ctor()
{
    // The root lies at the bottom of the stack, so that after the last group is popped
    // EndLayoutGroup still finds it with Peek. The windows group stands outside that tree and is
    // arranged separately by LayoutFreeGroup.
    topLevel = zx::New<GUILayoutGroup>();
    layoutGroups = NewGroupStack();
    layoutGroups->Push(topLevel);
    windows = zx::New<GUILayoutGroup>();
}

void LayoutCache::Describe(zx::ClassBuilder<LayoutCache>& b)
{
    b.Field("topLevel", &LayoutCache::topLevel);
    b.Field("layoutGroups", &LayoutCache::layoutGroups);
    b.Field("windows", &LayoutCache::windows);
    b.Method<&LayoutCache::Ctor>(".ctor");
}

// ---- GUILayoutUtility ----

zx::Ref<LayoutCache> GUILayoutUtility::SelectIDList(int32_t instanceID, bool isWindow)
{
    // The maps and the current cache are created on first use. Windows have their own map, so a
    // window and a layout with the same number do not share a tree.
    if (!storedLayouts)
        storedLayouts = zx::New<CacheMap>();
    if (!storedWindows)
        storedWindows = zx::New<CacheMap>();
    if (!current)
        current = zx::New<LayoutCache>();
    zx::Ref<CacheMap> map = isWindow ? storedWindows : storedLayouts;
    zx::Ref<LayoutCache> cache;
    if (!map->TryGetValue(instanceID, cache))
    {
        cache = zx::New<LayoutCache>();
        map->Set(instanceID, cache);
    }
    // The current cache is a separate object that only takes over the stored one's references.
    // Assigning a new root to it therefore leaves the stored cache unchanged, which is why Begin
    // and BeginWindow write new groups to both.
    current->topLevel = cache->topLevel;
    current->layoutGroups = cache->layoutGroups;
    current->windows = cache->windows;
    return cache;
}

// A Layout event discards the recorded tree and starts a new one; other events take up the tree
// stored under this ID, so their calls must come in the order in which the Layout run recorded
// them.
void GUILayoutUtility::Begin(int32_t instanceID)
{
    zx::Ref<LayoutCache> cache = SelectIDList(instanceID, false);
    if (LayoutEventType() == int32_t(EventType::Layout))
    {
        cache->topLevel = current->topLevel = zx::New<GUILayoutGroup>();
        // The stack object is reused, so groups left on it by an earlier run are cleared before
        // the new root becomes its bottom entry.
        cache->layoutGroups->Clear();
        cache->layoutGroups->Push(cache->topLevel);
        current->layoutGroups = cache->layoutGroups;
        cache->windows = current->windows = zx::New<GUILayoutGroup>();
    }
    else
    {
        current->topLevel = cache->topLevel;
        current->layoutGroups = cache->layoutGroups;
        current->windows = cache->windows;
    }
}

void GUILayoutUtility::BeginWindow(int32_t windowID, zx::Ref<GUIStyle> style, zx::Ref<GUILayoutOptions> options)
{
    zx::Ref<LayoutCache> cache = SelectIDList(windowID, true);
    if (LayoutEventType() == int32_t(EventType::Layout))
    {
        cache->topLevel = current->topLevel = zx::New<GUILayoutGroup>();
        // The style is applied before the options, so that the options have the last word on
        // sizes. The windowID, no longer -1, makes Layout arrange this root through
        // LayoutSingleGroup instead of fitting it to the screen.
        current->topLevel->set_style(style);
        current->topLevel->windowID = windowID;
        if (options)
            current->topLevel->ApplyOptions(options);
        cache->layoutGroups->Clear();
        cache->layoutGroups->Push(cache->topLevel);
        current->layoutGroups = cache->layoutGroups;
        cache->windows = current->windows = zx::New<GUILayoutGroup>();
    }
    else
    {
        current->topLevel = cache->topLevel;
        current->layoutGroups = cache->layoutGroups;
        current->windows = cache->windows;
    }
}

Rect GUILayoutUtility::Internal_GetWindowRect(int32_t windowID)
{
    return s_LayoutGetWindowRect.Get<Rect (*)(int32_t)>()(windowID);
}

void GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, Rect& rect)
{
    s_LayoutMoveWindow.Get<void (*)(int32_t, Rect&)>()(windowID, rect);
}

// Arranges the tree once the Layout run has recorded it. Widths are settled completely before
// heights are measured, because word-wrapped entries and scroll groups derive their height from
// the width they were given.
void GUILayoutUtility::Layout()
{
    zx::Ref<GUILayoutGroup> root = current->topLevel;
    if (root->windowID == -1)
    {
        root->CalcWidth();
        // The root takes no more than its measured maximum: on a screen 800 wide, a maximum of 500
        // gives 500, and one of 1200 gives 800.
        root->SetHorizontal(0, std::min(static_cast<float>(Screen::get_width()), root->maxWidth));
        root->CalcHeight();
        root->SetVertical(0, std::min(static_cast<float>(Screen::get_height()), root->maxHeight));
    }
    else
    {
        LayoutSingleGroup(root);
    }
    LayoutFreeGroup(current->windows);
}

// Unlike Layout, gives the root the full screen size even where its measured maximum is smaller,
// and does not look at windowID.
void GUILayoutUtility::LayoutFromEditorWindow()
{
    zx::Ref<GUILayoutGroup> root = current->topLevel;
    root->CalcWidth();
    root->SetHorizontal(0, static_cast<float>(Screen::get_width()));
    root->CalcHeight();
    root->SetVertical(0, static_cast<float>(Screen::get_height()));
    LayoutFreeGroup(current->windows);
}

// Arranges a group that has no parent to give it a size. The choice between the two ways depends
// on isWindow, not on windowID.
void GUILayoutUtility::LayoutSingleGroup(zx::Ref<GUILayoutGroup> group)
{
    if (group->isWindow)
    {
        // A window group takes its place from the window list and hands the arranged rectangle back.
        group->CalcWidth();
        const Rect window = Internal_GetWindowRect(group->windowID);
        // The limits are the ones just measured, and the window's present size is fitted into
        // them: a window 120 wide with a range of 150 to 400 becomes 150 wide.
        group->SetHorizontal(window.m_XMin, ClampLayoutSize(window.m_Width, group->minWidth, group->maxWidth));
        group->CalcHeight();
        group->SetVertical(window.m_YMin, ClampLayoutSize(window.m_Height, group->minHeight, group->maxHeight));
        Internal_MoveWindow(group->windowID, group->rect);
        return;
    }
    // Here the roles are reversed: the limits are those set before measuring, so they must be read
    // before CalcWidth replaces them. With 200 set for both and a measured maximum of 350, the
    // group becomes 200 wide. Heights follow the same pattern, and the position already in rect is
    // kept.
    const float minW = group->minWidth, maxW = group->maxWidth;
    group->CalcWidth();
    group->SetHorizontal(group->rect.m_XMin, ClampLayoutSize(group->maxWidth, minW, maxW));
    const float minH = group->minHeight, maxH = group->maxHeight;
    group->CalcHeight();
    group->SetVertical(group->rect.m_YMin, ClampLayoutSize(group->maxHeight, minH, maxH));
}

// Every child must itself be a layout group; a plain entry ends the pass with an invalid cast
// exception. The cursor is rewound so that the next event fetches these groups from the first one
// on.
void GUILayoutUtility::LayoutFreeGroup(zx::Ref<GUILayoutGroup> group)
{
    for (int32_t i = 0; i < group->entries->Count(); ++i)
    {
        zx::Ref<GUILayoutGroup> child = zx::As<GUILayoutGroup>(zx::Ref<zx::Object>((*group->entries)[i]));
        if (!child)
            zx::Throw<zx::InvalidCastException>();
        LayoutSingleGroup(child);
    }
    group->ResetCursor();
}

zx::Ref<GUILayoutGroup> GUILayoutUtility::CreateGUILayoutGroupInstanceOfType(zx::Ref<zx::SystemType> layoutType)
{
    zx::Class* klass = layoutType ? layoutType->GetTypeClass() : nullptr;
    zx::Class* groupClass = zx::ClassOf<GUILayoutGroup>();
    // A null type is refused with the same error as a type that does not derive from
    // GUILayoutGroup. The group type itself is accepted.
    if (klass == nullptr || (klass != groupClass && !klass->IsSubclassOf(groupClass)))
        zx::Throw<zx::ArgumentException>("LayoutType needs to be of type GUILayoutGroup");
    zx::Ref<zx::Object> created(zentrix_object_new(klass));
    // Allocation and construction are separate steps. An exception from the constructor comes back
    // through this pointer and is thrown on from here, so a half-built group is not returned.
    ZentrixException* exception = nullptr;
    zentrix_runtime_object_init_exception(created.Get(), &exception);
    if (exception != nullptr)
        zx::Throw(zx::Ref<zx::Exception>(static_cast<zx::Exception*>(exception)));
    return zx::As<GUILayoutGroup>(created);
}

// Opens a nested group and makes it the target of the calls that follow, until EndLayoutGroup.
// Layout records a new group; a Used event also creates one instead of advancing the parent's
// cursor; other events fetch the recorded one.
zx::Ref<GUILayoutGroup> GUILayoutUtility::BeginLayoutGroup(zx::Ref<GUIStyle> style, zx::Ref<GUILayoutOptions> options,
                                                           zx::Ref<zx::SystemType> layoutType)
{
    zx::Ref<GUILayoutGroup> group;
    const int32_t type = LayoutEventType();
    if (type == int32_t(EventType::Layout) || type == int32_t(EventType::Used))
    {
        group = CreateGUILayoutGroupInstanceOfType(layoutType);
        group->set_style(style);
        if (options)
            group->ApplyOptions(options);
        current->topLevel->Add(group);
    }
    else
    {
        group = zx::As<GUILayoutGroup>(zx::Ref<zx::Object>(current->topLevel->GetNext()));
        // The next recorded child is a plain entry where a group is being opened, so this run's
        // calls differ from the Layout run's. The layoutType is not compared with the recorded
        // group's type.
        if (!group)
        {
            const std::string name = type >= 0 && type < static_cast<int32_t>(std::size(kLayoutUtilityEventNames))
                                         ? kLayoutUtilityEventNames[type]
                                         : std::to_string(type);
            zx::Throw<zx::ArgumentException>("GUILayout: Mismatched LayoutGroup." + name);
        }
        // The group's children are about to be walked, so its cursor has to start at the first
        // one.
        group->ResetCursor();
    }
    // The current topLevel is kept equal to the top of the stack. The stack is shared with the
    // stored cache, but only the current cache's topLevel moves, so the stored one still points at
    // the root.
    current->layoutGroups->Push(group);
    current->topLevel = group;
    return group;
}

// Needs a matching BeginLayoutGroup. With root, A and B on the stack, B is popped and A receives
// the next entries; popping A brings back the root.
void GUILayoutUtility::EndLayoutGroup()
{
    current->layoutGroups->Pop();
    current->topLevel = current->layoutGroups->Peek();
}

Rect GUILayoutUtility::DoGetRect(zx::Ref<GUIContent> content, zx::Ref<GUIStyle> style,
                                 zx::Ref<GUILayoutOptions> options)
{
    GUIUtility::CheckOnGUI();
    const int32_t type = LayoutEventType();
    if (type == int32_t(EventType::Layout))
    {
        // Such a style has no final height until its width is known, so the sizer postpones
        // measuring to the layout pass. Otherwise the size is fixed now: 80 by 20 becomes a range
        // of 80 to 80 and 20 to 20, before options.
        if (style->get_isHeightDependantOnWidth())
        {
            current->topLevel->Add(zx::New<GUIWordWrapSizer>(style, content, options));
        }
        else
        {
            const Vector2 size = style->CalcSize(content);
            current->topLevel->Add(zx::New<GUILayoutEntry>(size.x, size.x, size.y, size.y, style, options));
        }
        // Real positions exist only after the whole tree is arranged, so during Layout the caller
        // gets a placeholder of 1 by 1.
        return kDummyRect;
    }
    // A used event neither records an entry nor moves the cursor.
    if (type == int32_t(EventType::Used))
        return kDummyRect;
    // Returns the rectangle that the layout pass stored in the next entry and advances the cursor,
    // so each call must pair with one made during Layout.
    return current->topLevel->GetNext()->rect;
}

Rect GUILayoutUtility::DoGetRect(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                 zx::Ref<GUIStyle> style, zx::Ref<GUILayoutOptions> options)
{
    const int32_t type = LayoutEventType();
    if (type == int32_t(EventType::Layout))
    {
        // The caller's ranges are recorded as given, without measuring any content.
        current->topLevel->Add(zx::New<GUILayoutEntry>(minWidth, maxWidth, minHeight, maxHeight, style, options));
        return kDummyRect;
    }
    if (type == int32_t(EventType::Used))
        return kDummyRect;
    return current->topLevel->GetNext()->rect;
}

void GUILayoutUtility::Describe(zx::ClassBuilder<GUILayoutUtility>& b)
{
    b.Static("storedLayouts", &GUILayoutUtility::storedLayouts);
    b.Static("storedWindows", &GUILayoutUtility::storedWindows);
    b.Static("current", &GUILayoutUtility::current);
    b.Static("kDummyRect", &GUILayoutUtility::kDummyRect);
    b.Method<&GUILayoutUtility::SelectIDList>("SelectIDList");
    b.Method<&GUILayoutUtility::Begin>("Begin");
    b.Method<&GUILayoutUtility::Layout>("Layout");
    b.Method<&GUILayoutUtility::LayoutFromEditorWindow>("LayoutFromEditorWindow");
    b.Method<&GUILayoutUtility::LayoutSingleGroup>("LayoutSingleGroup");
    b.Method<&GUILayoutUtility::LayoutFreeGroup>("LayoutFreeGroup");
    b.Method<&GUILayoutUtility::BeginLayoutGroup>("BeginLayoutGroup");
    b.Method<&GUILayoutUtility::EndLayoutGroup>("EndLayoutGroup");
    b.Method<&GUILayoutUtility::CreateGUILayoutGroupInstanceOfType>("CreateGUILayoutGroupInstanceOfType");
    using ContentRect = Rect (*)(zx::Ref<GUIContent>, zx::Ref<GUIStyle>, zx::Ref<GUILayoutOptions>);
    using SizeRect = Rect (*)(float, float, zx::Ref<GUIStyle>, zx::Ref<GUILayoutOptions>);
    // GetRect is overloaded, so the casts select which two versions are registered under the one
    // name.
    b.Method<static_cast<ContentRect>(&GUILayoutUtility::GetRect)>("GetRect");
    b.Method<static_cast<SizeRect>(&GUILayoutUtility::GetRect)>("GetRect");
    b.Method<&GUILayoutUtility::get_spaceStyle>("get_spaceStyle");
    b.Method<&GUILayoutUtility::EndGroup>("EndGroup");
    b.Method<&GUILayoutUtility::BeginWindow>("BeginWindow");
    b.Method<&GUILayoutUtility::Internal_GetWindowRect>("Internal_GetWindowRect").Private();
    b.Method<&GUILayoutUtility::Internal_MoveWindow>("Internal_MoveWindow").Private();
    b.Method<&GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow>("INTERNAL_CALL_Internal_MoveWindow").Private();
}

void RegisterScriptClasses_GUILayoutUtility()
{
    const char* image = zx::kEngineImageName;
    zx::RegisterClass<LayoutCache, zx::Object>(image, kEngineNamespace, "LayoutCache");
    zx::RegisterClass<GUILayoutUtility, zx::Object>(image, kEngineNamespace, "GUILayoutUtility");
}
} // namespace api
