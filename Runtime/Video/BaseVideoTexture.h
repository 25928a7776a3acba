// BaseVideoTexture: the abstract base of textures whose pixels come from a moving picture. It keeps the
// process-wide list of video textures that the player loop updates, pauses and stops as a whole, and, for
// derived classes that deliver frames into memory, a CPU frame buffer with an edge-padded upload path.
#pragma once

#include <cstdint>

#include "Runtime/Graphics/Texture.h"

class BaseVideoTexture : public Texture
{
public:
    BaseVideoTexture(ObjectMemLabel label, ObjectCreationMode mode);
    ~BaseVideoTexture() override;

    // ---- Texture operations ----
    int GetRuntimeMemorySize() const override;
    TextureDimension GetDimension() const override { return kTexDim2D; }
    bool ExtractImage(ImageReference* image, int imageIndex = 0) const override;
    int GetDataWidth() const override { return m_VideoWidth; }
    int GetDataHeight() const override { return m_VideoHeight; }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    // ---- Operations of video textures ----
    // Sets up the buffer (when readable) and the device texture for a picture of width x height.
    virtual void InitVideoMemory(int width, int height);
    virtual void ReleaseVideoMemory();
    virtual uint32_t* GetImageBuffer() const { return m_ImageBuffer; }
    // Brings in the next frame; called once per rendered frame while playing.
    virtual void Update() = 0;
    virtual void Play() { m_EnableUpdates = true; }
    virtual void Pause() { m_EnableUpdates = false; }
    virtual void Stop() { m_EnableUpdates = false; }
    virtual bool IsPlaying() const { return m_EnableUpdates; }
    virtual void Suspend() {}
    virtual void Resume() {}
    virtual int GetVideoRotationAngle() const { return 0; }
    virtual bool IsVideoVerticallyMirrored() const { return false; }
    virtual int GetBufferTextureFormat() const;
    // The base can be made readable, never unreadable.
    virtual bool CanSetReadable(bool readable) const { return readable; }

    // ---- The video texture list (main thread) ----
    static void UpdateVideoTextures();
    static void PauseVideoTextures();
    static void StopVideoTextures();
    // Live video textures in creation order.
    static int GetVideoTextureCount();

    void CreateGfxTextureAndUploadData(bool uploadCurrentFrame);
    void UploadGfxTextureBuffer(const uint32_t* pixels);
    void UploadTextureData();

    int GetVideoWidth() const { return m_VideoWidth; }
    int GetVideoHeight() const { return m_VideoHeight; }
    int GetTextureWidth() const { return m_TextureWidth; }
    int GetTextureHeight() const { return m_TextureHeight; }
    int GetPaddedWidth() const { return m_PaddedWidth; }
    int GetPaddedHeight() const { return m_PaddedHeight; }
    bool IsReadable() const { return m_IsReadable; }
    void SetReadable(bool readable) { m_IsReadable = readable; }
    bool DidUpdateThisFrame() const { return m_DidUpdateThisFrame; }

protected:
    TextureColorSpace GetUploadColorSpace() const;

    uint32_t* m_ImageBuffer = nullptr;
    int m_VideoWidth = 16;
    int m_VideoHeight = 16;
    int m_TextureWidth = 16;
    int m_TextureHeight = 16;
    int m_PaddedWidth = 0;
    int m_PaddedHeight = 0;
    bool m_EnableUpdates = false;
    bool m_DidUpdateThisFrame = false;
    bool m_IsReadable = true;
};
