// GUIUtility, GUIStateObjects, GUIContent and ExitGUIException: stubs of GUIUtility's internal calls, the
// begin and end of a behaviour's OnGUI, the state-object cache and the content temporaries.
#include "Runtime/GUI/ScriptApi/GUIUtility.h"

#include "Runtime/GUI/ScriptApi/GUI.h"

#include "Platform/Zentrix/ZentrixApi.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/GUI/ScriptApi/Event.h"
#include "Runtime/IMGUI/ScriptApi/GUILayoutUtility.h"
#include "Runtime/IMGUI/ScriptApi/GUISkin.h"

namespace api
{
namespace
{
using Obj = zx::Object*;

ScriptCall s_UtilityGetControlID("VeltoEngine.GUIUtility::GetControlID(System.Int32,VeltoEngine.FocusType)");
ScriptCall s_UtilityGetNextControlID2("VeltoEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2(System.Int32,"
                                      "VeltoEngine.FocusType,VeltoEngine.Rect&)");
ScriptCall s_UtilityGetHotControl("VeltoEngine.GUIUtility::Internal_GetHotControl()");
ScriptCall s_UtilitySetHotControl("VeltoEngine.GUIUtility::Internal_SetHotControl(System.Int32)");
ScriptCall s_UtilityGetKeyboardControl("VeltoEngine.GUIUtility::get_keyboardControl()");
ScriptCall s_UtilitySetKeyboardControl("VeltoEngine.GUIUtility::set_keyboardControl(System.Int32)");
ScriptCall s_UtilityGetMouseUsed("VeltoEngine.GUIUtility::get_mouseUsed()");
ScriptCall s_UtilitySetMouseUsed("VeltoEngine.GUIUtility::set_mouseUsed(System.Boolean)");
ScriptCall s_UtilityGetCopyBuffer("VeltoEngine.GUIUtility::get_systemCopyBuffer()");
ScriptCall s_UtilitySetCopyBuffer("VeltoEngine.GUIUtility::set_systemCopyBuffer(System.String)");
ScriptCall s_UtilityGetDefaultSkin("VeltoEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)");
ScriptCall s_UtilityExitGUI("VeltoEngine.GUIUtility::Internal_ExitGUI()");
ScriptCall s_UtilityGetGUIDepth("VeltoEngine.GUIUtility::Internal_GetGUIDepth()");

zx::Ref<zx::String> EmptyString()
{
    return zx::Str("");
}

bool IsExitGUI(const zx::Ref<zx::Exception>& exception)
{
    return exception && zx::As<ExitGUIException>(zx::Ref<zx::Object>(exception));
}
} // namespace

// ---- GUIContent ----

void GUIContent::Ctor()
{
    m_Text = EmptyString();
    m_Tooltip = EmptyString();
}

void GUIContent::Ctor(zx::Ref<zx::String> text)
{
    Ctor();
    m_Text = text;
}

void GUIContent::Ctor(zx::Ref<GUIContent> source)
{
    m_Text = source->m_Text;
    m_Image = source->m_Image;
    m_Tooltip = source->m_Tooltip;
}

void GUIContent::EnsureStatics()
{
    if (none)
        return;
    none = zx::New<GUIContent>(EmptyString());
    s_Text = zx::New<GUIContent>();
    s_Image = zx::New<GUIContent>();
    s_TextImage = zx::New<GUIContent>();
}

zx::Ref<GUIContent> GUIContent::get_none()
{
    EnsureStatics();
    return none;
}

zx::Ref<GUIContent> GUIContent::Temp(zx::Ref<zx::String> text)
{
    EnsureStatics();
    s_Text->m_Text = text;
    return s_Text;
}

zx::Ref<GUIContent> GUIContent::Temp(zx::Ref<Texture> image)
{
    EnsureStatics();
    s_Image->m_Image = image;
    return s_Image;
}

void GUIContent::ClearStaticCache()
{
    EnsureStatics();
    s_Text->m_Text = nullptr;
    s_Image->m_Image = nullptr;
    s_TextImage->m_Text = nullptr;
    s_TextImage->m_Image = nullptr;
}

void GUIContent::Describe(zx::ClassBuilder<GUIContent>& b)
{
    b.Serializable();
    b.Field("m_Text", &GUIContent::m_Text).SerializeField();
    b.Field("m_Image", &GUIContent::m_Image).SerializeField();
    b.Field("m_Tooltip", &GUIContent::m_Tooltip).SerializeField();
    b.Static("none", &GUIContent::none);
    b.Static("s_Text", &GUIContent::s_Text);
    b.Static("s_Image", &GUIContent::s_Image);
    b.Static("s_TextImage", &GUIContent::s_TextImage);
    b.Method<static_cast<void (GUIContent::*)()>(&GUIContent::Ctor)>(".ctor");
    b.Method<static_cast<void (GUIContent::*)(zx::Ref<zx::String>)>(&GUIContent::Ctor)>(".ctor");
    b.Method<static_cast<void (GUIContent::*)(zx::Ref<GUIContent>)>(&GUIContent::Ctor)>(".ctor");
    b.Method<&GUIContent::get_text>("get_text");
    b.Method<&GUIContent::set_text>("set_text");
    b.Method<&GUIContent::get_image>("get_image");
    b.Method<&GUIContent::set_image>("set_image");
    b.Method<&GUIContent::get_tooltip>("get_tooltip");
    b.Method<&GUIContent::set_tooltip>("set_tooltip");
    b.Method<static_cast<zx::Ref<GUIContent> (*)(zx::Ref<zx::String>)>(&GUIContent::Temp)>("Temp");
    b.Method<static_cast<zx::Ref<GUIContent> (*)(zx::Ref<Texture>)>(&GUIContent::Temp)>("Temp");
    b.Method<&GUIContent::ClearStaticCache>("ClearStaticCache");
}

// ---- GUIStateObjects ----

zx::Ref<zx::Object> GUIStateObjects::GetStateObject(zx::Ref<zx::SystemType> type, int32_t controlID)
{
    if (!s_StateCache)
        s_StateCache = zx::New<StateCache>();
    zx::Class* klass = type->GetTypeClass();
    zx::Ref<zx::Object> cached;
    if (s_StateCache->TryGetValue(controlID, cached) && cached && cached->GetClass() == klass)
        return cached;
    zx::Ref<zx::Object> created(zentrix_object_new(klass));
    ZentrixException* exception = nullptr;
    zentrix_runtime_object_init_exception(created.Get(), &exception);
    if (exception != nullptr)
        zx::Throw(zx::Ref<zx::Exception>(static_cast<zx::Exception*>(exception)));
    s_StateCache->Set(controlID, created);
    return created;
}

void GUIStateObjects::Describe(zx::ClassBuilder<GUIStateObjects>& b)
{
    b.Static("s_StateCache", &GUIStateObjects::s_StateCache);
    b.Method<&GUIStateObjects::GetStateObject>("GetStateObject");
}

// ---- GUIUtility ----

void GUIUtility::MakeDefaultSkinCurrent()
{
    zx::Ref<GUISkin> skin = zx::As<GUISkin>(GetDefaultSkin());
    if (skin)
        skin->MakeCurrent();
}

int32_t GUIUtility::GetControlID(int32_t hint, FocusType focus)
{
    return s_UtilityGetControlID.Get<int32_t (*)(int32_t, FocusType)>()(hint, focus);
}

int32_t GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2(int32_t hint, FocusType focus, Rect& rect)
{
    return s_UtilityGetNextControlID2.Get<int32_t (*)(int32_t, FocusType, Rect&)>()(hint, focus, rect);
}

int32_t GUIUtility::Internal_GetHotControl() { return s_UtilityGetHotControl.Get<int32_t (*)()>()(); }
void GUIUtility::Internal_SetHotControl(int32_t value) { s_UtilitySetHotControl.Get<void (*)(int32_t)>()(value); }
int32_t GUIUtility::get_keyboardControl() { return s_UtilityGetKeyboardControl.Get<int32_t (*)()>()(); }
void GUIUtility::set_keyboardControl(int32_t value) { s_UtilitySetKeyboardControl.Get<void (*)(int32_t)>()(value); }
bool GUIUtility::get_mouseUsed() { return s_UtilityGetMouseUsed.Get<bool (*)()>()(); }
void GUIUtility::set_mouseUsed(bool value) { s_UtilitySetMouseUsed.Get<void (*)(bool)>()(value); }

zx::Ref<zx::String> GUIUtility::get_systemCopyBuffer()
{
    return RefFrom<zx::String>(s_UtilityGetCopyBuffer.Get<Obj (*)()>()());
}

void GUIUtility::set_systemCopyBuffer(zx::Ref<zx::String> value)
{
    s_UtilitySetCopyBuffer.Get<void (*)(zx::String*)>()(value.Get());
}

zx::Ref<zx::Object> GUIUtility::Internal_GetDefaultSkin(int32_t skinMode)
{
    return RefFrom<zx::Object>(s_UtilityGetDefaultSkin.Get<Obj (*)(int32_t)>()(skinMode));
}

void GUIUtility::Internal_ExitGUI() { s_UtilityExitGUI.Get<void (*)()>()(); }
int32_t GUIUtility::Internal_GetGUIDepth() { return s_UtilityGetGUIDepth.Get<int32_t (*)()>()(); }

void GUIUtility::CheckOnGUI()
{
    if (Internal_GetGUIDepth() <= 0)
        zx::Throw<zx::ArgumentException>("You can only call GUI functions from inside OnGUI.");
}

void GUIUtility::BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout)
{
    s_SkinMode = skinMode;
    s_OriginalID = instanceID;
    // A null skin installs the default one.
    GUI::set_skin(nullptr);
    // The GUI state's pass begin has already cleared the changed flag.
    if (useGUILayout != 0)
        GUILayoutUtility::Begin(instanceID);
}

