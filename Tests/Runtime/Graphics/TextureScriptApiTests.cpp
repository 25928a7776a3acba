// The script handles of textures: sizes, RenderTexture.active and the TextureFormat enumeration.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/OutputFolder.h"
#include "Tests/Support/RenderTextureCaps.h"

namespace
{
// Read-back fills texel (x, y) of the read rectangle with (x, y, x + y, 255) in RGBA order.
class ReadbackDevice : public NullGfxDevice
{
public:
    // Calls the base first, since that call is what puts "ReadbackImage" in the log the tests
    // count, then paints a known pattern over the destination. left and bottom have no effect on
    // the bytes, so a test has to check where the read took place through the logged arguments.
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                       int destY) override
    {
        NullGfxDevice::ReadbackImage(image, left, bottom, width, height, destX, destY);
        // x and y count from the corner of the rectangle, so texel (2, 1) gets the bytes 255, 20,
        // 20, 3 wherever it was read from. Red wraps past 255 from x = 26 on (260 becomes 4), so
        // pixel values are best compared on small reads.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // ARGB32 texels.
                uint8_t* texel = image.GetImageData() + (destY + y) * image.GetRowBytes() + (destX + x) * 4;
                texel[0] = 255;
                texel[1] = uint8_t(x * 10);
                texel[2] = uint8_t(y * 20);
                texel[3] = uint8_t(x + y);
            }
        return true;
    }
};

// ImageMagick's decode of PNG bytes as 8-bit RGBA, top row first.
std::vector<uint8_t> DecodeWithImageMagick(const std::vector<uint8_t>& png)
{
    // The process id in the name keeps test processes that run at the same time from overwriting
    // one another's file.
    std::filesystem::path path = testsupport::OutputFolder();
    path /= "screenshot_" + std::to_string(getpid()) + ".png";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the converter opens the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // Raw output at depth 8 gives one byte per channel with no header, four bytes per pixel. Error
    // text is dropped, so a failed conversion shows up as too few bytes, which callers must check
    // before indexing.
    const std::string command = "convert '" + path.string() + "' -depth 8 rgba:- 2>/dev/null";
    std::vector<uint8_t> pixels;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        uint8_t buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            pixels.insert(pixels.end(), buffer, buffer + n);
        // Waits for the converter to exit, so the file is no longer in use when it is removed.
        pclose(pipe);
    }
    std::filesystem::remove(path);
    return pixels;
}

class TextureScriptApiTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        m_Caps.emplace();
    }
    void TearDown() override
    {
        // Unbinds whatever target a test left on the fixture's own device while the capabilities
        // and the base fixture are still in place.
        m_Device.SetActiveRenderTexture(nullptr);
        m_Caps.reset();
        ScriptApiFixture::TearDown();
    }

    // The size has to be set before the awake call. The result has no surfaces yet: they come with
    // Create or when the texture is first made active, and tests below rely on that.
    RenderTexture* MakeRT(int width, int height)
    {
        RenderTexture* rt = Create<RenderTexture>();
        rt->SetWidth(width);
        rt->SetHeight(height);
        rt->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return rt;
    }

    // Made after the base fixture's set-up and given back before its tear-down.
    std::optional<testsupport::ScopedRenderTextureCaps> m_Caps;
};
} // namespace

TEST_F(TextureScriptApiTest, SizesReadTheNativeTexture)
{
    RenderTexture* rt = MakeRT(96, 48);
    // The handle is typed as the base class on purpose, so the size getters are reached through
    // Texture while the wrapped object is a render texture.
    zx::Ref<api::Texture> asTexture = Handle<api::Texture>(rt);
    // The wrapper is of the real class, not a stand-in of the same name.
    ASSERT_EQ(zx::ClassOf<api::RenderTexture>(), asTexture->GetClass());
    EXPECT_EQ(zx::ClassOf<api::RenderTexture>(), EngineClass("RenderTexture"));
    EXPECT_EQ(96, asTexture->get_width());
    EXPECT_EQ(48, asTexture->get_height());
    EXPECT_EQ(96, api::Texture::Internal_GetWidth(asTexture));
    EXPECT_EQ(48, api::RenderTexture::Internal_GetHeight(Handle<api::RenderTexture>(rt)));
    // The script handle outlives the native object. Reading a size through it must then raise an
    // exception instead of returning a stale number; which exception is left open.
    DestroySingleObject(rt);
    EXPECT_NE("none", ScriptExceptionOf([&] { asTexture->get_width(); }));
}

