// LowerResBlitTexture: a texture without pixels of its own that stands for a render target the shell
// owns, so it can be drawn onto the system frame buffer at a lower resolution.
#pragma once

#include "Runtime/Graphics/Texture.h"

class LowerResBlitTexture : public Texture
{
public:
    typedef Texture Super;
    LowerResBlitTexture(ObjectMemLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    TextureDimension GetDimension() const override { return kTexDim2D; }
    bool ExtractImage(ImageReference*, int) const override { return false; }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    // The shell's render target is set up by the shell: nothing here reaches the device.
    void ApplySettings() override {}
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    // The blit code sets the size of the render target it draws.
    void SetDataSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }

    // A new one made from code, hidden and never saved, so unloading and asset collection leave it alone.
    static LowerResBlitTexture* CreateFromCode();

private:
    int m_Width = 0;
    int m_Height = 0;
};