void GUIUtility::EndGUI(int32_t layoutType)
{
    try
    {
        zx::Ref<Event> event = Event::get_current();
        if (event && event->get_type() == int32_t(EventType::Layout))
        {
            if (layoutType == 1)
                GUILayoutUtility::Layout();
            else if (layoutType == 2)
                GUILayoutUtility::LayoutFromEditorWindow();
        }
        GUILayoutUtility::SelectIDList(s_OriginalID, false);
        GUIContent::ClearStaticCache();
    }
    catch (...)
    {
        Internal_ExitGUI();
        throw;
    }
    Internal_ExitGUI();
}

bool GUIUtility::EndGUIFromException(zx::Ref<zx::Exception> exception)
{
    if (!exception)
        return false;
    if (!IsExitGUI(exception) && !IsExitGUI(exception->GetInnerException()))
        return false;
    Internal_ExitGUI();
    return true;
}

void GUIUtility::Describe(zx::ClassBuilder<GUIUtility>& b)
{
    b.Static("s_SkinMode", &GUIUtility::s_SkinMode).Attribute<NotRenamedAttribute>();
    b.Static("s_OriginalID", &GUIUtility::s_OriginalID).Attribute<NotRenamedAttribute>();
    b.Static("s_EditorScreenPointOffset", &GUIUtility::s_EditorScreenPointOffset);
    b.Static("s_HasKeyboardFocus", &GUIUtility::s_HasKeyboardFocus);
    b.Method<static_cast<int32_t (*)(int32_t, FocusType)>(&GUIUtility::GetControlID)>("GetControlID")
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<int32_t (*)(FocusType)>(&GUIUtility::GetControlID)>("GetControlID");
    b.Method<static_cast<int32_t (*)(int32_t, FocusType, Rect)>(&GUIUtility::GetControlID)>("GetControlID");
    b.Method<static_cast<int32_t (*)(FocusType, Rect)>(&GUIUtility::GetControlID)>("GetControlID");
    b.Method<&GUIUtility::Internal_GetNextControlID2>("Internal_GetNextControlID2").Private();
    b.Method<&GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2>("INTERNAL_CALL_Internal_GetNextControlID2")
        .Private()
        .Attribute<WrapperlessIcall>();
    b.Method<&GUIUtility::get_hotControl>("get_hotControl");
    b.Method<&GUIUtility::set_hotControl>("set_hotControl");
    b.Method<&GUIUtility::Internal_GetHotControl>("Internal_GetHotControl").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIUtility::Internal_SetHotControl>("Internal_SetHotControl").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIUtility::get_keyboardControl>("get_keyboardControl").Attribute<WrapperlessIcall>();
    b.Method<&GUIUtility::set_keyboardControl>("set_keyboardControl").Attribute<WrapperlessIcall>();
    b.Method<&GUIUtility::get_mouseUsed>("get_mouseUsed").Attribute<WrapperlessIcall>();
    b.Method<&GUIUtility::set_mouseUsed>("set_mouseUsed").Attribute<WrapperlessIcall>();
    b.Method<&GUIUtility::get_systemCopyBuffer>("get_systemCopyBuffer").Attribute<WrapperlessIcall>();
    b.Method<&GUIUtility::set_systemCopyBuffer>("set_systemCopyBuffer").Attribute<WrapperlessIcall>();
    b.Method<&GUIUtility::Internal_GetDefaultSkin>("Internal_GetDefaultSkin").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIUtility::GetDefaultSkin>("GetDefaultSkin");
    b.Method<&GUIUtility::Internal_ExitGUI>("Internal_ExitGUI").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIUtility::Internal_GetGUIDepth>("Internal_GetGUIDepth").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIUtility::CheckOnGUI>("CheckOnGUI");
    b.Method<&GUIUtility::GetStateObject>("GetStateObject");
    b.Method<&GUIUtility::BeginGUI>("BeginGUI").Private();
    b.Method<&GUIUtility::EndGUI>("EndGUI").Private();
    b.Method<&GUIUtility::EndGUIFromException>("EndGUIFromException").Private();
}

void RegisterScriptClasses_GUIUtility()
{
    const char* image = zx::kEngineImageName;
    zx::RegisterEnum<FocusType>(image, kEngineNamespace, "FocusType", {{"Native", 0}, {"Keyboard", 1}, {"Passive", 2}});
    zx::RegisterClass<ExitGUIException, zx::Exception>(image, kEngineNamespace, "ExitGUIException");
    zx::RegisterClass<GUIContent, zx::Object>(image, kEngineNamespace, "GUIContent");
    zx::RegisterClass<GUIStateObjects, zx::Object>(image, kEngineNamespace, "GUIStateObjects");
    zx::RegisterClass<GUIUtility, zx::Object>(image, kEngineNamespace, "GUIUtility");
}
} // namespace api
