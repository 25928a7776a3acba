// The video texture base on the recording device: sizes with and without non-power-of-two support, the
// edge padding of frame uploads, copying out, size checks, and the list the player loop drives through the
// audio module interface.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Video/BaseVideoTexture.h"
#include "Tests/Runtime/Video/VideoTextureFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestClassIDs.h"

namespace
{
// A video texture whose frames a test writes; counts its per-frame updates.
class TestVideoTexture : public BaseVideoTexture
{
public:
    // Super is Texture, in line with the parent id in kClassEntry, although the C++ base is
    // BaseVideoTexture. The two must agree, as registration takes the class as a child of Texture.
    typedef Texture Super;
    static constexpr ClassIDTableEntry kClassEntry{kTestVideoTextureClassID, "TestVideoTexture", kTextureClassID,
                                                   false};
    TestVideoTexture(ObjectMemLabel label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}
    static constexpr int GetClassIDStatic() { return kTestVideoTextureClassID; }
    int GetClassIDVirtualInternal() const override { return kTestVideoTextureClassID; }
    // Runs once for each pass of the module interface while the texture plays, and uploads the
    // buffer as it stands.
    void Update() override
    {
        ++updates;
        UploadTextureData();
    }
    // Counts the call and sends nothing to the device. The stop test reads this count to see that
    // each texture was asked once.
    void UploadToGfxDevice() override { ++reuploads; }

    int updates = 0;
    int reuploads = 0;
};

// Pixel value that tells (x, y) apart.
uint32_t PixelAt(int x, int y)
{
    // The row starts at bit 12 under a full top byte, so values are distinct while x and y stay
    // below 4096. For (319, 100) this gives 0xFF06413F.
    return 0xFF000000u | uint32_t(y) << 12 | uint32_t(x);
}

class BaseVideoTextureTest : public VideoTextureFixture
{
protected:
    void SetUp() override
    {
        // Registers the class from the fixture's start-up callback, so that Create can be used
        // with it in the test bodies.
        StartWith([] { RegisterClassWithSuper<TestVideoTexture>(); });
    }

