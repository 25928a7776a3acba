// `GUILayoutUtility`: per-behaviour layout caches, the recording of entries in a Layout run, the layout of
// the recorded tree against the screen, and the handing out of its rectangles in the run that follows.
#pragma once

#include "Platform/Zentrix/Dictionary.h"
#include "Runtime/GUI/ScriptApi/GUIUtility.h"
#include "Runtime/IMGUI/ScriptApi/GUILayoutEntry.h"

namespace api
{
class LayoutCache : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<LayoutCache>& b);
    void Ctor();
    zx::Ref<GUILayoutGroup> topLevel;
    zx::Ref<zx::Stack<zx::Ref<GUILayoutGroup>>> layoutGroups;
    zx::Ref<GUILayoutGroup> windows;
};

class GUILayoutUtility : public zx::Object
{
public:
    using CacheMap = zx::Dictionary<int32_t, zx::Ref<LayoutCache>>;
    static void Describe(zx::ClassBuilder<GUILayoutUtility>& b);

    static zx::Ref<LayoutCache> SelectIDList(int32_t instanceID, bool isWindow);
    static void Begin(int32_t instanceID);
    static void BeginWindow(int32_t windowID, zx::Ref<GUIStyle> style, zx::Ref<GUILayoutOptions> options);
    static void Layout();
    static void LayoutFromEditorWindow();
    static void LayoutSingleGroup(zx::Ref<GUILayoutGroup> group);
    static void LayoutFreeGroup(zx::Ref<GUILayoutGroup> group);
    static zx::Ref<GUILayoutGroup> BeginLayoutGroup(zx::Ref<GUIStyle> style, zx::Ref<GUILayoutOptions> options,
                                                    zx::Ref<zx::SystemType> layoutType);
    static void EndLayoutGroup();
    static zx::Ref<GUILayoutGroup> CreateGUILayoutGroupInstanceOfType(zx::Ref<zx::SystemType> layoutType);
    static Rect GetRect(zx::Ref<GUIContent> content, zx::Ref<GUIStyle> style, zx::Ref<GUILayoutOptions> options)
    {
        return DoGetRect(content, style, options);
    }
    static Rect GetRect(float width, float height, zx::Ref<GUIStyle> style, zx::Ref<GUILayoutOptions> options)
    {
        return DoGetRect(width, width, height, height, style, options);
    }
    static Rect DoGetRect(zx::Ref<GUIContent> content, zx::Ref<GUIStyle> style, zx::Ref<GUILayoutOptions> options);
    static Rect DoGetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, zx::Ref<GUIStyle> style,
                          zx::Ref<GUILayoutOptions> options);
    static zx::Ref<GUIStyle> get_spaceStyle() { return GUILayoutSpaceStyle(); }
    static void EndGroup(zx::Ref<zx::String>) {}
    // The rectangle of the window in the current window list, (0, 0, 0, 0) without one; the move gives the
    // window the rectangle and marks it moved when it differs.
    static Rect Internal_GetWindowRect(int32_t windowID);
    static void Internal_MoveWindow(int32_t windowID, Rect rect) { INTERNAL_CALL_Internal_MoveWindow(windowID, rect); }
    static void INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, Rect& rect);

    static inline zx::Ref<CacheMap> storedLayouts;
    static inline zx::Ref<CacheMap> storedWindows;
    static inline zx::Ref<LayoutCache> current;
    static inline Rect kDummyRect = Rect(0, 0, 1, 1);
};

void RegisterScriptClasses_GUILayoutUtility();
} // namespace api
