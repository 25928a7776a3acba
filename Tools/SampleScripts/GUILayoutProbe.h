// GUILayoutProbe and GUIWindowProbe. GUILayoutProbe: a sample behaviour of the game image whose OnGUI lays out two boxes of the current skin in
// a column and draws them, saying where each landed at its first repaint.
#pragma once

#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Bounds.h"

namespace sample
{
const char* const kGUILayoutProbeClass = "GUILayoutProbe";

class GUILayoutProbe : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<GUILayoutProbe>& b);
    void OnGUI();

    // The boxes' fixed sizes, top first.
    float firstWidth = 0, firstHeight = 0, secondWidth = 0, secondHeight = 0;

private:
    bool m_Reported = false;
};

// GUIWindowProbe: a window at (20, 20, 200, 140) holding two buttons and a text field, all without text, so a
// picture of it is the skin's frames alone until something is typed. It says when a button is clicked and
// what the field shows at each repaint where that changed.
const char* const kGUIWindowProbeClass = "GUIWindowProbe";

class GUIWindowProbe : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<GUIWindowProbe>& b);
    void OnGUI();
    void DoWindow(int32_t id);

private:
    api::Rect m_WindowRect;
    zx::Ref<zx::String> m_FieldText;
    zx::Ref<zx::String> m_ShownText;
};

// The window's parts in screen points, as the probe places them.
const float kGUIWindowProbeWindow[4] = {20, 20, 200, 140};
const float kGUIWindowProbeFirstButton[4] = {10, 25, 80, 30}; // inside the window
const float kGUIWindowProbeSecondButton[4] = {100, 25, 80, 30};
const float kGUIWindowProbeField[4] = {10, 70, 180, 24};

// GUIFormProbe: a window titled "Sign In" laid out by the automatic layout: a boxed row with the label "Name" and
// a text field, then a row of the buttons "OK" and "Clear" pushed apart. "OK" logs the field's text, "Clear"
// empties it; each change of the field's text is logged at the next repaint.
const char* const kGUIFormProbeClass = "GUIFormProbe";

class GUIFormProbe : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<GUIFormProbe>& b);
    void OnGUI();
    void DoWindow(int32_t id);

private:
    api::Rect m_WindowRect;
    zx::Ref<zx::String> m_Name;
    zx::Ref<zx::String> m_ShownName;
};

// The form's window in screen points.
const float kGUIFormProbeWindow[4] = {40, 30, 260, 120};

void RegisterGUILayoutProbe();
} // namespace sample
