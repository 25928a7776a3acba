// A recording device that keeps the bytes of whole and partial texture uploads and the native textures
// attached to identifiers, and a fixture that brings up the object registry with the test classes given.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/Graphics/TextureFixture.h"

// Records what textures send to the graphics device and installs that recorder for the length of
// one test. The overrides call the base device first and then keep their own copy of the
// arguments. StartWith must run before a test creates objects: it saves the global caps and
// device, replaces them and starts the registry, and TearDown undoes this in the opposite order.
class VideoRecordingDevice : public UploadCapturingDevice
{
public:
    struct SubUpload
    {
        TextureID id;
        int width, height;
        unsigned format;
        std::vector<uint8_t> bytes;
    };

    void UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y,
                                int width, int height, unsigned format, TextureColorSpace colorSpace) override
    {
        NullGfxDevice::UploadTextureSubData2D(texture, srcData, srcSize, mipLevel, x, y, width, height, format,
                                              colorSpace);
        // The bytes are copied, so a test can still compare them after the caller has reused its
        // buffer.
        subUploads.push_back({texture, width, height, format, std::vector<uint8_t>(srcData, srcData + srcSize)});
    }
    void UpdateExternalTextureFromNative(TextureID texture, intptr_t nativeTex) override
    {
        GfxDevice::UpdateExternalTextureFromNative(texture, nativeTex);
        // Keeps just the latest native texture for an identifier; an identifier that never got one
        // has no entry.
        natives[texture] = nativeTex;
    }

    std::vector<SubUpload> subUploads;
    std::map<TextureID, intptr_t> natives;
};

class VideoTextureFixture : public ObjectModelFixture
{
protected:
    void StartWith(const std::function<void()>& extraClasses)
    {
        m_SavedCaps = gGraphicsCaps;
        gGraphicsCaps.maxTextureSize = 4096;
        gGraphicsCaps.npot = 0;
        m_PreviousDevice = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        StartRegistry(extraClasses);
    }
    void TearDown() override
    {
        // Objects are destroyed while the registry and the recording device are still in place.
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, false);
        for (Object* object : all)
            DestroySingleObject(object);
        StopRegistry();
        // m_Device dies with the fixture, so the global pointer must not keep pointing at it.
        SetGfxDevice(m_PreviousDevice);
        gGraphicsCaps = m_SavedCaps;
    }

    VideoRecordingDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    GraphicsCaps m_SavedCaps;
};