TEST_F(TextureScriptApiTest, ActiveSelectsTheTargetAndNullTheBackBuffer)
{
    RenderTexture* rt = MakeRT(64, 64);
    zx::Ref<api::RenderTexture> handle = Handle<api::RenderTexture>(rt);
    EXPECT_TRUE(api::RenderTexture::get_active().IsNull());
    api::RenderTexture::set_active(handle);
    EXPECT_EQ(rt, RenderTexture::GetActive());
    // MakeRT left the texture without surfaces, so this shows that making it active creates them.
    EXPECT_TRUE(rt->IsCreated());
    // Compares wrapper addresses: the getter has to hand back the wrapper the script already
    // holds, not a second one for the same texture.
    EXPECT_EQ(handle.Get(), api::RenderTexture::get_active().Get());
    api::RenderTexture::set_active(nullptr);
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_FALSE(m_Device.GetSRGBWrite());
}

TEST_F(TextureScriptApiTest, TextureFormatValuesAndObsoleteAliases)
{
    ScriptingClassPtr format = EngineClass("TextureFormat");
    ASSERT_NE(nullptr, format);
    struct Case
    {
        const char* name;
        int value;
        const char* obsolete; // message of the obsolete mark, null for current members
    };
    // An obsolete alias shares its number with the current name, as PVRTC_2BPP_RGB and PVRTC_RGB2
    // do with 30. The ASTC rows sit where the RGB run ends (53) and the RGBA run starts (54) and
    // ends (59), so a shifted member would show.
    const Case cases[] = {{"Alpha8", 1, nullptr},
                          {"ARGB32", 5, nullptr},
                          {"BGRA32", 14, nullptr},
                          {"PVRTC_RGB2", 30, nullptr},
                          {"ASTC_RGB_12x12", 53, nullptr},
                          {"ASTC_RGBA_4x4", 54, nullptr},
                          {"ASTC_RGBA_12x12", 59, nullptr},
                          {"PVRTC_2BPP_RGB", 30, "Use PVRTC_RGB2"},
                          {"PVRTC_2BPP_RGBA", 31, "Use PVRTC_RGBA2"},
                          {"PVRTC_4BPP_RGB", 32, "Use PVRTC_RGB4"},
                          {"PVRTC_4BPP_RGBA", 33, "Use PVRTC_RGBA4"}};
    for (const Case& c : cases)
    {
        const zx::Field* field = format->FindField(c.name);
        ASSERT_NE(nullptr, field) << c.name;
        EXPECT_EQ(c.value, field->constantValue) << c.name;
        auto marks = zx::GetCustomAttributes(field->attributes, zx::ClassOf<api::ObsoleteAttribute>());
        // Current members must carry no mark and aliases exactly one. It is an assertion because
        // element 0 is read just below.
        ASSERT_EQ(c.obsolete ? 1 : 0, marks->GetLength()) << c.name;
        if (c.obsolete)
        {
            EXPECT_EQ(c.obsolete, zx::ToUtf8(zx::Cast<api::ObsoleteAttribute>((*marks)[0])->_message)) << c.name;
        }
    }
}

