// Texture: the abstract base of every texture asset and render target: its device texture identifier,
// texel size, and the operations the graphics code asks of any texture.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Texture : public NamedObject
{
public:
    typedef NamedObject Super;
    Texture(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    static constexpr int GetClassIDStatic() { return kTextureClassID; }
    int GetClassIDVirtualInternal() const override { return kTextureClassID; }

    // Size of the pixel data, which may differ from the size the texture is drawn at.
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual int GetDimension() const = 0;
    virtual bool HasMipMap() const = 0;
    virtual int CountMipmaps() const = 0;
    // Bytes the texture keeps in its stored form.
    virtual int GetStorageMemorySize() const = 0;
    virtual void ApplySettings() = 0;
    virtual void UploadTexture(bool dontUseSubImage) = 0;
    virtual void UnloadFromGfxDevice(bool forceUnloadAll) = 0;

    TextureID GetTextureID() const { return m_TexID; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }

protected:
    TextureID m_TexID;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
};

void RegisterClass_Texture();
