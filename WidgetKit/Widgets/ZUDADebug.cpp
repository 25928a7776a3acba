// The kit's debug overlay: its lines, the last-hit label and the bounds outline.
#include "WidgetKit/Widgets/ZUDADebug.h"

#include <string>

#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/GUI/ScriptApi/GUILayout.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Internal/ZUDATools.h"

namespace kit
{
// Keeps debug text in one static list and draws it through a single overlay object made on demand.
// Logging during play appends to the list and makes sure the overlay exists; its OnGUI then draws
// the lines or, when there are none, the path of the hovered object. The list and the ray-cast
// flag are static, so they do not depend on the overlay object's lifetime.
void ZUDADebug::Describe(zx::ClassBuilder<ZUDADebug>& b)
{
    b.Attribute<api::AddComponentMenu>(zx::Str("ZUDA/Internal/Debug"), int32_t(0));
    b.Static("mRayDebug", &ZUDADebug::mRayDebug);
    b.Static("mLines", &ZUDADebug::mLines);
    b.Static("mInstance", &ZUDADebug::mInstance);
    b.Method<&ZUDADebug::get_debugRaycast>("get_debugRaycast");
    b.Method<&ZUDADebug::set_debugRaycast>("set_debugRaycast");
    b.Method<&ZUDADebug::CreateInstance>("CreateInstance");
    b.Method<&ZUDADebug::LogString>("LogString");
    b.Method<&ZUDADebug::Log>("Log");
    b.Method<&ZUDADebug::Clear>("Clear");
    b.Method<&ZUDADebug::DrawBounds>("DrawBounds");
}

// Makes the list on first use. Clear and OnGUI read mLines directly instead, so they must accept
// null.
zx::Ref<zx::List<zx::Ref<zx::String>>> ZUDADebug::Lines()
{
    if (!mLines)
        mLines = zx::New<zx::List<zx::Ref<zx::String>>>();
    return mLines;
}

void ZUDADebug::set_debugRaycast(bool value)
{
    // Outside play the flag stays as it was, even when the call would switch it off.
    if (!api::Application::get_isPlaying())
        return;
    mRayDebug = value;
    // Switching off leaves the overlay in place; LastHitLabel tests the flag and returns null from
    // then on.
    if (value)
        CreateInstance();
}

void ZUDADebug::CreateInstance()
{
    // Engine equality: an overlay destroyed meanwhile is made again.
    if (mInstance)
        return;
    zx::Ref<api::GameObject> go = zx::New<api::GameObject>(zx::Str("_ZUDA Debug"));
    mInstance = go->AddComponent<ZUDADebug>();
    // Without this a level load would destroy the object, and the overlay would be gone until the
    // next call here.
    api::Object::DontDestroyOnLoad(go);
}

void(ZUDADebug::LogString)(zx::Ref<zx::String> text)
{
    if (!api::Application::get_isPlaying())
    {
        api::Debug::Log(text);
        return;
    }
    zx::Ref<zx::List<zx::Ref<zx::String>>> lines = Lines();
    // Trimming comes before adding: with 21 lines held, index 0 goes and the new line brings the
    // count back to 21.
    if (lines->Count() >= kMaxLines)
        lines->RemoveAt(0);
    lines->Add(text);
    CreateInstance();
}

void ZUDADebug::Log(zx::Ref<zx::Array<zx::Ref<zx::Object>>> objs)
{
    std::string text;
    // A null array counts as empty, and either one still logs an empty line. An array of 5 and
    // null gives "5, null".
    const int32_t count = objs ? objs->GetLength() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        if (i > 0)
            text += ", ";
        const zx::Ref<zx::Object>& value = objs->Data()[i];
        text += value ? zx::ToUtf8(value->ToString()) : std::string("null");
    }
    (LogString)(zx::Str(text));
}

void ZUDADebug::Clear()
{
    // The emptied list is kept for reuse, and OnGUI falls back to the last-hit label.
    if (mLines)
        mLines->Clear();
}

void ZUDADebug::DrawBounds(api::Bounds b)
{
    const api::Vector3 c = b.m_Center, e = b.m_Extents;
    // Extents are half sizes: centre (10, 20) with extents (3, 4) gives corners (7, 16) and (13,
    // 24).
    const float minX = c.x - e.x, minY = c.y - e.y, maxX = c.x + e.x, maxY = c.y + e.y, z = c.z;
    const api::Color red = api::Color::get_red();
    api::Debug::DrawLine(api::Vector3(minX, minY, z), api::Vector3(maxX, minY, z), red);
    api::Debug::DrawLine(api::Vector3(minX, minY, z), api::Vector3(minX, maxY, z), red);
    api::Debug::DrawLine(api::Vector3(maxX, minY, z), api::Vector3(maxX, maxY, z), red);
    api::Debug::DrawLine(api::Vector3(minX, maxY, z), api::Vector3(maxX, maxY, z), red);
}

zx::Ref<zx::String> ZUDADebug::LastHitLabel()
{
    zx::Ref<api::GameObject> hovered = UICamera::hoveredObject;
    if (!mRayDebug || !hovered || !api::Application::get_isPlaying())
        return zx::Ref<zx::String>();
    std::string path = zx::ToUtf8(ZUDATools::GetHierarchy(hovered));
    // Drops every double quote in the path, including one that belongs to an object's name.
    std::erase(path, '"');
    return zx::Str("Last Hit: " + path);
}

void ZUDADebug::OnGUI()
{
    // Logged lines take precedence over the last-hit label.
    if (!mLines || mLines->Count() == 0)
    {
        if (zx::Ref<zx::String> label = LastHitLabel())
            api::GUILayout::Label(label, zx::Ref<api::GUILayoutOptions>());
        return;
    }
    // Index 0 is the oldest line, so the newest is drawn last.
    for (int32_t i = 0; i < mLines->Count(); ++i)
        api::GUILayout::Label((*mLines)[i], zx::Ref<api::GUILayoutOptions>());
}

// Only the static references are reset; the overlay object is not destroyed here.
void ZUDADebug::ResetForTests()
{
    mRayDebug = false;
    mLines = nullptr;
    mInstance = nullptr;
}
} // namespace kit