TEST_F(TextureScriptApiTest, NewTexture2DIsReadableMipMappedARGB32)
{
    zx::Ref<api::Texture2D> handle = zx::New<api::Texture2D>(4, 4);
    Texture2D* texture = static_cast<Texture2D*>(Scripting::GetCachedPtrFromScriptingWrapper(handle.Get()));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(kTexFormatARGB32, texture->GetTextureFormat());
    EXPECT_TRUE(texture->HasMipMap());
    EXPECT_EQ(1, texture->GetStoredColorSpace());
    EXPECT_TRUE(texture->IsReadable());
    EXPECT_EQ(4, handle->get_width());

    // The script constructor's linear flag picks the stored colour space: linear 0, sRGB 1.
    for (const bool linear : {true, false})
    {
        zx::Ref<api::Texture2D> made = zx::New<api::Texture2D>();
        // The wrapper was made without arguments, and this call gives it its native texture, which
        // is why the cached pointer is fetched afterwards.
        api::Texture2D::Internal_Create(made, 4, 4, api::TextureFormat::ARGB32, false, linear, 0);
        Texture2D* created = static_cast<Texture2D*>(Scripting::GetCachedPtrFromScriptingWrapper(made.Get()));
        ASSERT_NE(nullptr, created) << linear;
        EXPECT_EQ(linear ? 0 : 1, created->GetStoredColorSpace()) << linear;
        EXPECT_FALSE(created->HasMipMap()) << linear;
    }

    const std::string invalid = "VeltoEngine.VeltoException: Failed to create texture because of invalid parameters.";
    EXPECT_EQ(invalid, ScriptExceptionOf([] { zx::New<api::Texture2D>(-1, 4); }));
}

TEST_F(TextureScriptApiTest, UnreadableTextureAndForbiddenScreenReadsRaise)
{
    zx::Ref<api::Texture2D> handle = zx::New<api::Texture2D>(8, 8);
    Texture2D* texture = static_cast<Texture2D*>(Scripting::GetCachedPtrFromScriptingWrapper(handle.Get()));
    texture->SetName("Caret");
    // This flag is static and so outlives the test, which is why it is set back right after the
    // check. The texture is still readable here, so the refusal can come from the flag alone.
    Texture2D::s_ScreenReadAllowed = false;
    EXPECT_EQ("System.Security.SecurityException: Reading from the screen is not allowed when you have used a "
              "downloaded texture without proper crossdomain.xml authorization",
              ScriptExceptionOf([&] { handle->ReadPixels(api::Rect(0, 0, 8, 8), 0, 0); }));
    Texture2D::s_ScreenReadAllowed = true;
    // With screen reads allowed again, the readable state is what makes the next three calls fail.
    // The message quotes the name set above.
    texture->SetIsReadable(false);
    const std::string notReadable = "VeltoEngine.VeltoException: Texture 'Caret' is not readable, the texture memory "
                                    "can not be accessed from scripts. You can make the texture readable in the "
                                    "Texture Import Settings.";
    EXPECT_EQ(notReadable, ScriptExceptionOf([&] { handle->SetPixel(0, 0, api::Color{1, 0, 0, 1}); }));
    EXPECT_EQ(notReadable, ScriptExceptionOf([&] { handle->Apply(); }));
    EXPECT_EQ(notReadable, ScriptExceptionOf([&] { handle->EncodeToPNG(); }));
}