    void FillFrame(TestVideoTexture* texture)
    {
        // Rows are a padded width apart, but just the video's own pixels are written. The extra
        // column and row are left for the upload to fill.
        uint32_t* buffer = texture->GetImageBuffer();
        for (int y = 0; y < texture->GetVideoHeight(); ++y)
            for (int x = 0; x < texture->GetVideoWidth(); ++x)
                buffer[y * texture->GetPaddedWidth() + x] = PixelAt(x, y);
    }
};

TEST_F(BaseVideoTextureTest, SizesFollowTheDeviceAndTheFirstUploadClearsTheTexture)
{
    struct Case
    {
        int npot, width, height;
        int texW, texH, padW, padH;
        bool uploadsBufferItself;
    };
    // With npot 0 each side grows to a power of two, and a side that grew gets one pixel of
    // padding: 320 x 240 becomes a 512 x 256 texture with a 321 x 241 buffer. A side that already
    // fits gets none, as the width in the 1 x 3 row shows. With npot 1 the sizes stay as given.
    const Case cases[] = {
        {0, 320, 240, 512, 256, 321, 241, false},
        {1, 320, 240, 320, 240, 320, 240, true},
        {0, 256, 256, 256, 256, 256, 256, true},
        {0, 1, 1, 1, 1, 1, 1, true},
        {0, 1, 3, 1, 4, 1, 4, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.npot << ": " << c.width << " x " << c.height);
        gGraphicsCaps.npot = c.npot;
        m_Device.uploads.clear();
        m_Device.subUploads.clear();
        TestVideoTexture* texture = Create<TestVideoTexture>();
        texture->InitVideoMemory(c.width, c.height);
        EXPECT_EQ(c.texW, texture->GetTextureWidth());
        EXPECT_EQ(c.texH, texture->GetTextureHeight());
        EXPECT_EQ(c.padW, texture->GetPaddedWidth());
        EXPECT_EQ(c.padH, texture->GetPaddedHeight());
        // The scale is the part of the texture the video covers, without the padding: 320 / 512 is
        // 0.625 and 240 / 256 is 0.9375.
        EXPECT_FLOAT_EQ(float(c.width) / c.texW, texture->GetUVScaleX());
        EXPECT_FLOAT_EQ(float(c.height) / c.texH, texture->GetUVScaleY());
        EXPECT_EQ(c.texW * c.texH * 4, texture->GetRuntimeMemorySize());
        // The clearing upload made by the set-up counts as an update for this frame.
        EXPECT_TRUE(texture->DidUpdateThisFrame());
        ASSERT_EQ(1u, m_Device.uploads.size());
        const UploadCapturingDevice::Upload& upload = m_Device.uploads[0];
        EXPECT_EQ(texture->GetTextureID(), upload.id);
        EXPECT_EQ(c.texW, upload.width);
        EXPECT_EQ(c.texH, upload.height);
        EXPECT_EQ(unsigned(kTexFormatARGB32), upload.format);
        EXPECT_EQ(1u, upload.flags);
        ASSERT_EQ(size_t(c.texW * c.texH * 4), upload.bytes.size());
        // The format puts alpha first, so each pixel must be opaque black. The whole texture is
        // cleared, including the area that later frame uploads do not reach.
        for (size_t i = 0; i < upload.bytes.size(); i += 4)
        {
            ASSERT_TRUE(upload.bytes[i] == 255 && upload.bytes[i + 1] == 0 && upload.bytes[i + 2] == 0 &&
                        upload.bytes[i + 3] == 0)
                << i;
        }
        if (c.uploadsBufferItself)
        {
            // Where video and texture sizes are equal, the buffer must hold the same bytes as the
            // upload, so it starts out cleared too.
            EXPECT_EQ(0, std::memcmp(texture->GetImageBuffer(), upload.bytes.data(), upload.bytes.size()));
        }
        EXPECT_EQ(texture, Texture::FindTextureByID(texture->GetTextureID()));
        EXPECT_TRUE(m_Device.subUploads.empty());

        // A frame sends the padded area and not the full texture: for 320 x 240 without npot
        // support that is 321 * 241 * 4 = 309444 bytes, against 524288 for the texture.
        texture->UploadTextureData();
        ASSERT_EQ(1u, m_Device.subUploads.size());
        EXPECT_EQ(c.padW, m_Device.subUploads[0].width);
        EXPECT_EQ(c.padH, m_Device.subUploads[0].height);
        EXPECT_EQ(size_t(c.padW * c.padH * 4), m_Device.subUploads[0].bytes.size());
        DestroySingleObject(texture);
    }
}

TEST_F(BaseVideoTextureTest, FrameUploadsRepeatTheLastRowAndColumnAndCopyOutAtThePaddedStride)
{
    TestVideoTexture* texture = Create<TestVideoTexture>();
    texture->InitVideoMemory(320, 240);
    FillFrame(texture);
    texture->UploadTextureData();
    ASSERT_EQ(1u, m_Device.subUploads.size());
    const std::vector<uint8_t>& bytes = m_Device.subUploads[0].bytes;
    // Reads a pixel of the captured upload, whose rows are 321 pixels apart. The copy by memcpy
    // avoids reading a byte buffer through a pointer of another type.
    auto sent = [&](int x, int y) {
        uint32_t value;
        std::memcpy(&value, bytes.data() + (size_t(y) * 321 + x) * 4, 4);
        return value;
    };
    EXPECT_EQ(PixelAt(0, 0), sent(0, 0));
    EXPECT_EQ(PixelAt(319, 100), sent(319, 100));
    // Column 320 and row 240 lie outside the video and must repeat column 319 and row 239, the
    // corner included. Filtering at the video's edge then mixes in the same colour and not the
    // cleared black.
    EXPECT_EQ(PixelAt(319, 100), sent(320, 100));
    EXPECT_EQ(PixelAt(17, 239), sent(17, 240));
    EXPECT_EQ(PixelAt(319, 239), sent(320, 240));

    Image image(320, 240, kTexFormatARGB32);
    ASSERT_TRUE(texture->ExtractImage(&image));
    // The image has its own row size, while the texture's rows are 321 pixels apart. Copying with
    // a stride of 320 would shift row y by y pixels, so rows 120 and 239 would show it even though
    // row 0 looked right.
    for (int y : {0, 120, 239})
        for (int x : {0, 200, 319})
        {
            uint32_t value;
            std::memcpy(&value, image.GetImageData() + size_t(y) * image.GetRowBytes() + x * 4, 4);
            EXPECT_EQ(PixelAt(x, y), value) << x << "," << y;
        }
}

TEST_F(BaseVideoTextureTest, BadSizesLeaveNeitherBufferNorDeviceTexture)
{
    struct Case
    {
        int npot, width, height;
        const char* message;
    };
    // Each size fails at a different step. 100000 * 100000 pixels exceed an int; INT_MAX has no
    // room for an addition; 2^30 + 1 would have to grow to 2^31, which an int cannot hold; and
    // 2^29 * 2 pixels still fit, but four bytes for each make 2^32.
    const Case cases[] = {
        {0, 0, 240, "Invalid video texture size"},
        {0, 320, -5, "Invalid video texture size"},
        {1, 100000, 100000, "integer overflow in multiplication"},
        {1, 2, INT_MAX, "integer overflow in addition"},
        {0, 2, (1 << 30) + 1, "integer overflow in addition"},
        {1, 1 << 29, 2, "integer overflow in multiplication"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        gGraphicsCaps.npot = c.npot;
        m_Device.uploads.clear();
        TestVideoTexture* texture = Create<TestVideoTexture>();
        LogCapture log;
        texture->InitVideoMemory(c.width, c.height);
        EXPECT_TRUE(log.Contains(c.message)) << log.All();
        // After a refused size the texture has no buffer, the device has received no upload, and
        // copying out returns false.
        EXPECT_EQ(nullptr, texture->GetImageBuffer());
        EXPECT_TRUE(m_Device.uploads.empty());
        Image image(4, 4, kTexFormatARGB32);
        EXPECT_FALSE(texture->ExtractImage(&image));
        DestroySingleObject(texture);
    }
}

TEST_F(BaseVideoTextureTest, UnreadableTexturesKeepNoBuffer)
{
    TestVideoTexture* texture = Create<TestVideoTexture>();
    // Has to come before InitVideoMemory, which decides by this flag whether to keep a buffer.
    texture->SetReadable(false);
    texture->InitVideoMemory(64, 32);
    EXPECT_EQ(nullptr, texture->GetImageBuffer());
    EXPECT_TRUE(m_Device.uploads.empty());
    EXPECT_EQ(1u, m_Device.GetCalls("SetTextureParams").size());
    // With no buffer the upload call sends nothing to the device, yet the texture still counts as
    // updated this frame.
    texture->UploadTextureData();
    EXPECT_TRUE(m_Device.subUploads.empty());
    EXPECT_TRUE(texture->DidUpdateThisFrame());
    // Once set up, the texture accepts a request to become readable and refuses one to become
    // unreadable.
    EXPECT_TRUE(texture->CanSetReadable(true));
    EXPECT_FALSE(texture->CanSetReadable(false));
}

TEST_F(BaseVideoTextureTest, TheModuleInterfaceUpdatesPausesAndStopsTheList)
{
    IAudio* audio = GetIAudio();
    ASSERT_NE(nullptr, audio);
    // The list is shared by the whole program, so the counts are compared with what was there
    // before.
    const int before = BaseVideoTexture::GetVideoTextureCount();
    TestVideoTexture* playing = Create<TestVideoTexture>();
    TestVideoTexture* idle = Create<TestVideoTexture>();
    TestVideoTexture* paused = Create<TestVideoTexture>();
    EXPECT_EQ(before + 3, BaseVideoTexture::GetVideoTextureCount());
    for (TestVideoTexture* texture : {playing, idle, paused})
        texture->InitVideoMemory(8, 8);
    playing->Play();
    paused->Play();

    audio->UpdateVideoTextures();
    EXPECT_EQ(1, playing->updates);
    EXPECT_EQ(0, idle->updates);
    // InitVideoMemory had marked all three as updated. The pass must clear the mark on the idle
    // texture and leave it on those it updated.
    EXPECT_TRUE(paused->DidUpdateThisFrame());
    EXPECT_FALSE(idle->DidUpdateThisFrame());

    paused->Pause();
    // Pausing does not take back the update made earlier in the frame; the mark goes with the next
    // pass, which skips the texture.
    EXPECT_TRUE(paused->DidUpdateThisFrame());
    audio->UpdateVideoTextures();
    EXPECT_EQ(2, playing->updates);
    EXPECT_EQ(1, paused->updates);
    EXPECT_FALSE(paused->DidUpdateThisFrame());

    audio->PauseVideoTextures();
    EXPECT_FALSE(playing->IsPlaying());
    audio->UpdateVideoTextures();
    EXPECT_EQ(2, playing->updates);

    playing->Play();
    // Stopping covers the whole list: the idle and paused textures are also asked once to upload
    // again, not just the one that was playing.
    audio->StopVideoTextures();
    for (TestVideoTexture* texture : {playing, idle, paused})
    {
        EXPECT_FALSE(texture->IsPlaying());
        EXPECT_EQ(1, texture->reuploads);
    }

    // Destroying a texture takes it off the list, whether or not it ever played.
    DestroySingleObject(idle);
    EXPECT_EQ(before + 2, BaseVideoTexture::GetVideoTextureCount());
}
}  // namespace
