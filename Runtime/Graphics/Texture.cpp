// Texture: construction and cleanup, sampler setters, the user list, and the global texture settings
// (master texture limit, anisotropic mode, reload of every texture).
#include "Runtime/Graphics/Texture.h"

#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Anisotropic mode 2 forces at least this much filtering on every texture, and never more than the max.
const int kForcedMinAniso = 9;
const int kForcedMaxAniso = 16;
// Modes as passed to SetAnisoLimit; a value other than these two means per-texture filtering,
// which is also the start-up mode.
const int kAnisoModeDisabled = 0;
const int kAnisoModeForced = 2;
const int kStartAnisoMode = 1;

int s_MasterTextureLimit = 0;
int s_AnisoMode = kStartAnisoMode;
// Copied in whole by SetReloadHooks, so a caller that sets one entry replaces the other as well.
TextureReloadHooks s_ReloadHooks;
} // namespace

// Maps device identifiers to textures without owning them. This class only looks up and removes
// entries; adding one belongs to the upload.
Texture::TextureIDMap Texture::s_TextureIDMap;

Texture::Texture(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    // Tools and tests without a device get no identifier; nothing is then sent for this texture.
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
        m_TexID = device->CreateTextureID();
}

Texture::~Texture()
{
    // Inside a destructor this call reaches Texture's own version, not a derived override, so a
    // derived class has to release its own resources in its own destructor.
    MainThreadCleanup();
    // A derived class that forgot an identifier must not leave the map pointing at freed memory.
    std::erase_if(s_TextureIDMap, [this](const TextureIDMap::value_type& entry) { return entry.second == this; });
}

