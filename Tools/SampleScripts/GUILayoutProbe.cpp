// GUILayoutProbe: two boxes through the automatic layout, drawn in the repaint run.
#include "Tools/SampleScripts/GUILayoutProbe.h"

#include <string>

#include "Platform/Zentrix/NumberFormat.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/GUI/ScriptApi/Event.h"
#include "Runtime/GUI/ScriptApi/GUI.h"
#include "Runtime/GUI/ScriptApi/GUILayout.h"
#include "Runtime/GUI/ScriptApi/GUIUtility.h"
#include "Runtime/IMGUI/ScriptApi/GUILayoutUtility.h"
#include "Runtime/IMGUI/ScriptApi/GUISkin.h"
#include "Tools/SampleScripts/SampleScripts.h"

namespace sample
{
namespace
{
// Drives three immediate-mode GUI probes whose OnGUI runs once per event, not once per frame. The
// layout probe asks for its rectangles on every event but draws and logs on repaint alone. The two
// window probes keep their rectangle and text in fields between events, pass the rectangle through
// GUI::Window, and do their controls in DoWindow, which the window call is given as a callback.
// Text changes are compared at repaint, so each is logged once.
std::string ProbeRectText(const api::Rect& r)
{
    return "(" + zx::FormatSingle(r.m_XMin) + ", " + zx::FormatSingle(r.m_YMin) + ", " + zx::FormatSingle(r.m_Width) +
           ", " + zx::FormatSingle(r.m_Height) + ")";
}
} // namespace

void GUILayoutProbe::Describe(zx::ClassBuilder<GUILayoutProbe>& b)
{
    b.Field("firstWidth", &GUILayoutProbe::firstWidth).Public();
    b.Field("firstHeight", &GUILayoutProbe::firstHeight).Public();
    b.Field("secondWidth", &GUILayoutProbe::secondWidth).Public();
    b.Field("secondHeight", &GUILayoutProbe::secondHeight).Public();
    b.Field("m_Reported", &GUILayoutProbe::m_Reported);
}

void GUILayoutProbe::OnGUI()
{
    zx::Ref<api::GUIStyle> box = api::GUISkin::current->get_box();
    // Both rectangles are requested before the event type is tested, because the layout event has
    // to see the same requests as the repaint that uses them. Returning earlier would leave the
    // repaint with no laid-out entries to match.
    const api::Rect first = api::GUILayoutUtility::GetRect(firstWidth, firstHeight, box, nullptr);
    const api::Rect second = api::GUILayoutUtility::GetRect(secondWidth, secondHeight, box, nullptr);
    if (api::Event::get_current()->get_type() != int32_t(api::EventType::Repaint))
        return;
    box->Draw(first, api::GUIContent::get_none(), false, false, false, false);
    box->Draw(second, api::GUIContent::get_none(), false, false, false, false);
    // The rectangles hold their final places by the time of a repaint, so the one report is made
    // here and not in an earlier event.
    if (!m_Reported)
    {
        m_Reported = true;
        api::Debug::Log(zx::Str("GUILayoutProbe: boxes at " + ProbeRectText(first) + " and " + ProbeRectText(second)));
    }
}

void GUIWindowProbe::Describe(zx::ClassBuilder<GUIWindowProbe>& b)
{
    b.Field("m_WindowRect", &GUIWindowProbe::m_WindowRect);
    b.Field("m_FieldText", &GUIWindowProbe::m_FieldText);
    b.Field("m_ShownText", &GUIWindowProbe::m_ShownText);
    b.Method<&GUIWindowProbe::DoWindow>("DoWindow");
}

namespace
{
// Turns an x, y, width, height table from the header into a rectangle.
api::Rect ProbeRect(const float r[4])
{
    return api::Rect(r[0], r[1], r[2], r[3]);
}
} // namespace

void GUIWindowProbe::OnGUI()
{
    // A width of zero marks a window that was not placed yet. After that the stored rectangle is
    // kept, so the starting place is not forced on it again.
    if (m_WindowRect.m_Width == 0)
        m_WindowRect = ProbeRect(kGUIWindowProbeWindow);
    // Gives the text field a string object to edit on the first event.
    if (!m_FieldText)
        m_FieldText = zx::String::Empty();
    // The returned rectangle is stored and passed in again on the next event, which is how a
    // window keeps its place. The id 1 differs from the form's 2, so both windows can be open
    // together.
    m_WindowRect = api::GUI::Window(
        1, m_WindowRect, api::GUI::WindowFunction::Bind<&GUIWindowProbe::DoWindow>(zx::Ref<GUIWindowProbe>(this)),
        zx::String::Empty());
}

void GUIWindowProbe::DoWindow(int32_t)
{
    // Positions count from the window's own corner: with the window at (20, 20), this button at
    // (10, 25) starts at (30, 45) on the screen.
    if (api::GUI::Button(ProbeRect(kGUIWindowProbeFirstButton), zx::String::Empty()))
        api::Debug::Log(zx::Str("GUIWindowProbe: the first button was clicked"));
    if (api::GUI::Button(ProbeRect(kGUIWindowProbeSecondButton), zx::String::Empty()))
        api::Debug::Log(zx::Str("GUIWindowProbe: the second button was clicked"));
    // The field returns the text after this event, so it must be stored or typed characters would
    // be lost.
    m_FieldText = api::GUI::TextField(ProbeRect(kGUIWindowProbeField), m_FieldText, -1);
    // Typing arrives in other events than repaint. Waiting for the repaint means the log tells
    // what is being drawn, and m_ShownText stops the same text from being logged on the next one.
    if (api::Event::get_current()->get_type() == int32_t(api::EventType::Repaint) &&
        !zx::String::Equals(m_FieldText, m_ShownText))
    {
        m_ShownText = m_FieldText;
        api::Debug::Log(zx::Str("GUIWindowProbe: the field shows '" + zx::ToUtf8(m_FieldText) + "'"));
    }
}

void GUIFormProbe::Describe(zx::ClassBuilder<GUIFormProbe>& b)
{
    b.Field("m_WindowRect", &GUIFormProbe::m_WindowRect);
    b.Field("m_Name", &GUIFormProbe::m_Name);
    b.Field("m_ShownName", &GUIFormProbe::m_ShownName);
    b.Method<&GUIFormProbe::DoWindow>("DoWindow");
}

void GUIFormProbe::OnGUI()
{
    if (m_WindowRect.m_Width == 0)
        m_WindowRect = ProbeRect(kGUIFormProbeWindow);
    if (!m_Name)
        m_Name = zx::String::Empty();
    m_WindowRect = api::GUI::Window(
        2, m_WindowRect, api::GUI::WindowFunction::Bind<&GUIFormProbe::DoWindow>(zx::Ref<GUIFormProbe>(this)),
        zx::Str("Sign In"));
}

void GUIFormProbe::DoWindow(int32_t)
{
    // An empty options reference, shared by the layout calls that need no extra sizing.
    const zx::Ref<api::GUILayoutOptions> none;
    // Each BeginHorizontal needs its EndHorizontal on every event, with the same controls between
    // them, or the layout and repaint passes no longer agree.
    api::GUILayout::BeginHorizontal(api::GUISkin::current->get_box(), none);
    api::GUILayout::Label(zx::Str("Name"), none);
    m_Name = api::GUILayout::TextField(m_Name, none);
    api::GUILayout::EndHorizontal();
    api::GUILayout::BeginHorizontal(none);
    // The field ran earlier in this same event, so the logged name already includes its latest
    // edit.
    if (api::GUILayout::Button(zx::Str("OK"), none))
        api::Debug::Log(zx::Str("GUIFormProbe: OK clicked with '" + zx::ToUtf8(m_Name) + "'"));
    api::GUILayout::FlexibleSpace();
    if (api::GUILayout::Button(zx::Str("Clear"), none))
    {
        // The field was already handled in this event, so the emptied text is first passed to it
        // on the next one.
        m_Name = zx::String::Empty();
        api::Debug::Log(zx::Str("GUIFormProbe: Clear clicked"));
    }
    api::GUILayout::EndHorizontal();
    if (api::Event::get_current()->get_type() == int32_t(api::EventType::Repaint) && !zx::String::Equals(m_Name, m_ShownName))
    {
        m_ShownName = m_Name;
        api::Debug::Log(zx::Str("GUIFormProbe: the field shows '" + zx::ToUtf8(m_Name) + "'"));
    }
}

void RegisterGUILayoutProbe()
{
    // One call registers all three probe classes of this pair of files.
    zx::RegisterClass<GUIFormProbe, api::DuruZizezodov>(zx::kGameImageName, kSampleScriptNamespace, kGUIFormProbeClass);
    zx::RegisterClass<GUILayoutProbe, api::DuruZizezodov>(zx::kGameImageName, kSampleScriptNamespace,
                                                          kGUILayoutProbeClass);
    zx::RegisterClass<GUIWindowProbe, api::DuruZizezodov>(zx::kGameImageName, kSampleScriptNamespace,
                                                          kGUIWindowProbeClass);
}
} // namespace sample
