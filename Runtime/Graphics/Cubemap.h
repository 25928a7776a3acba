// Cubemap: six square faces kept as a Texture2D data block of six images in the device's face order
// (+X, -X, +Y, -Y, +Z, -Z), uploaded through the device's cube entry point.
#pragma once

#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"

class Cubemap : public Texture2D
{
public:
    typedef Texture2D Super;
    DECLARE_OBJECT_SERIALIZE()

    Cubemap(ObjectMemLabel label, ObjectCreationMode mode);

    static constexpr int GetClassIDStatic() { return kCubemapClassID; }
    int GetClassIDVirtualInternal() const override { return kCubemapClassID; }

    TextureDimension GetDimension() const override { return kTexDimCUBE; }
    // Faces are square powers of two; the given image count is ignored (always 6).
    bool InitTexture(int width, int height, TextureFormat format, int flags = 0, int imageCount = 6,
                     intptr_t nativeTexture = 0) override;
    void UploadTexture(bool forceFullUpload) override;
    void RebuildMipMap() override;

    std::vector<PPtr<Texture2D>>& GetSourceTextures() { return m_SourceTextures; }

private:
    std::vector<PPtr<Texture2D>> m_SourceTextures;
};

void RegisterClass_Cubemap();
