// `VeltoEngine.GUILayout`: controls placed by the automatic layout (each asks the layout pass for its
// rectangle, then runs the matching GUI control there), the layout options, spaces, rows and columns.
#pragma once

#include "Runtime/GUI/ScriptApi/GUIUtility.h"
#include "Runtime/IMGUI/ScriptApi/GUILayoutEntry.h"

namespace api
{
class GUILayout : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<GUILayout>& b);

    static void Label(zx::Ref<Texture> image, zx::Ref<GUILayoutOptions> options);
    static void Label(zx::Ref<zx::String> text, zx::Ref<GUILayoutOptions> options);
    static void DoLabel(zx::Ref<GUIContent> content, zx::Ref<GUIStyle> style, zx::Ref<GUILayoutOptions> options);
    static bool Button(zx::Ref<zx::String> text, zx::Ref<GUILayoutOptions> options);
    static bool DoButton(zx::Ref<GUIContent> content, zx::Ref<GUIStyle> style, zx::Ref<GUILayoutOptions> options);
    static zx::Ref<zx::String> TextField(zx::Ref<zx::String> text, zx::Ref<GUILayoutOptions> options);
    static zx::Ref<zx::String> DoTextField(zx::Ref<zx::String> text, int32_t maxLength, bool multiline,
                                           zx::Ref<GUIStyle> style, zx::Ref<GUILayoutOptions> options);
    static void Space(float pixels);
    static void FlexibleSpace();
    static zx::Ref<GUILayoutOption> Width(float width);
    static zx::Ref<GUILayoutOption> Height(float height);
    static zx::Ref<GUILayoutOption> ExpandWidth(bool expand);
    static zx::Ref<GUILayoutOption> ExpandHeight(bool expand);
    static void BeginHorizontal(zx::Ref<GUILayoutOptions> options);
    static void BeginHorizontal(zx::Ref<GUIStyle> style, zx::Ref<GUILayoutOptions> options);
    static void BeginHorizontal(zx::Ref<GUIContent> content, zx::Ref<GUIStyle> style,
                                zx::Ref<GUILayoutOptions> options);
    static void EndHorizontal();
    static void BeginVertical(zx::Ref<GUILayoutOptions> options);
    static void BeginVertical(zx::Ref<GUIContent> content, zx::Ref<GUIStyle> style, zx::Ref<GUILayoutOptions> options);
    static void EndVertical();
};

void RegisterScriptClasses_GUILayoutControls();
} // namespace api
