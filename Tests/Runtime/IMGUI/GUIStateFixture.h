// Fixture of the immediate-mode GUI state tests: a fresh GUI state, the shared hot control cleared, and
// passes run the way the dispatch runs them (event set, object pass begun, clip pass begun).
#pragma once

#include <gtest/gtest.h>

#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/GUIWindows.h"

class GUIStateFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CleanupGUIState();
        GetEternalGUIState().m_HotControl = 0;
        GetEternalGUIState().m_AllowHover = true;
    }
    void TearDown() override
    {
        CleanupGUIState();
        GetEternalGUIState().m_HotControl = 0;
        GetEternalGUIState().m_AllowHover = true;
    }

    static InputEvent MakeEvent(int type, Vector2f mouse = Vector2f(0, 0))
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = mouse;
        return event;
    }

    // Begins a pass of `object` with the event; EndPass ends it.
    GUIState& BeginPass(ObjectGUIState& object, const InputEvent& event)
    {
        GUIState& state = GetGUIState();
        state.SetEvent(event);
        state.BeginOnGUI(object);
        state.m_CanvasGUIState.BeginOnGUI(*state.m_CurrentEvent);
        return state;
    }
    void EndPass()
    {
        GUIState& state = GetGUIState();
        state.m_CanvasGUIState.EndOnGUI(*state.m_CurrentEvent);
        state.EndOnGUI();
    }
};
