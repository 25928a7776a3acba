// GUIContent: what a control shows: a text, a tooltip and an image (filled from the script content).
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/IMGUI/UTF16String.h"

class Texture;

struct GUIContent
{
    UTF16String m_Text;
    UTF16String m_Tooltip;
    PPtr<Texture> m_Image;
};