bool Texture::MainThreadCleanup()
{
    if (m_TexID.IsValid())
    {
        TextureIDMap::iterator found = s_TextureIDMap.find(m_TexID);
        // The entry is removed only if it still names this texture. The lookup needs m_TexID, so
        // it comes before the identifier is cleared.
        if (found != s_TextureIDMap.end() && found->second == this)
            s_TextureIDMap.erase(found);
        if (GfxDevice* device = GetUncheckedRealGfxDevice())
            device->FreeTextureID(m_TexID);
        // Cleanup runs again from the destructor: the identifier is freed once.
        m_TexID = TextureID();
    }
    // Runs even without a device identifier, because slots can refer to a texture that was never
    // given one.
    ClearTexEnvUsers();
    return true;
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

// Restores just these two values and does not call ApplySettings, so the device sees nothing of it
// until the next apply. Sampler settings are not touched here.
void Texture::Reset()
{
    Super::Reset();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

// ---- Sampler settings ----

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetMipMapBias(float bias)
{
    // An exact comparison is enough, as it only avoids a needless apply. A NaN never equals itself
    // and would be applied every time.
    if (m_TextureSettings.m_MipBias == bias)
        return;
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
}

void Texture::SetUsageMode(int mode)
{
    if (m_LightmapFormat == mode)
        return;
    m_LightmapFormat = mode;
    ApplySettings();
}

void Texture::SetStoredColorSpace(int space)
{
    if (m_ColorSpace == space)
        return;
    m_ColorSpace = space;
    ApplySettings();
}

// While the active colour space is not linear, every texture gives the same answer and the stored
// space has no effect; it is kept for a later switch.
TextureColorSpace Texture::GetActiveTextureColorSpace() const
{
    if (!RunEngineQuery(kEngineQueryActiveColorSpaceIsLinear))
        return kTexColorSpaceLinear;
    return TextureColorSpace(m_ColorSpace);
}

void Texture::ApplySettings()
{
    // The device gets the settings first, then the users hear the bias. They are told after any
    // change, even if only the filter mode differs.
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace());
    NotifyMipBiasChanged();
}

// ---- User list ----

void Texture::AddTexEnvUser(TextureUser* user)
{
    if (user == nullptr)
        return;
    // The index is taken before the push, so with three users in the list the new one gets 3, its
    // own slot. A user remembers one texture only and must have left its previous one before it is
    // added here.
    user->m_UserTexture = this;
    user->m_TexUserIndex = GetTexEnvUserCount();
    m_TexEnvUsers.push_back(user);
}

void Texture::RemoveTexEnvUser(TextureUser* user, int index)
{
    // A stale index would move the wrong user and leave a freed one in the list.
    if (user == nullptr || index < 0 || index >= GetTexEnvUserCount() || m_TexEnvUsers[index] != user)
    {
        ErrorString("Texture user is not at the given index of the texture's user list");
        return;
    }
    // Removal in constant time: the last user fills the gap. Removing B at index 1 from A, B, C, D
    // leaves A, D, C, and D's index becomes 1. The order of the other users is not kept.
    TextureUser* last = m_TexEnvUsers.back();
    m_TexEnvUsers[index] = last;
    last->m_TexUserIndex = index;
    m_TexEnvUsers.pop_back();
    // Cleared last on purpose: when the user is itself the last entry, the lines above have just
    // written an index into it.
    user->m_UserTexture = nullptr;
    user->m_TexUserIndex = 0;
}

// Detaches each user before dropping the list, so no slot keeps pointing at this texture or later
// tries to remove itself with an old index.
void Texture::ClearTexEnvUsers()
{
    for (TextureUser* user : m_TexEnvUsers)
    {
        user->m_UserTexture = nullptr;
        user->m_TexUserIndex = 0;
    }
    m_TexEnvUsers.clear();
}

void Texture::NotifyMipBiasChanged()
{
    // Indexing and rereading the size on each pass means no iterator is held across the callback.
    for (size_t i = 0; i < m_TexEnvUsers.size(); ++i)
        m_TexEnvUsers[i]->TextureMipBiasChanged(m_TextureSettings.m_MipBias);
}

void Texture::NotifyUVScaleChanged()
{
    for (size_t i = 0; i < m_TexEnvUsers.size(); ++i)
        m_TexEnvUsers[i]->TextureUVScaleChanged(m_UVScaleX, m_UVScaleY);
}

// ---- Global settings ----

int Texture::GetMasterTextureLimit()
{
    return s_MasterTextureLimit;
}

void Texture::SetMasterTextureLimit(int limit, bool reloadTextures)
{
    if (limit == s_MasterTextureLimit)
        return;
    // Stored before the reload, so uploads that ask for the limit see the new one.
    s_MasterTextureLimit = limit;
    // Users stay attached here, unlike in ReloadAll, so materials keep their links to the
    // textures. The hooks below run even when the textures are not reloaded.
    if (reloadTextures)
        ReloadTextures(true, true, false, false);
    if (s_ReloadHooks.reloadProceduralMaterials)
        s_ReloadHooks.reloadProceduralMaterials(true, true);
    if (s_ReloadHooks.reloadSprites)
        s_ReloadHooks.reloadSprites();
}

void Texture::SetAnisoLimit(int mode)
{
    ApplyAnisoMode(mode, false);
}

int Texture::GetAnisoLimit()
{
    return s_AnisoMode;
}

// With force set, the limits and all textures are applied even if the mode is unchanged.
void Texture::ApplyAnisoMode(int mode, bool force)
{
    if (mode == s_AnisoMode && !force)
        return;
    s_AnisoMode = mode;
    // The limits are global and must be in place before the loop below, since each texture's
    // ApplySettings goes through TextureSettings.
    if (mode == kAnisoModeForced)
        TextureSettings::SetAnisoLimits(kForcedMinAniso, kForcedMaxAniso);
    else if (mode == kAnisoModeDisabled)
        TextureSettings::SetAnisoLimits(1, 1);
    else
        TextureSettings::SetAnisoLimits(1, 16);

    std::vector<Object*> textures;
    Object::FindObjectsOfType(kTextureClassID, &textures, true);
    for (Object* texture : textures)
        static_cast<Texture*>(texture)->ApplySettings();
}

void Texture::ReloadAll(bool unload, bool load, bool forceUnloadAll)
{
    // Users are dropped here, though only if unload is set as well. Sprites come last, after
    // textures and procedural materials have been handled.
    ReloadTextures(unload, load, forceUnloadAll, true);
    if (s_ReloadHooks.reloadProceduralMaterials)
        s_ReloadHooks.reloadProceduralMaterials(unload, load);
    if (s_ReloadHooks.reloadSprites)
        s_ReloadHooks.reloadSprites();
}

void Texture::ReloadTextures(bool unload, bool load, bool forceUnloadAll, bool clearUsers)
{
    // Identifiers are collected rather than pointers and resolved one at a time, so an object that
    // disappears during the loop resolves to null and is skipped.
    std::vector<int> ids;
    Object::FindAllDerivedObjects(kTextureClassID, &ids, true);
    for (int id : ids)
    {
        Texture* texture = PPtr<Texture>::FromInstanceID(id).Resolve();
        // Procedural textures are rebuilt by their materials' own reload.
        if (texture == nullptr || texture->GetClassID() == kProceduralTextureClassID)
            continue;
        // Each texture is unloaded and uploaded before the next one is touched. With both flags
        // false the loop changes nothing.
        if (unload)
        {
            texture->UnloadFromGfxDevice(forceUnloadAll);
            if (clearUsers)
                texture->ClearTexEnvUsers();
        }
        if (load)
            texture->UploadToGfxDevice();
    }
}

void Texture::SetReloadHooks(const TextureReloadHooks& hooks)
{
    s_ReloadHooks = hooks;
}

Texture* Texture::FindTextureByID(TextureID id)
{
    // An unknown identifier gives null; the caller does not own the result.
    TextureIDMap::const_iterator found = s_TextureIDMap.find(id);
    return found == s_TextureIDMap.end() ? nullptr : found->second;
}

void Texture::InitializeClass()
{
    s_MasterTextureLimit = 0;
    s_AnisoMode = kStartAnisoMode;
    TextureSettings::ResetAnisoLimits();
    // A device reload with the texture flag re-uploads every texture.
    GfxReloadResourceCallbacks callbacks = GetGfxReloadResourceCallbacks();
    // The whole callback set is read, changed in one entry and written back, so entries set by
    // others survive.
    callbacks.reloadAllTextures = &Texture::ReloadAll;
    SetGfxReloadResourceCallbacks(callbacks);
}

void Texture::CleanupClass()
{
    GfxReloadResourceCallbacks callbacks = GetGfxReloadResourceCallbacks();
    // Removes the entry only while it is still this class's own, so a replacement installed later
    // stays.
    if (callbacks.reloadAllTextures == &Texture::ReloadAll)
    {
        callbacks.reloadAllTextures = nullptr;
        SetGfxReloadResourceCallbacks(callbacks);
    }
    // The map holds plain pointers, so clearing it destroys no texture. One that is cleaned up
    // afterwards simply finds no entry.
    s_TextureIDMap.clear();
    s_MasterTextureLimit = 0;
    s_AnisoMode = kStartAnisoMode;
    TextureSettings::ResetAnisoLimits();
}

void RegisterClass_Texture()
{
    RegisterInitializeClassCallback(kTextureClassID, &RegisterClassWithSuper<Texture>, &Texture::InitializeClass,
                                    nullptr, &Texture::CleanupClass);
}
