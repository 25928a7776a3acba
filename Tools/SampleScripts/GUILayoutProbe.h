// GUILayoutProbe: a sample behaviour of the game image whose OnGUI lays out two boxes of the current skin in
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

void RegisterGUILayoutProbe();
} // namespace sample
