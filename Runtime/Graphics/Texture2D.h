// Texture2D: the two-dimensional texture asset. Here its class identity and size; pixel data, formats
// and upload come with the texture subsystem.
#pragma once

#include "Runtime/Graphics/Texture.h"

class Texture2D : public Texture
{
public:
    typedef Texture Super;
    Texture2D(ObjectMemLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

    static constexpr int GetClassIDStatic() { return kTexture2DClassID; }
    int GetClassIDVirtualInternal() const override { return kTexture2DClassID; }

    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    TextureDimension GetDimension() const override { return kTexDim2D; }
    bool ExtractImage(ImageReference*, int) const override { return false; }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    void SetSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }

private:
    int m_Width = 0;
    int m_Height = 0;
};

void RegisterClass_Texture2D();