// The share-screenshot path: read the active render texture back and encode it.
TEST_F(TextureScriptApiTest, ScreenshotFromActiveRenderTextureEncodesTopRowFirst)
{
    ReadbackDevice device;
    // The texture is created, read and released on this local device, so m_Device must be put back
    // before the local one goes out of scope.
    SetGfxDevice(&device);
    RenderTexture* rt = MakeRT(200, 100);
    api::RenderTexture::set_active(Handle<api::RenderTexture>(rt));
    zx::Ref<api::Texture2D> shot = zx::New<api::Texture2D>(4, 3, api::TextureFormat::ARGB32, false);
    // Clears what the set-up logged, so the count below covers the read alone.
    device.ClearCallLog();
    // Position and size are truncated separately: 10.7 becomes 10 and 4.9 becomes 4. Truncating
    // the right edge instead (15.6 to 15) would give a width of 5, and rounding would start at 11.
    shot->ReadPixels(api::Rect(10.7f, 5.2f, 4.9f, 3.1f), 0, 0);
    ASSERT_EQ(1, device.CountCalls("ReadbackImage"));
    EXPECT_EQ("ReadbackImage 10 5 4 3 0 0", device.GetCalls("ReadbackImage")[0]);
    zx::Ref<zx::Array<uint8_t>> png = shot->EncodeToPNG();
    ASSERT_FALSE(png.IsNull());
    const std::vector<uint8_t> bytes(png->begin(), png->end());
    const std::vector<uint8_t> pixels = DecodeWithImageMagick(bytes);
    // Also catches a converter that failed or is not installed, since the decode is then empty and
    // the indexing below would run off its end.
    ASSERT_EQ(size_t(4 * 3 * 4), pixels.size());
    // File row 0 is the texture's top row (y = 2).
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 4; ++x)
        {
            const int y = 2 - row;
            // For row 1 and x = 2 the offset is (4 + 2) * 4 = 24 and y is 1, so the expected pixel
            // is 20, 20, 3, 255.
            const uint8_t* p = &pixels[size_t((row * 4 + x) * 4)];
            EXPECT_EQ(x * 10, p[0]) << x << "," << y;
            EXPECT_EQ(y * 20, p[1]) << x << "," << y;
            EXPECT_EQ(x + y, p[2]) << x << "," << y;
            EXPECT_EQ(255, p[3]);
        }
    // Fractional rectangles truncate: (10.7, 5.2, 100.9, 50.1) reads 100 x 50 texels from (10, 5).
    zx::Ref<api::Texture2D> wide = zx::New<api::Texture2D>(128, 64, api::TextureFormat::ARGB32, false);
    device.ClearCallLog();
    // The rectangle fits both the 200 x 100 target and the 128 x 64 texture, so the logged size
    // comes from truncation and not from clipping.
    wide->ReadPixels(api::Rect(10.7f, 5.2f, 100.9f, 50.1f), 0, 0);
    ASSERT_EQ(1, device.CountCalls("ReadbackImage"));
    EXPECT_EQ("ReadbackImage 10 5 100 50 0 0", device.GetCalls("ReadbackImage")[0]);
    api::RenderTexture::set_active(nullptr);
    // Released after it stops being active and before the device is swapped, so its surfaces go
    // back to the device that made them.
    rt->Release();
    SetGfxDevice(&m_Device);
}

// A script's read into a texture with mip maps averages its smaller levels from what it read.
TEST_F(TextureScriptApiTest, ReadPixelsIntoATextureWithMipMapsRebuildsItsLevels)
{
    ReadbackDevice device;
    SetGfxDevice(&device);
    RenderTexture* rt = MakeRT(8, 8);
    api::RenderTexture::set_active(Handle<api::RenderTexture>(rt));
    zx::Ref<api::Texture2D> handle = zx::New<api::Texture2D>(4, 2, api::TextureFormat::ARGB32, true);
    Texture2D* texture = static_cast<Texture2D*>(Scripting::GetCachedPtrFromScriptingWrapper(handle.Get()));
    // No Apply follows, so the smaller level checked below has to be rebuilt by the read itself.
    handle->ReadPixels(api::Rect(0, 0, 4, 2), 0, 0);
    // Level 1's first texel: the mean of the 2 x 2 read at the corner, ARGB.
    const uint8_t* level1 = texture->GetRawImageData() + CalculateMipMapOffset(4, 2, kTexFormatARGB32, 1);
    // The four texels have red 0, 10, 0, 10 (mean 5), green 0, 0, 20, 20 (mean 10) and blue 0, 1,
    // 1, 2 (mean 1), with alpha 255 throughout.
    EXPECT_EQ((std::vector<uint8_t>{255, 5, 10, 1}), std::vector<uint8_t>(level1, level1 + 4));
    api::RenderTexture::set_active(nullptr);
    rt->Release();
    SetGfxDevice(&m_Device);
}

