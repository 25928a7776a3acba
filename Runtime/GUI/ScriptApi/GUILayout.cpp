// GUILayout: each control measures its content with its style through the layout pass and runs the GUI
// control in the rectangle it gets back.
#include "Runtime/GUI/ScriptApi/GUILayout.h"

#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/GUI/ScriptApi/GUI.h"
#include "Runtime/IMGUI/ScriptApi/GUILayoutUtility.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"

namespace api
{
namespace
{
zx::Ref<GUILayoutOptions> LayoutOptionList(zx::Ref<GUILayoutOption> option)
{
    zx::Ref<GUILayoutOptions> list = GUILayoutOptions::New(1);
    list->Data()[0] = option;
    return list;
}

bool TopLevelIsVertical()
{
    return GUILayoutUtility::current->topLevel->isVertical;
}
} // namespace

void GUILayout::Label(zx::Ref<Texture> image, zx::Ref<GUILayoutOptions> options)
{
    DoLabel(GUIContent::Temp(image), GUI::get_skin()->get_label(), options);
}

void GUILayout::Label(zx::Ref<zx::String> text, zx::Ref<GUILayoutOptions> options)
{
    DoLabel(GUIContent::Temp(text), GUI::get_skin()->get_label(), options);
}

void GUILayout::DoLabel(zx::Ref<GUIContent> content, zx::Ref<GUIStyle> style, zx::Ref<GUILayoutOptions> options)
{
    GUI::Label(GUILayoutUtility::GetRect(content, style, options), content, style);
}

bool GUILayout::Button(zx::Ref<zx::String> text, zx::Ref<GUILayoutOptions> options)
{
    return DoButton(GUIContent::Temp(text), GUI::get_skin()->get_button(), options);
}

bool GUILayout::DoButton(zx::Ref<GUIContent> content, zx::Ref<GUIStyle> style, zx::Ref<GUILayoutOptions> options)
{
    return GUI::Button(GUILayoutUtility::GetRect(content, style, options), content, style);
}

zx::Ref<zx::String> GUILayout::TextField(zx::Ref<zx::String> text, zx::Ref<GUILayoutOptions> options)
{
    return DoTextField(text, -1, false, GUI::get_skin()->get_textField(), options);
}

zx::Ref<zx::String> GUILayout::DoTextField(zx::Ref<zx::String> text, int32_t maxLength, bool multiline,
                                           zx::Ref<GUIStyle> style, zx::Ref<GUILayoutOptions> options)
{
    const int32_t id = GUIUtility::GetControlID(FocusType::Keyboard);
    const bool focused = GUIUtility::get_keyboardControl() == id;
    // A word being composed widens the field while it is measured; it is not part of the text.
    zx::Ref<GUIContent> content =
        GUIContent::Temp(focused ? zx::String::Concat(text, Input::get_compositionString()) : text);
    const Rect position = GUILayoutUtility::GetRect(content, style, options);
    if (focused)
        content = GUIContent::Temp(text);
    GUI::DoTextField(position, id, content, multiline, maxLength, style, nullptr, 0);
    return content->get_text();
}

void GUILayout::Space(float pixels)
{
    GUIUtility::CheckOnGUI();
    if (TopLevelIsVertical())
        GUILayoutUtility::GetRect(0, pixels, GUILayoutUtility::get_spaceStyle(), LayoutOptionList(Height(pixels)));
    else
        GUILayoutUtility::GetRect(pixels, 0, GUILayoutUtility::get_spaceStyle(), LayoutOptionList(Width(pixels)));
}

void GUILayout::FlexibleSpace()
{
    GUIUtility::CheckOnGUI();
    zx::Ref<GUILayoutOption> option = TopLevelIsVertical() ? ExpandHeight(true) : ExpandWidth(true);
    option->value = zx::Box<int32_t>(10000);
    GUILayoutUtility::GetRect(0, 0, GUILayoutUtility::get_spaceStyle(), LayoutOptionList(option));
}

zx::Ref<GUILayoutOption> GUILayout::Width(float width)
{
    return zx::New<GUILayoutOption>(GUILayoutOption::Type::fixedWidth, zx::Box<float>(width));
}

zx::Ref<GUILayoutOption> GUILayout::Height(float height)
{
    return zx::New<GUILayoutOption>(GUILayoutOption::Type::fixedHeight, zx::Box<float>(height));
}

zx::Ref<GUILayoutOption> GUILayout::ExpandWidth(bool expand)
{
    return zx::New<GUILayoutOption>(GUILayoutOption::Type::stretchWidth, zx::Box<int32_t>(expand ? 1 : 0));
}

zx::Ref<GUILayoutOption> GUILayout::ExpandHeight(bool expand)
{
    return zx::New<GUILayoutOption>(GUILayoutOption::Type::stretchHeight, zx::Box<int32_t>(expand ? 1 : 0));
}

void GUILayout::BeginHorizontal(zx::Ref<GUILayoutOptions> options)
{
    BeginHorizontal(GUIContent::get_none(), GUIStyle::get_none(), options);
}

void GUILayout::BeginHorizontal(zx::Ref<GUIStyle> style, zx::Ref<GUILayoutOptions> options)
{
    BeginHorizontal(GUIContent::get_none(), style, options);
}

void GUILayout::BeginHorizontal(zx::Ref<GUIContent> content, zx::Ref<GUIStyle> style,
                                zx::Ref<GUILayoutOptions> options)
{
    zx::Ref<GUILayoutGroup> group = GUILayoutUtility::BeginLayoutGroup(style, options, TypeOf<GUILayoutGroup>());
    group->isVertical = false;
    if (style.Get() != GUIStyle::get_none().Get() || content.Get() != GUIContent::get_none().Get())
        GUI::Box(group->rect, content, style);
}

void GUILayout::EndHorizontal()
{
    GUILayoutUtility::EndLayoutGroup();
}

void GUILayout::BeginVertical(zx::Ref<GUILayoutOptions> options)
{
    BeginVertical(GUIContent::get_none(), GUIStyle::get_none(), options);
}

void GUILayout::BeginVertical(zx::Ref<GUIContent> content, zx::Ref<GUIStyle> style, zx::Ref<GUILayoutOptions> options)
{
    zx::Ref<GUILayoutGroup> group = GUILayoutUtility::BeginLayoutGroup(style, options, TypeOf<GUILayoutGroup>());
    group->isVertical = true;
    if (style.Get() != GUIStyle::get_none().Get())
        GUI::Box(group->rect, content, style);
}

void GUILayout::EndVertical()
{
    GUILayoutUtility::EndLayoutGroup();
}

void GUILayout::Describe(zx::ClassBuilder<GUILayout>& b)
{
    using Options = zx::Ref<GUILayoutOptions>;
    b.Method<static_cast<void (*)(zx::Ref<Texture>, Options)>(&GUILayout::Label)>("Label");
    b.Method<static_cast<void (*)(zx::Ref<zx::String>, Options)>(&GUILayout::Label)>("Label");
    b.Method<&GUILayout::DoLabel>("DoLabel").Private();
    b.Method<&GUILayout::Button>("Button");
    b.Method<&GUILayout::DoButton>("DoButton").Private();
    b.Method<&GUILayout::TextField>("TextField");
    b.Method<&GUILayout::DoTextField>("DoTextField").Private();
    b.Method<&GUILayout::Space>("Space");
    b.Method<&GUILayout::FlexibleSpace>("FlexibleSpace");
    b.Method<&GUILayout::Width>("Width");
    b.Method<&GUILayout::Height>("Height");
    b.Method<&GUILayout::ExpandWidth>("ExpandWidth");
    b.Method<&GUILayout::ExpandHeight>("ExpandHeight");
    b.Method<static_cast<void (*)(Options)>(&GUILayout::BeginHorizontal)>("BeginHorizontal");
    b.Method<static_cast<void (*)(zx::Ref<GUIStyle>, Options)>(&GUILayout::BeginHorizontal)>("BeginHorizontal");
    b.Method<static_cast<void (*)(zx::Ref<GUIContent>, zx::Ref<GUIStyle>, Options)>(&GUILayout::BeginHorizontal)>(
        "BeginHorizontal");
    b.Method<&GUILayout::EndHorizontal>("EndHorizontal");
    b.Method<static_cast<void (*)(Options)>(&GUILayout::BeginVertical)>("BeginVertical");
    b.Method<static_cast<void (*)(zx::Ref<GUIContent>, zx::Ref<GUIStyle>, Options)>(&GUILayout::BeginVertical)>(
        "BeginVertical");
    b.Method<&GUILayout::EndVertical>("EndVertical");
}

void RegisterScriptClasses_GUILayoutControls()
{
    zx::RegisterClass<GUILayout, zx::Object>(zx::kEngineImageName, kEngineNamespace, "GUILayout");
}
} // namespace api
