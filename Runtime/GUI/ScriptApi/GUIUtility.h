// `VeltoEngine.GUIUtility` (control ids, hot and keyboard control, the copy buffer, the begin and end of a
// behaviour's OnGUI), `GUIStateObjects` (per-control state objects), `GUIContent` (text, image and
// tooltip with shared temporaries), `ExitGUIException` and the `FocusType` enumeration.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Dictionary.h"
#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/SystemType.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"

namespace api
{
// Script-side support for immediate-mode GUI code, held mostly in static state. A control takes an
// id from one of the GetControlID overloads, claims input through hotControl or keyboardControl,
// and can keep data between passes in the state object filed under that id. GUIUtility forwards
// state lookups to GUIStateObjects, and its inline overloads narrow down to a few calls whose
// bodies are defined elsewhere. GUIContent is the value that controls show.
enum class FocusType : int32_t
{
    // The numbers cross to the native side as plain ints and are cast back to an enumeration
    // there, so they must keep matching it.
    Native = 0,
    Keyboard = 1,
    Passive = 2,
};

// Thrown to leave OnGUI at once; the GUI ends the pass quietly.
class ExitGUIException : public zx::Exception
{
};

// Holds three independent references. The setters replace a reference without copying or checking
// it, so null is a legal value for each part. An instance handed out from the statics is shared: a
// change made through one reference is seen by every holder.
class GUIContent : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<GUIContent>& b);
    void Ctor();
    void Ctor(zx::Ref<zx::String> text);
    void Ctor(zx::Ref<GUIContent> source);
    zx::Ref<zx::String> get_text() { return m_Text; }
    void set_text(zx::Ref<zx::String> value) { m_Text = value; }
    zx::Ref<Texture> get_image() { return m_Image; }
    void set_image(zx::Ref<Texture> value) { m_Image = value; }
    zx::Ref<zx::String> get_tooltip() { return m_Tooltip; }
    void set_tooltip(zx::Ref<zx::String> value) { m_Tooltip = value; }
    static zx::Ref<GUIContent> Temp(zx::Ref<zx::String> text);
    static zx::Ref<GUIContent> Temp(zx::Ref<Texture> image);
    static void ClearStaticCache();
    static zx::Ref<GUIContent> get_none();

    zx::Ref<zx::String> m_Text;
    zx::Ref<Texture> m_Image;
    zx::Ref<zx::String> m_Tooltip;
    static inline zx::Ref<GUIContent> none;
    static inline zx::Ref<GUIContent> s_Text;
    static inline zx::Ref<GUIContent> s_Image;
    static inline zx::Ref<GUIContent> s_TextImage;

private:
    // The class initializer's work: `none` first, then the three temporaries.
    static void EnsureStatics();
};

class GUIStateObjects : public zx::Object
{
public:
    using StateCache = zx::Dictionary<int32_t, zx::Ref<zx::Object>>;
    static void Describe(zx::ClassBuilder<GUIStateObjects>& b);
    // The control's state object when it is exactly of the type, else a new one that replaces it.
    static zx::Ref<zx::Object> GetStateObject(zx::Ref<zx::SystemType> type, int32_t controlID);
    // Keyed by control id alone, not by id and type, so an id has one object at a time. Asking id
    // 12 for one type and then for another drops the first object and its data.
    static inline zx::Ref<StateCache> s_StateCache;
};

class GUIUtility : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<GUIUtility>& b);

    static int32_t GetControlID(int32_t hint, FocusType focus);
    static int32_t GetControlID(FocusType focus) { return GetControlID(0, focus); }
    // The overloads with a rectangle go to a separate native entry that receives the position as
    // well as the hint and focus type.
    static int32_t GetControlID(int32_t hint, FocusType focus, Rect position)
    {
        return Internal_GetNextControlID2(hint, focus, position);
    }
    static int32_t GetControlID(FocusType focus, Rect position) { return Internal_GetNextControlID2(0, focus, position); }
    // Taken by value on purpose: the call below needs a non-const reference, and the local copy
    // gives it one without touching the caller's rectangle.
    static int32_t Internal_GetNextControlID2(int32_t hint, FocusType focus, Rect rect)
    {
        return INTERNAL_CALL_Internal_GetNextControlID2(hint, focus, rect);
    }
    static int32_t INTERNAL_CALL_Internal_GetNextControlID2(int32_t hint, FocusType focus, Rect& rect);
    static int32_t get_hotControl() { return Internal_GetHotControl(); }
    static void set_hotControl(int32_t value) { Internal_SetHotControl(value); }
    static int32_t Internal_GetHotControl();
    static void Internal_SetHotControl(int32_t value);
    static int32_t get_keyboardControl();
    static void set_keyboardControl(int32_t value);
    static bool get_mouseUsed();
    static void set_mouseUsed(bool value);
    static zx::Ref<zx::String> get_systemCopyBuffer();
    static void set_systemCopyBuffer(zx::Ref<zx::String> value);
    static zx::Ref<zx::Object> Internal_GetDefaultSkin(int32_t skinMode);
    // The answer depends on the stored s_SkinMode, not on an argument, so it follows whatever mode
    // was stored last.
    static zx::Ref<zx::Object> GetDefaultSkin() { return Internal_GetDefaultSkin(s_SkinMode); }
    static void Internal_ExitGUI();
    static int32_t Internal_GetGUIDepth();
    static void CheckOnGUI();
    static zx::Ref<zx::Object> GetStateObject(zx::Ref<zx::SystemType> type, int32_t controlID)
    {
        return GUIStateObjects::GetStateObject(type, controlID);
    }

    static void MakeDefaultSkinCurrent();
    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout);
    static void EndGUI(int32_t layoutType);
    static bool EndGUIFromException(zx::Ref<zx::Exception> exception);

    // Static storage starts at zero, so GetDefaultSkin asks for mode 0 until another mode is
    // stored here.
    static inline int32_t s_SkinMode;
    static inline int32_t s_OriginalID;
    static inline Vector2 s_EditorScreenPointOffset;
    static inline bool s_HasKeyboardFocus;
};

void RegisterScriptClasses_GUIUtility();
} // namespace api
