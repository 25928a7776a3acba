#include "Runtime/Video/BaseVideoTexture.h"

#include <climits>
#include <cstring>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Containers/stl_allocator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Opaque black in the ARGB32 byte order (bytes 255, 0, 0, 0).
const uint32_t kOpaqueBlack = 255;
// Temporary clear blocks below this many pixels live on the stack.
const int kStackBlockPixels = 500;

typedef std::vector<BaseVideoTexture*, stl_allocator<BaseVideoTexture*, kMemTextureId>> VideoTextureList;

VideoTextureList& VideoTextures()
{
    static VideoTextureList list;
    return list;
}

// The smallest power of two not below `size` (size >= 1), or -1 when it does not fit an int.
int PowerOfTwoSide(int size)
{
    uint32_t v = uint32_t(size - 1);
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v >= uint32_t(INT_MAX) ? -1 : int(v + 1);
}

// a * b * c as an int, or false when the product leaves the int range.
bool MultiplyFits(int a, int b, int c, int* result)
{
    const int64_t product = int64_t(a) * int64_t(b) * int64_t(c);
    if (product > INT_MAX)
        return false;
    *result = int(product);
    return true;
}
}  // namespace

BaseVideoTexture::BaseVideoTexture(ObjectMemLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    VideoTextures().push_back(this);
}

BaseVideoTexture::~BaseVideoTexture()
{
    ReleaseVideoMemory();
    VideoTextureList& list = VideoTextures();
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == this)
        {
            list.erase(list.begin() + i);
            break;
        }
    }
    GetGfxDevice().DeleteTexture(m_TexID);
}

int BaseVideoTexture::GetRuntimeMemorySize() const
{
    return m_TextureWidth * m_TextureHeight * 4;
}

int BaseVideoTexture::GetBufferTextureFormat() const
{
    return kTexFormatARGB32;
}

TextureColorSpace BaseVideoTexture::GetUploadColorSpace() const
{
    return GetActiveTextureColorSpace();
}

