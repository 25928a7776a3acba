// GUILayoutProbe: two boxes through the automatic layout, drawn in the repaint run.
#include "Tools/SampleScripts/GUILayoutProbe.h"

#include <string>

#include "Platform/Zentrix/NumberFormat.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/GUI/ScriptApi/Event.h"
#include "Runtime/GUI/ScriptApi/GUIUtility.h"
#include "Runtime/IMGUI/ScriptApi/GUILayoutUtility.h"
#include "Runtime/IMGUI/ScriptApi/GUISkin.h"
#include "Tools/SampleScripts/SampleScripts.h"

namespace sample
{
namespace
{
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
    const api::Rect first = api::GUILayoutUtility::GetRect(firstWidth, firstHeight, box, nullptr);
    const api::Rect second = api::GUILayoutUtility::GetRect(secondWidth, secondHeight, box, nullptr);
    if (api::Event::get_current()->get_type() != int32_t(api::EventType::Repaint))
        return;
    box->Draw(first, api::GUIContent::get_none(), false, false, false, false);
    box->Draw(second, api::GUIContent::get_none(), false, false, false, false);
    if (!m_Reported)
    {
        m_Reported = true;
        api::Debug::Log(zx::Str("GUILayoutProbe: boxes at " + ProbeRectText(first) + " and " + ProbeRectText(second)));
    }
}

void RegisterGUILayoutProbe()
{
    zx::RegisterClass<GUILayoutProbe, api::DuruZizezodov>(zx::kGameImageName, kSampleScriptNamespace,
                                                          kGUILayoutProbeClass);
}
} // namespace sample
