// The style drawing's shared materials, clip texture, fonts and built-in skins, each made on first use and
// held by identifier, so a test or a level change that destroys every object leaves nothing dangling.
#include "Runtime/GUI/GUIStyleResources.h"

#include <cstring>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"

namespace
{
const int kGUIResourceHideFlags = 13; // hidden, not saved
const int kGUIClipTextureSize = 16;

PPtr<Velto::Material> s_GUIBlitMaterial;
PPtr<Velto::Material> s_GUIBlendMaterial;
PPtr<Velto::Material> s_GUITextMaterial;
PPtr<Texture2D> s_GUIClipTexture;
PPtr<Font> s_GUIDefaultFont;
PPtr<Object> s_GUIBuiltinSkins[3];

// The built-in resource's shader, else a loaded shader of its name (data made without the resource file).
Velto::Material* GUIMaterialFromShader(PPtr<Velto::Material>& slot, const char* shaderFile, const char* shaderName)
{
    if (Velto::Material* material = slot.Resolve())
        return material;
    Shader* shader = GetBuiltinResourceManager().GetResource<Shader>(shaderFile);
    if (shader == nullptr)
        shader = FindShaderInRegistry(shaderName);
    if (shader == nullptr)
        return nullptr;
    InitializeGUIClipTexture();
    Velto::Material* material = Velto::Material::CreateMaterial(shader, kGUIResourceHideFlags);
    slot = PPtr<Velto::Material>(material);
    return material;
}
} // namespace

Velto::Material* GetGUIBlitMaterial()
{
    return GUIMaterialFromShader(s_GUIBlitMaterial, "Internal-GUITextureBlit.shader", "Hidden/Internal-GUITextureBlit");
}

Velto::Material* GetGUIBlendMaterial()
{
    return GUIMaterialFromShader(s_GUIBlendMaterial, "Internal-GUITextureClip.shader", "Hidden/Internal-GUITextureClip");
}

Velto::Material* GetGUITextMaterial()
{
    return GUIMaterialFromShader(s_GUITextMaterial, "Internal-GUITextureClipText.shader", "Hidden/Internal-GUITextureClipText");
}

void InitializeGUIClipTexture()
{
    Texture2D* texture = s_GUIClipTexture.Resolve();
    if (texture == nullptr)
    {
        texture = static_cast<Texture2D*>(
            Object::Produce(kTexture2DClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        texture->Reset();
        texture->SetHideFlags(kGUIResourceHideFlags);
        if (!texture->InitTexture(kGUIClipTextureSize, kGUIClipTextureSize, kTexFormatAlpha8, 0))
        {
            DestroySingleObject(texture);
            return;
        }
        // Opaque inside, a transparent one-pixel border: points mapped outside the clip sample the border.
        uint8_t* pixels = texture->GetRawImageData();
        for (int y = 0; y < kGUIClipTextureSize; ++y)
            for (int x = 0; x < kGUIClipTextureSize; ++x)
            {
                const bool border = x == 0 || y == 0 || x == kGUIClipTextureSize - 1 || y == kGUIClipTextureSize - 1;
                pixels[y * kGUIClipTextureSize + x] = border ? 0 : 255;
            }
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        texture->UpdateImageData();
        s_GUIClipTexture = PPtr<Texture2D>(texture);
    }
    Tintforge::PropertySheet& global = Tintforge::GetGlobalProperties();
    const Tintforge::FastPropertyName name("_GUIClipTexture");
    global.SetTexture(name, texture);
    if (Tintforge::TexEnv* env = global.GetTexEnv(name))
    {
        env->SetTexGen(kTexGenEyeLinear);
        env->matrixName = Tintforge::FastPropertyName("_GUIClipTextureMatrix");
    }
}

Texture2D* GetGUIClipTexture()
{
    return s_GUIClipTexture.Resolve();
}

Font* GetGUIDefaultFont()
{
    return s_GUIDefaultFont.Resolve();
}

void SetGUIDefaultFont(Font* font)
{
    s_GUIDefaultFont = PPtr<Font>(font);
}

ScriptingObjectPtr GetBuiltinSkin(int index)
{
    if (index < 0 || index > 2)
        return nullptr;
    if (s_GUIBuiltinSkins[0].Resolve() == nullptr)
    {
        // The skin's stored fields are read through its script's class: the script loads first.
        GetBuiltinResourceManager().GetResource(kMonoScriptClassID, "GUISkin");
        s_GUIBuiltinSkins[0] = PPtr<Object>(
            GetBuiltinResourceManager().GetResource(kDuruZizezodovClassID, "GameSkin/GameSkin.guiskin"));
    }
    Object* skin = s_GUIBuiltinSkins[index].Resolve();
    return skin != nullptr ? static_cast<DuruZizezodov*>(skin)->GetInstance() : nullptr;
}

ScriptingObjectPtr GetDefaultSkin(int)
{
    // Every skin mode shows the game skin.
    return GetBuiltinSkin(0);
}

void CleanupGUIStyleResources()
{
    s_GUIBlitMaterial = s_GUIBlendMaterial = s_GUITextMaterial = PPtr<Velto::Material>();
    s_GUIClipTexture = PPtr<Texture2D>();
    s_GUIDefaultFont = PPtr<Font>();
    for (PPtr<Object>& skin : s_GUIBuiltinSkins)
        skin = PPtr<Object>();
}