void BaseVideoTexture::InitVideoMemory(int width, int height)
{
    // A zero or negative side would round to a zero-sized texture and a UV scale of 0/0.
    if (width <= 0 || height <= 0)
    {
        ErrorString(Format("Invalid video texture size %d x %d", width, height));
        return;
    }
    const bool npot = IsNPOTTextureAllowed(false);
    const int textureWidth = npot ? width : PowerOfTwoSide(width);
    const int textureHeight = npot ? height : PowerOfTwoSide(height);
    if (textureWidth < 0 || textureHeight < 0)
    {
        ErrorString("integer overflow in addition");
        return;
    }
    m_VideoWidth = width;
    m_VideoHeight = height;
    m_TextureWidth = textureWidth;
    m_TextureHeight = textureHeight;
    m_PaddedHeight = height >= textureHeight ? textureHeight : height + 1;
    m_PaddedWidth = width >= textureWidth ? textureWidth : width + 1;

    if (m_IsReadable)
    {
        ReleaseVideoMemory();
        if (m_PaddedHeight == INT_MAX)
        {
            ErrorString("integer overflow in addition");
            return;
        }
        int bytes = 0;
        int textureBytes = 0;
        if (!MultiplyFits(m_PaddedWidth, m_PaddedHeight + 1, 4, &bytes) ||
            !MultiplyFits(m_TextureWidth, m_TextureHeight, 4, &textureBytes))
        {
            ErrorString("integer overflow in multiplication");
            return;
        }
        uint32_t* block = static_cast<uint32_t*>(malloc_internal(
            size_t(bytes), 16, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (!block)
        {
            ErrorString(Format("Could not allocate a video buffer of %d x %d", m_PaddedWidth, m_PaddedHeight));
            return;
        }
        // One spare row in front keeps the padding-row copy inside the allocation.
        m_ImageBuffer = block + m_PaddedWidth;
        const size_t count = size_t(m_PaddedWidth) * size_t(m_PaddedHeight);
        for (size_t i = 0; i < count; ++i)
            m_ImageBuffer[i] = kOpaqueBlack;
    }
    CreateGfxTextureAndUploadData(false);
}

void BaseVideoTexture::ReleaseVideoMemory()
{
    if (m_ImageBuffer)
    {
        VELTO_FREE(kMemTexture, m_ImageBuffer - m_PaddedWidth);
        m_ImageBuffer = nullptr;
    }
}

void BaseVideoTexture::CreateGfxTextureAndUploadData(bool uploadCurrentFrame)
{
    if (m_IsReadable)
    {
        if (m_TextureWidth == m_PaddedWidth && m_TextureHeight == m_PaddedHeight)
        {
            UploadGfxTextureBuffer(m_ImageBuffer);
        }
        else
        {
            const int pixels = m_TextureWidth * m_TextureHeight;
            uint32_t stackBlock[kStackBlockPixels] = {};
            uint32_t* block = stackBlock;
            if (pixels >= kStackBlockPixels)
                block = static_cast<uint32_t*>(malloc_internal(size_t(pixels) * 4, 16, kMemTempAlloc,
                                                               kAllocateOptionReturnNullIfOutOfMemory,
                                                               __FILE__, __LINE__));
            if (block)
            {
                for (int i = 0; i < pixels; ++i)
                    block[i] = kOpaqueBlack;
                UploadGfxTextureBuffer(block);
                if (block != stackBlock)
                    VELTO_FREE(kMemTempAlloc, block);
            }
            if (uploadCurrentFrame)
                UploadTextureData();
        }
        m_DidUpdateThisFrame = true;
    }
    GetGfxDevice().SetTextureParams(m_TexID, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false,
                                    GetUploadColorSpace());
    SetUVScale(float(m_VideoWidth) / float(m_TextureWidth), float(m_VideoHeight) / float(m_TextureHeight));
    NotifyUVScaleChanged();
}

void BaseVideoTexture::UploadGfxTextureBuffer(const uint32_t* pixels)
{
    GfxDevice& device = GetGfxDevice();
    device.DeleteTexture(m_TexID);
    device.UploadTexture2D(m_TexID, kTexDim2D, reinterpret_cast<const uint8_t*>(pixels),
                           m_TextureWidth * m_TextureHeight * 4, m_TextureWidth, m_TextureHeight,
                           unsigned(GetBufferTextureFormat()), 1, 1, 0, TextureUsageMode(0), GetUploadColorSpace());
    s_TextureIDMap[m_TexID] = this;
}

void BaseVideoTexture::UploadTextureData()
{
    if (!m_ImageBuffer)
    {
        m_DidUpdateThisFrame = !m_IsReadable;
        return;
    }
    // Repeat the picture's last row and column into the padding so bilinear sampling at the edge does
    // not blend in stale texels.
    if (m_VideoHeight < m_PaddedHeight && m_PaddedHeight > 1)
        std::memcpy(m_ImageBuffer + size_t(m_VideoHeight) * m_PaddedWidth,
                    m_ImageBuffer + size_t(m_VideoHeight - 1) * m_PaddedWidth, size_t(m_PaddedWidth) * 4);
    if (m_VideoWidth < m_PaddedWidth && m_PaddedWidth > 1 && m_PaddedHeight > 0)
    {
        for (int y = 0; y < m_PaddedHeight; ++y)
        {
            uint32_t* row = m_ImageBuffer + size_t(y) * m_PaddedWidth;
            row[m_VideoWidth] = row[m_VideoWidth - 1];
        }
    }
    GetGfxDevice().UploadTextureSubData2D(m_TexID, reinterpret_cast<const uint8_t*>(m_ImageBuffer),
                                          m_PaddedWidth * m_PaddedHeight * 4, 0, 0, 0, m_PaddedWidth,
                                          m_PaddedHeight, unsigned(GetBufferTextureFormat()),
                                          GetUploadColorSpace());
    m_DidUpdateThisFrame = true;
}

bool BaseVideoTexture::ExtractImage(ImageReference* image, int) const
{
    uint32_t* buffer = GetImageBuffer();
    if (!buffer || !image)
        return false;
    ImageReference source(m_VideoWidth, m_VideoHeight, m_PaddedWidth * 4, TextureFormat(GetBufferTextureFormat()),
                          buffer);
    image->BlitImage(source, ImageReference::kBlitCopy);
    return true;
}

void BaseVideoTexture::UpdateVideoTextures()
{
    VideoTextureList& list = VideoTextures();
    for (size_t i = 0; i < list.size(); ++i)
    {
        BaseVideoTexture* texture = list[i];
        texture->m_DidUpdateThisFrame = false;
        if (texture->m_EnableUpdates)
            texture->Update();
    }
}

void BaseVideoTexture::PauseVideoTextures()
{
    VideoTextureList& list = VideoTextures();
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->Pause();
}

void BaseVideoTexture::StopVideoTextures()
{
    VideoTextureList& list = VideoTextures();
    for (size_t i = 0; i < list.size(); ++i)
    {
        list[i]->Stop();
        list[i]->UnloadFromGfxDevice(false);
        list[i]->UploadToGfxDevice();
    }
}

int BaseVideoTexture::GetVideoTextureCount()
{
    return int(VideoTextures().size());
}
