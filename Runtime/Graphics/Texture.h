// Texture: the abstract base of every texture asset and render target. It owns the sampler settings and
// how they reach the device, the device texture identifier, the stored colour space and usage mode, the
// UV scale and texel size, and the list of material texture slots that use it; and it holds the global
// master texture limit, anisotropic mode and the reload of every texture after a device loss.
#pragma once

#include <map>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Containers/stl_allocator.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureUser.h"
#include "Runtime/Graphics/TextureSettings.h"

class ImageReference;

// Usage mode 6 makes a non-power-of-two image padded instead of rescaled; the others only reach the
// device.
const int kTexUsageNPOTPadded = 6;

// What a master texture limit change or a texture reload also reaches in later modules; null entries
// are skipped.
struct TextureReloadHooks
{
    void (*reloadProceduralMaterials)(bool unload, bool load) = nullptr;
    void (*reloadSprites)() = nullptr;
};

class Texture : public NamedObject
{
public:
    typedef NamedObject Super;
    typedef std::map<TextureID, Texture*, std::less<TextureID>,
                     stl_allocator<std::pair<const TextureID, Texture*>, kMemTextureId>>
        TextureIDMap;

    Texture(ObjectMemLabel label, ObjectCreationMode mode);
    ~Texture() override;

    static constexpr int GetClassIDStatic() { return kTextureClassID; }
    int GetClassIDVirtualInternal() const override { return kTextureClassID; }

    // ---- Operations every texture answers (in slot order) ----
    virtual TextureDimension GetDimension() const = 0;
    // Fills `image` with a copy of image `imageIndex`; false when the texture has none to give.
    virtual bool ExtractImage(ImageReference* image, int imageIndex = 0) const = 0;
    virtual TextureID GetUnscaledTextureID() const { return m_TexID; }
    // Size of the pixel data, which may differ from the size of the device texture.
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual bool IsNPOTAllowed() const { return false; }
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual bool HasMipMap() const = 0;
    virtual int CountMipmaps() const = 0;
    // Sends the sampler settings to the device and the mip bias to the users.
    virtual void ApplySettings();
    virtual void UnloadFromGfxDevice(bool forceUnloadAll) = 0;
    virtual void UploadToGfxDevice() = 0;
    // Bytes the texture keeps in its stored form.
    virtual int GetStorageMemorySize() const { return 0; }

    // ---- Object operations ----
    bool MainThreadCleanup() override;
    void CheckConsistency() override;
    void Reset() override;
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    // ---- Sampler settings: a changed value is stored and applied; an equal one does nothing ----
    const TextureSettings& GetSettings() const { return m_TextureSettings; }
    TextureSettings& GetSettingsNonConst() { return m_TextureSettings; }
    int GetFilterMode() const { return m_TextureSettings.m_FilterMode; }
    void SetFilterMode(int mode);
    int GetWrapMode() const { return m_TextureSettings.m_WrapMode; }
    void SetWrapMode(int mode);
    float GetMipMapBias() const { return m_TextureSettings.m_MipBias; }
    void SetMipMapBias(float bias);
    // Usage mode and colour space are kept as the stored ints: a usage mode such as 6 lies outside the
    // device's enumeration, which only passes it through.
    int GetUsageMode() const { return m_LightmapFormat; }
    void SetUsageMode(int mode);
    int GetStoredColorSpace() const { return m_ColorSpace; }
    void SetStoredColorSpace(int space);
    void SetStoredColorSpaceNoDirtyNoApply(int space) { m_ColorSpace = space; }
    // The colour space handed to the device: the stored one while the active colour space is linear,
    // else 0.
    TextureColorSpace GetActiveTextureColorSpace() const;

    TextureID GetTextureID() const { return m_TexID; }
    float GetUVScaleX() const { return m_UVScaleX; }
    float GetUVScaleY() const { return m_UVScaleY; }
    // Stores only; the owner tells the users with NotifyUVScaleChanged once the upload is done.
    void SetUVScale(float x, float y)
    {
        m_UVScaleX = x;
        m_UVScaleY = y;
    }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }

    // ---- Material texture slots using this texture ----
    void AddTexEnvUser(TextureUser* user);
    // `index` is the user's own index; the last user moves into it.
    void RemoveTexEnvUser(TextureUser* user, int index);
    void ClearTexEnvUsers();
    void NotifyMipBiasChanged();
    void NotifyUVScaleChanged();
    int GetTexEnvUserCount() const { return static_cast<int>(m_TexEnvUsers.size()); }
    TextureUser* GetTexEnvUser(int index) const { return m_TexEnvUsers[index]; }

    // ---- Global settings (main thread) ----
    static int GetMasterTextureLimit();
    // An unchanged limit does nothing; with `reloadTextures` every texture is uploaded again.
    static void SetMasterTextureLimit(int limit, bool reloadTextures);
    // 0 off (limits 1..1), 2 forced on (9..16), anything else per texture (1..16); applies every texture.
    static void SetAnisoLimit(int mode);
    static int GetAnisoLimit();
    static void ReloadAll(bool unload, bool load, bool forceUnloadAll);
    static void SetReloadHooks(const TextureReloadHooks& hooks);

    // Every device identifier a texture uploaded to, with its texture; entries leave in cleanup.
    static TextureIDMap s_TextureIDMap;
    static Texture* FindTextureByID(TextureID id);

    // Start-up values of the global settings (class initialization and cleanup).
    static void InitializeClass();
    static void CleanupClass();

protected:
    TextureSettings m_TextureSettings;
    TextureID m_TexID;
    int m_LightmapFormat = 0;  // TextureUsageMode
    int m_ColorSpace = 0;      // TextureColorSpace
    float m_UVScaleX = 1.0f;
    float m_UVScaleY = 1.0f;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    dynamic_array<TextureUser*> m_TexEnvUsers{kMemDynamicArray};

private:
    static void ApplyAnisoMode(int mode, bool force);
    static void ReloadTextures(bool unload, bool load, bool forceUnloadAll, bool clearUsers);
};

void RegisterClass_Texture();