TEST_F(TextureScriptApiTest, SetPixelsOfAMipLevelWritesThatWholeLevel)
{
    zx::Ref<api::Texture2D> handle = zx::New<api::Texture2D>(16, 8);
    Texture2D* texture = static_cast<Texture2D*>(Scripting::GetCachedPtrFromScriptingWrapper(handle.Get()));
    // Level 2 of a 16 x 8 texture is 4 x 2, as each level halves both sides, so eight colours
    // cover it exactly.
    zx::Ref<zx::Array<api::Color>> colors = zx::Array<api::Color>::New(4 * 2);
    for (api::Color& c : *colors)
        c = api::Color{1.0f, 0.0f, 0.0f, 1.0f};
    handle->SetPixels(colors, 2);
    for (int level = 0; level < 4; ++level)
    {
        ImageReference image;
        ASSERT_TRUE(texture->GetWriteImageReference(&image, 0, level));
        // Other levels are just checked to be reachable; their contents are not compared here.
        if (level != 2)
            continue;
        ASSERT_EQ(4, image.GetWidth());
        ASSERT_EQ(2, image.GetHeight());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
            {
                // Rows are stepped by the image's own row size instead of an assumed width * 4.
                const uint8_t* texel = image.GetImageData() + y * image.GetRowBytes() + x * 4;
                EXPECT_EQ(255, texel[0]);  // alpha
                EXPECT_EQ(255, texel[1]);  // red
                EXPECT_EQ(0, texel[2]);
            }
    }
    // Level 1 is untouched by the write to level 2.
    ImageReference level1;
    ASSERT_TRUE(texture->GetWriteImageReference(&level1, 0, 1));
    // Byte 1 is red, so a write that landed at the start of level 1 by mistake would leave 255
    // here.
    EXPECT_NE(255, level1.GetImageData()[1]);
}

// Apply keeps the smaller levels as they were written unless asked to rebuild them from the largest.
TEST_F(TextureScriptApiTest, ApplyRebuildsTheMipLevelsOnlyWhenAsked)
{
    zx::Ref<api::Texture2D> handle = zx::New<api::Texture2D>(4, 4);
    Texture2D* texture = static_cast<Texture2D*>(Scripting::GetCachedPtrFromScriptingWrapper(handle.Get()));
    // Sixteen colours fill the 4 x 4 level 0 and four fill the 2 x 2 level 1. Blue above and red
    // below makes a kept level differ from a rebuilt one in its red byte.
    zx::Ref<zx::Array<api::Color>> level0 = zx::Array<api::Color>::New(16), level1 = zx::Array<api::Color>::New(4);
    for (api::Color& c : *level0)
        c = api::Color{0.0f, 0.0f, 1.0f, 1.0f};
    for (api::Color& c : *level1)
        c = api::Color{1.0f, 0.0f, 0.0f, 1.0f};
    handle->SetPixels(level0, 0);
    handle->SetPixels(level1, 1);
    // Fetches the image again on each call, so it sees the level as the latest Apply left it.
    const auto level1Red = [&] {
        ImageReference image;
        EXPECT_TRUE(texture->GetWriteImageReference(&image, 0, 1));
        return image.GetImageData()[1];
    };
    // This has to come before the rebuilding call, which overwrites the red level that is checked
    // here.
    handle->Apply(false, false);
    EXPECT_EQ(255, level1Red()) << "the written level is kept";
    handle->Apply(true, false);
    EXPECT_EQ(0, level1Red()) << "rebuilt from the blue level 0";
}

TEST_F(TextureScriptApiTest, CreateMakesTheSurfacesAheadOfTheFirstUse)
{
    RenderTexture* rt = MakeRT(40, 30);
    zx::Ref<api::RenderTexture> handle = Handle<api::RenderTexture>(rt);
    // The starting state matters: it shows that the surfaces seen afterwards come from Create and
    // not from MakeRT.
    EXPECT_FALSE(handle->IsCreated());
    EXPECT_TRUE(handle->Create());
    EXPECT_TRUE(rt->IsCreated());
    EXPECT_TRUE(handle->IsCreated());
    // Not made active by it.
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
}
