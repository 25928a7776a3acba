// The style drawing's shared resources: the blit, blend and text materials, the 16 x 16 clip texture whose
// transparent border the clip shaders sample outside the clip rectangle, the fonts and the built-in skins.
#pragma once

#include "Runtime/Mono/ScriptingBackend.h"

class Font;
class Texture2D;
namespace Velto
{
class Material;
}

Velto::Material* GetGUIBlitMaterial();
Velto::Material* GetGUIBlendMaterial();
Velto::Material* GetGUITextMaterial();
// Makes the clip texture once and makes it the global "_GUIClipTexture".
void InitializeGUIClipTexture();
Texture2D* GetGUIClipTexture();
// The skin set by the current skin as default font; none until one is set.
Font* GetGUIDefaultFont();
void SetGUIDefaultFont(Font* font);

// Built-in skin 0 is "GameSkin/GameSkin.guiskin", loaded when first asked; null when it cannot load.
ScriptingObjectPtr GetBuiltinSkin(int index);
ScriptingObjectPtr GetDefaultSkin(int skinMode);

// Forgets every shared resource (the objects themselves go with every other object).
void CleanupGUIStyleResources();
