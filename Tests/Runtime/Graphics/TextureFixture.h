// A recording device that also keeps the bytes of every texture upload, and a fixture that brings up the
// object registry with it and with capabilities a test may change (restored afterwards).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

class UploadCapturingDevice : public NullGfxDevice
{
public:
    struct Upload
    {
        TextureID id;
        int width, height;
        unsigned format;
        int mipCount, skip;
        unsigned flags;
        std::vector<uint8_t> bytes;
    };

    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize, int width,
                         int height, unsigned format, int mipCount, unsigned uploadFlags, int skipMipLevels,
                         TextureUsageMode usageMode, TextureColorSpace colorSpace) override
    {
        NullGfxDevice::UploadTexture2D(texture, dimension, srcData, srcSize, width, height, format, mipCount,
                                       uploadFlags, skipMipLevels, usageMode, colorSpace);
        uploads.push_back({texture, width, height, format, mipCount, skipMipLevels, uploadFlags,
                           srcData ? std::vector<uint8_t>(srcData, srcData + srcSize) : std::vector<uint8_t>()});
    }

    // What the fixed-function stages were told about the pass: whether vertex colour or lighting feeds them,
    // and whether specular is added apart.
    TextureCombinersHandle CreateTextureCombiners(int count, const Tintforge::TextureBinding* bindings,
                                                  const Tintforge::PropertySheet* sheet, bool vertexColorOrLighting,
                                                  bool separateSpecular) override
    {
        combinerFlags.push_back({vertexColorOrLighting, separateSpecular});
        return NullGfxDevice::CreateTextureCombiners(count, bindings, sheet, vertexColorOrLighting, separateSpecular);
    }

    void DeleteTextureCombiners(TextureCombinersHandle& combiners) override
    {
        if (combiners.IsValid())
            ++combinersDeleted;
        NullGfxDevice::DeleteTextureCombiners(combiners);
    }

    std::vector<Upload> uploads;
    std::vector<std::pair<bool, bool>> combinerFlags;
    int combinersDeleted = 0;
};

class TextureFixture : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        m_SavedCaps = gGraphicsCaps;
        gGraphicsCaps.maxTextureSize = 4096;
        gGraphicsCaps.npot = 2;
        gGraphicsCaps.npotRestrictedFlag = false;
        gGraphicsCaps.has3DTexture = true;
        m_PreviousDevice = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        StartRegistry({});
    }
    void TearDown() override
    {
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, false);
        for (Object* object : all)
            DestroySingleObject(object);
        StopRegistry();
        SetGfxDevice(m_PreviousDevice);
        gGraphicsCaps = m_SavedCaps;
    }

    // A 2D texture filled with a pattern that tells every texel apart (byte i of texel (x, y) = x + 3y + 50i).
    Texture2D* MakePatterned(int width, int height, TextureFormat format, int flags = 0)
    {
        Texture2D* texture = Create<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(width, height, format, flags, 1));
        const int bpp = GetBytesFromTextureFormat(format);
        uint8_t* data = texture->GetRawImageData();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int i = 0; i < bpp; ++i)
                    data[(y * width + x) * bpp + i] = uint8_t(x + 3 * y + 50 * i);
        return texture;
    }

    UploadCapturingDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    GraphicsCaps m_SavedCaps;
};
