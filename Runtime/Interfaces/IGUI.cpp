// IGUI: the registered immediate-mode GUI interface.
#include "Runtime/Interfaces/IGUI.h"

static IGUI* s_IGUI = nullptr;

IGUI* GetIGUI()
{
    return s_IGUI;
}

void SetIGUI(IGUI* gui)
{
    s_IGUI = gui;
}
