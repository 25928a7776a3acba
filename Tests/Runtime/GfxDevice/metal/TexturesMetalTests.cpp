// Metal textures: format tables, uploads read back byte for byte, the CPU decoding fall-back, re-uploads,
// sampler sharing and binding; the fixed-function texture-stage record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/TextureBinding.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/TextureCombinersMetal.h"
#include "Runtime/GfxDevice/metal/MetalFormats.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/Graphics/TextureConverter.h"
#include "Runtime/Interfaces/ITextureConverter.h"
#include "Tests/Runtime/GfxDevice/metal/MetalTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class TexturesMetalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TextureIdMap::Initialize();
        // The converter is a process-wide setting, so the previous one is kept and put back in
        // TearDown. One test sets it to null midway and relies on that.
        m_PreviousConverter = GetITextureConverter();
        RegisterGraphicsTextureConverter();
    }
    void TearDown() override
    {
        // Covers every id handed out, including those whose upload was refused or whose record a
        // test already removed, so deleting an id without a record has to be harmless.
        for (TextureID id : m_Ids)
            TexturesMetal::DeleteTexture(id);
        m_Textures.ClearTextureResources();
        SetITextureConverter(m_PreviousConverter);
    }

    // Ids count up from 0x7000, which keeps them distinct within a test. It also leaves 0x6FFF,
    // just below the range, free to serve as an unknown id.
    TextureID NewId()
    {
        const TextureID id(intptr_t(0x7000 + m_Ids.size()));
        m_Ids.push_back(id);
        return id;
    }

    // Sizes the buffer from the texture's own pixel format and level size, not from what was
    // uploaded. An upload that was expanded therefore comes back in its expanded form, such as
    // four bytes per pixel for three-byte input. The texture must not be null.
    static std::vector<uint8_t> Read(MTLTexture* t, size_t level = 0, size_t slice = 0)
    {
        const size_t w = t->FakeLevelWidth(level), h = t->FakeLevelHeight(level);
        std::vector<uint8_t> out(MTLImageBytes(t->pixelFormat(), w, h));
        t->getBytes(out.data(), MTLRowBytes(t->pixelFormat(), w), out.size(), MTLRegionMake2D(0, 0, w, h), level,
                    slice);
        return out;
    }

    // Passes the true byte count along with the pointer, so a test can provoke the length check
    // just by giving a shorter vector. The format is the engine's number, not a Metal one.
    void Upload(TextureID id, const std::vector<uint8_t>& data, int w, int h, int format, int mips = 1,
                TextureColorSpace space = kTexColorSpaceLinear)
    {
        TexturesMetal::UploadTexture2D(id, kTexDim2D, data.data(), data.size(), w, h, format, mips, 0,
                                       kTexUsageNone, space);
    }

    ScopedMetalDevice m_Device;
    TexturesMetal m_Textures;
    std::vector<TextureID> m_Ids;
    ITextureConverter* m_PreviousConverter = nullptr;
};

// Each row pairs an engine format and an sRGB request with the Metal format and the format the
// data must be converted to before upload. Formats 10 and 34 show the decoding fall-back: they map
// to RGBA8 with upload format 4. Formats 48 and 38 have no mapping and keep their own number.
TEST(MetalFormats, TablesForTexturesRenderTexturesAndDepth)
{
    struct Case
    {
        int format;
        bool srgb;
        MTLPixelFormat pixel;
        int upload;
    } cases[] = {
        {1, true, MTLPixelFormatA8Unorm, 1},          {2, false, MTLPixelFormatABGR4Unorm, 13},
        {3, false, MTLPixelFormatRGBA8Unorm, 4},      {4, true, MTLPixelFormatRGBA8Unorm_sRGB, 4},
        {5, false, MTLPixelFormatRGBA8Unorm, 4},      {7, true, MTLPixelFormatB5G6R5Unorm, 7},
        {14, true, MTLPixelFormatBGRA8Unorm_sRGB, 14}, {17, false, MTLPixelFormatRGBA16Float, 17},
        {32, true, MTLPixelFormatPVRTC_RGB_4BPP_sRGB, 32}, {47, false, MTLPixelFormatEAC_RGBA8, 47},
        {10, false, MTLPixelFormatRGBA8Unorm, 4},     {34, true, MTLPixelFormatRGBA8Unorm_sRGB, 4},
        {48, false, MTLPixelFormatInvalid, 48},       {38, false, MTLPixelFormatInvalid, 38},
    };
    for (const Case& c : cases)
    {
        // Starts at a value that no row expects, so a lookup that left the output unset would
        // fail.
        int upload = -1;
        EXPECT_EQ(metal::PixelFormat(c.format, c.srgb, upload), c.pixel) << c.format;
        EXPECT_EQ(upload, c.upload) << c.format;
    }
    EXPECT_EQ(metal::RenderTexturePixelFormat(0, true), MTLPixelFormatBGRA8Unorm_sRGB);
    // An sRGB request is ignored where the format has no such form: the half-float target stays
    // the same, while format 0 above switches to its sRGB variant.
    EXPECT_EQ(metal::RenderTexturePixelFormat(2, true), MTLPixelFormatRGBA16Float);
    EXPECT_EQ(metal::RenderTexturePixelFormat(3, false), MTLPixelFormatInvalid);
    EXPECT_EQ(metal::RenderTexturePixelFormat(16, true), MTLPixelFormatR8Unorm_sRGB);
    EXPECT_EQ(metal::DepthPixelFormat(1), MTLPixelFormatDepth32Float);
    EXPECT_EQ(metal::DepthPixelFormat(0), MTLPixelFormatInvalid);
    EXPECT_EQ(metal::StencilPixelFormat(2), MTLPixelFormatStencil8);
    EXPECT_EQ(metal::StencilPixelFormat(1), MTLPixelFormatInvalid);
    // The way back drops the sRGB distinction. It is not an exact inverse of the table above:
    // format 7 leads to B5G6R5, which comes back as 14.
    EXPECT_EQ(metal::VeltoTextureFormat(MTLPixelFormatRGBA8Unorm_sRGB), 4);
    EXPECT_EQ(metal::VeltoTextureFormat(MTLPixelFormatB5G6R5Unorm), 14);
}

TEST_F(TexturesMetalTest, UploadsConvertToTheUploadFormatByteForByte)
{
    // RGB24 expands to RGBA with opaque alpha.
    const TextureID rgb = NewId();
    // Six bytes make two pixels of three bytes; the texture holds eight, with 255 added after each
    // triple.
    Upload(rgb, {1, 2, 3, 4, 5, 6}, 2, 1, 3);
    MTLTexture* t = TexturesMetal::GetNativeTexture(rgb);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pixelFormat(), MTLPixelFormatRGBA8Unorm);
    EXPECT_EQ(Read(t), std::vector<uint8_t>({1, 2, 3, 255, 4, 5, 6, 255}));

    // ARGB4444 (A in the top nibble) is swizzled to RGBA4444 (A in the bottom nibble).
    const TextureID argb = NewId();
    // The word is stored low byte first, so 0x34, 0x12 is 0x1234. Moving alpha from the top to the
    // bottom rotates the word left by four bits, giving 0x2341, stored as 0x41, 0x23.
    Upload(argb, {0x34, 0x12}, 1, 1, 2); // word 0x1234: A 1, R 2, G 3, B 4
    t = TexturesMetal::GetNativeTexture(argb);
    EXPECT_EQ(t->pixelFormat(), MTLPixelFormatABGR4Unorm);
    EXPECT_EQ(Read(t), std::vector<uint8_t>({0x41, 0x23})); // word 0x2341

    // sRGB picks the sRGB form where one exists.
    const TextureID srgb = NewId();
    Upload(srgb, {9, 8, 7, 6}, 1, 1, 4, 1, kTexColorSpaceSRGB);
    EXPECT_EQ(TexturesMetal::GetNativeTexture(srgb)->pixelFormat(), MTLPixelFormatRGBA8Unorm_sRGB);
    const TextureID alpha = NewId();
    // The alpha-only format keeps its plain form even though sRGB is requested, and the byte
    // passes through unchanged.
    Upload(alpha, {200}, 1, 1, 1, 1, kTexColorSpaceSRGB);
    EXPECT_EQ(TexturesMetal::GetNativeTexture(alpha)->pixelFormat(), MTLPixelFormatA8Unorm);
    EXPECT_EQ(Read(TexturesMetal::GetNativeTexture(alpha)), std::vector<uint8_t>({200}));
}

TEST_F(TexturesMetalTest, MipChainsHalveAndCubeMapsDropLevelsBelowTheFormatMinimum)
{
    const TextureID id = NewId();
    // One byte per pixel: 15 for 5 x 3, 2 for 2 x 1 and 1 for 1 x 1. Each side halves rounding
    // down but never below 1. Since every byte holds its own index, level 1 must read 15, 16 and
    // level 2 must read 17.
    std::vector<uint8_t> chain(5 * 3 + 2 * 1 + 1);
    for (size_t i = 0; i < chain.size(); ++i)
        chain[i] = uint8_t(i);
    Upload(id, chain, 5, 3, 1, 3);
    MTLTexture* t = TexturesMetal::GetNativeTexture(id);
    ASSERT_EQ(t->mipmapLevelCount(), 3u);
    EXPECT_EQ(Read(t, 1), std::vector<uint8_t>({15, 16}));
    EXPECT_EQ(Read(t, 2), std::vector<uint8_t>({17}));
    EXPECT_EQ(t->FakeLevelWidth(1), 2u);
    EXPECT_EQ(t->FakeLevelHeight(1), 1u);

    // PVRTC 4 bpp cube of 256 with 9 levels keeps 256 … 16: five levels.
    const TextureID cube = NewId();
    // At four bits per pixel a level takes side * side / 2 bytes: 32768 + 8192 + 2048 + 512 + 128
    // = 43648 per face.
    int faceBytes = 0;
    for (int side = 256; side >= 16; side /= 2)
        faceBytes += side * side / 2;
    std::vector<uint8_t> faces(size_t(faceBytes) * 6, 0x5A);
    // Nine levels are requested, but the data holds the five that are kept. The length check must
    // therefore count the levels after the small ones are dropped, or this upload would be
    // refused.
    TexturesMetal::UploadTextureCube(cube, faces.data(), faces.size(), faceBytes, 256, 32, 9, 0, kTexColorSpaceLinear);
    MTLTexture* c = TexturesMetal::GetNativeTexture(cube);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->textureType(), MTLTextureTypeCube);
    EXPECT_EQ(c->mipmapLevelCount(), 5u);
    // Looks at the smallest kept level of the last face, the end of the data, so a wrong face
    // stride or level offset would be likely to show here.
    EXPECT_EQ(c->FakeImage(4, 5)[0], 0x5A);
}

TEST_F(TexturesMetalTest, CompressedFormatsWithoutMetalFormatsDecodeOnTheCPUOrStayEmpty)
{
    // One DXT1 block: colour 0 pure red (0xF800), colour 1 black, every index 0.
    const std::vector<uint8_t> dxt1 = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
    const TextureID id = NewId();
    LogCapture log;
    Upload(id, dxt1, 4, 4, 10);
    EXPECT_EQ(log.CountContaining("DXT textures are not supported"), 1u);
    MTLTexture* t = TexturesMetal::GetNativeTexture(id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pixelFormat(), MTLPixelFormatRGBA8Unorm);
    const std::vector<uint8_t> pixels = Read(t);
    for (size_t i = 0; i < 16; ++i)
        ASSERT_EQ(std::vector<uint8_t>(pixels.begin() + 4 * i, pixels.begin() + 4 * i + 4),
                  std::vector<uint8_t>({255, 0, 0, 255}));

    // ATC goes through the same fall-back; ASTC has no decoder and stays without a texture.
    const TextureID atc = NewId();
    Upload(atc, std::vector<uint8_t>(8, 0), 4, 4, 35);
    EXPECT_NE(TexturesMetal::GetNativeTexture(atc), nullptr);
    EXPECT_EQ(log.CountContaining("ATC textures"), 1u);
    const TextureID astc = NewId();
    Upload(astc, std::vector<uint8_t>(16, 0), 4, 4, 48);
    EXPECT_EQ(TexturesMetal::GetNativeTexture(astc), nullptr);
    // A record exists although it has no texture, so finding a record does not mean there is
    // something to bind; the texture itself has to be checked as well.
    EXPECT_NE(TexturesMetal::GetRecord(astc), nullptr);
    EXPECT_EQ(log.CountContaining("ASTC"), 1u);
}

TEST_F(TexturesMetalTest, ReuploadsKeepAMatchingTextureAndReplaceOneOfAnotherShape)
{
    const TextureID id = NewId();
    Upload(id, std::vector<uint8_t>(16, 1), 2, 2, 4);
    MTLTexture* first = TexturesMetal::GetNativeTexture(id);
    Upload(id, std::vector<uint8_t>(16, 2), 2, 2, 4);
    // Same size and format: the texture object is reused and its contents are overwritten, so
    // pointers already held elsewhere stay valid.
    EXPECT_EQ(TexturesMetal::GetNativeTexture(id), first);
    EXPECT_EQ(Read(first), std::vector<uint8_t>(16, 2));

    Upload(id, std::vector<uint8_t>(64, 3), 4, 4, 4);
    MTLTexture* bigger = TexturesMetal::GetNativeTexture(id);
    ASSERT_NE(bigger, nullptr);
    // Checked by width and contents instead of by address, because a new object could be placed
    // where a freed one was. From here on the first pointer must not be used.
    EXPECT_EQ(bigger->width(), 4u);
    EXPECT_EQ(Read(bigger), std::vector<uint8_t>(64, 3));
    // The size stays 4 x 4 and the format alone changes, which is enough to need another texture.
    Upload(id, std::vector<uint8_t>(16, 4), 4, 4, 1);
    EXPECT_EQ(TexturesMetal::GetNativeTexture(id)->pixelFormat(), MTLPixelFormatA8Unorm);

    // A sub-rectangle writes into the current texture; an unknown id is ignored.
    const uint8_t patch[2] = {9, 9};
    // Writes a 2 x 1 patch at x = 1, y = 1 of level 0. In a row of four one-byte pixels that
    // starts at index 1 * 4 + 1 = 5.
    TexturesMetal::UploadTextureSubData2D(id, patch, 2, 0, 1, 1, 2, 1, 1, kTexColorSpaceLinear);
    EXPECT_EQ(Read(TexturesMetal::GetNativeTexture(id))[5], 9);
    TexturesMetal::UploadTextureSubData2D(TextureID(0x6FFF), patch, 2, 0, 0, 0, 2, 1, 1, kTexColorSpaceLinear);
}

TEST_F(TexturesMetalTest, DataShorterThanItsLevelsIsRefused)
{
    LogCapture log;
    const TextureID id = NewId();
    // The three levels need 15 + 2 + 1 = 18 bytes and 17 are given. The whole upload is refused,
    // not just the missing level, and no record is created.
    Upload(id, std::vector<uint8_t>(5 * 3 + 2, 0), 5, 3, 1, 3); // the 1 x 1 level is missing
    EXPECT_EQ(TexturesMetal::GetRecord(id), nullptr);
    // A 4 x 4 face at four bytes per pixel takes 64 bytes, so five faces are one short of a cube.
    // The temporary vector lives until the call returns, which is long enough for its pointer.
    TexturesMetal::UploadTextureCube(id, std::vector<uint8_t>(64 * 5).data(), 64 * 5, 64, 4, 4, 1, 0,
                                     kTexColorSpaceLinear);
    // A 2 x 2 x 2 volume with one byte per pixel needs 8 bytes and gets 7.
    TexturesMetal::UploadTexture3D(id, std::vector<uint8_t>(7).data(), 7, 2, 2, 2, 1, 1, 0);
    EXPECT_EQ(log.CountContaining("shorter than its levels"), 3u);
    EXPECT_EQ(TexturesMetal::GetRecord(id), nullptr);

    // Without the converter no size can be checked: nothing is uploaded.
    SetITextureConverter(nullptr);
    // Four bytes are exactly enough for this texture, so the missing converter is the one reason
    // for the refusal.
    Upload(id, std::vector<uint8_t>(4), 2, 2, 1);
    EXPECT_TRUE(log.Contains("no texture converter is registered"));
    EXPECT_EQ(TexturesMetal::GetRecord(id), nullptr);
}

TEST_F(TexturesMetalTest, SamplersAreSharedLabelledAndClampTheirAnisotropy)
{
    const TextureID a = NewId(), b = NewId();
    Upload(a, std::vector<uint8_t>(4), 1, 1, 4);
    Upload(b, std::vector<uint8_t>(4), 1, 1, 4);
    TexturesMetal::SetTextureParams(a, kTexDim2D, kTexFilterTrilinear, kTexWrapClamp, 0, true, kTexColorSpaceLinear);
    TexturesMetal::SetTextureParams(b, kTexDim2D, kTexFilterTrilinear, kTexWrapClamp, 0, true, kTexColorSpaceLinear);
    // The record holds the sampler settings, not a sampler object; GetSampler turns them into one.
    // Equal settings give the same object, so two textures share it.
    MTLSamplerState* sa = m_Textures.GetSampler(TexturesMetal::GetRecord(a)->sampler);
    MTLSamplerState* sb = m_Textures.GetSampler(TexturesMetal::GetRecord(b)->sampler);
    ASSERT_NE(sa, nullptr);
    EXPECT_EQ(sa, sb);
    // The label is built from the numeric filter and wrap settings, here 2 for trilinear and 1 for
    // clamp.
    EXPECT_EQ(sa->label(), "Sampler_flt2_wrap1");
    EXPECT_EQ(sa->FakeDescriptor().mipFilter, MTLSamplerMipFilterLinear);
    EXPECT_EQ(sa->FakeDescriptor().sAddressMode, MTLSamplerAddressModeClampToEdge);
    EXPECT_EQ(sa->FakeDescriptor().maxAnisotropy, 1u); // 0 keeps the default

    // Changing the settings of one texture must select another sampler instead of altering the
    // shared one. The requested anisotropy of 32 is limited to 16.
    TexturesMetal::SetTextureParams(b, kTexDim2D, kTexFilterNearest, kTexWrapRepeat, 32, false, kTexColorSpaceLinear);
    MTLSamplerState* sc = m_Textures.GetSampler(TexturesMetal::GetRecord(b)->sampler);
    EXPECT_NE(sc, sa);
    EXPECT_EQ(sc->FakeDescriptor().maxAnisotropy, 16u);
    EXPECT_EQ(sc->FakeDescriptor().minFilter, MTLSamplerMinMagFilterNearest);
    EXPECT_EQ(sc->FakeDescriptor().mipFilter, MTLSamplerMipFilterNearest);
    // Three lookups with two distinct settings leave two samplers.
    EXPECT_EQ(m_Textures.GetSamplerCount(), 2u);
}

TEST_F(TexturesMetalTest, BindingSetsTextureAndSamplerOnTheStage)
{
    const TextureID id = NewId();
    Upload(id, std::vector<uint8_t>(4), 1, 1, 4);
    NSRef<MTLCommandQueue> queue = NSRef<MTLCommandQueue>::Adopt(m_Device->newCommandQueue());
    NSRef<MTLCommandBuffer> cb = NSRef<MTLCommandBuffer>::Adopt(queue->commandBuffer());
    NSRef<MTLRenderPassDescriptor> pass = NSRef<MTLRenderPassDescriptor>::Adopt(new MTLRenderPassDescriptor());
    MTLRenderCommandEncoder* enc = cb->renderCommandEncoderWithDescriptor(pass.get());
    // The global takes its own reference, so the one from creation can be released and the encoder
    // stays alive for the calls below.
    metal::SetRetained(metal::g_CurrentEncoder, enc);
    enc->release();

    // Texture and sampler indices differ in both calls, so swapping them would be noticed.
    EXPECT_TRUE(m_Textures.SetTexture(kShaderFragment, 3, 5, id, 0.5f));
    EXPECT_TRUE(m_Textures.SetTexture(kShaderVertex, 1, 2, id, 0.0f));
    // An unknown id returns false and sends nothing to the encoder: the list below still has a
    // single fragment texture call.
    EXPECT_FALSE(m_Textures.SetTexture(kShaderFragment, 0, 0, TextureID(0x6FFF), 0.0f));
    const auto textures = enc->FakeCallsNamed("setFragmentTexture:atIndex:");
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0]->Object(0), TexturesMetal::GetNativeTexture(id));
    EXPECT_EQ(textures[0]->Int(1), 3);
    EXPECT_EQ(enc->FakeCallsNamed("setFragmentSamplerState:atIndex:")[0]->Int(1), 5);
    EXPECT_EQ(enc->FakeCallsNamed("setVertexTexture:atIndex:")[0]->Int(1), 1);
    EXPECT_EQ(enc->FakeCallsNamed("setVertexSamplerState:atIndex:")[0]->Int(1), 2);
    // Metal requires encoding to be ended before an encoder is released.
    enc->endEncoding();

    // The placeholder: bilinear, clamped, anisotropy 1, no mip maps.
    const TextureID camera = NewId();
    // Registers the shared placeholder under this id, so the record points to the same texture as
    // DummyTexture2D instead of a copy.
    Metal_RegisterDummyTexture2D(camera.m_ID);
    const TexturesMetal::TextureRecord* record = TexturesMetal::GetRecord(camera);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->texture, TexturesMetal::DummyTexture2D());
    EXPECT_EQ(record->texture->pixelFormat(), MTLPixelFormatBGRA8Unorm);
    EXPECT_EQ(record->sampler.filter, 1);
    EXPECT_EQ(record->sampler.wrap, 1);
    EXPECT_EQ(record->sampler.anisotropy, 1);
    EXPECT_EQ(record->sampler.flags, 0);
    TexturesMetal::RemoveCreatedTexture(camera);
    EXPECT_EQ(TexturesMetal::GetRecord(camera), nullptr);
}
} // namespace

namespace
{
TEST(TextureCombinersMetal, TexGenComesFromEachUnitsTexturePropertyOnlyWithASheet)
{
    Tintforge::PropertySheet sheet;
    Tintforge::TextureBinding bindings[3];
    const char* names[3] = {"_CombTexA", "_CombTexB", "_CombTexC"};
    for (int i = 0; i < 3; ++i)
        bindings[i].texturePropertyName = Tintforge::FastPropertyName(names[i]);
    // The first and third units get a texture property and the second gets none, so its texgen
    // must stay 0.
    sheet.SetTexture(bindings[0].texturePropertyName, TextureID(1), kTexDim2D).texGen = kTexGenSphereMap;
    sheet.SetTexture(bindings[2].texturePropertyName, TextureID(2), kTexDimCUBE).texGen = kTexGenCubeReflect;

    TextureCombinersMetal* withSheet = TextureCombinersMetal::Create(3, bindings, &sheet);
    EXPECT_EQ(withSheet->count, 3);
    // The bindings are kept by pointer and not copied, so the array has to outlive the combiner
    // object.
    EXPECT_EQ(withSheet->bindings, bindings);
    // Each unit takes four bits: sphere map, 1, in unit 0 and cube reflection, 4, in unit 2 give 1
    // + (4 << 8) = 0x401.
    EXPECT_EQ(withSheet->texGens, 0x401u);
    EXPECT_EQ(withSheet->GetTexGen(2), kTexGenCubeReflect);
    TextureCombinersMetal* without = TextureCombinersMetal::Create(3, bindings, nullptr);
    EXPECT_EQ(without->texGens, 0u);
    VELTO_DELETE(withSheet, kMemGfxDevice);
    VELTO_DELETE(without, kMemGfxDevice);
}

TEST(TextureUnitFFStateMetal, InvalidateAndTheInputsEachTexGenReads)
{
    TextureUnitFFStateMetal unit;
    // Fills the object with a value that none of the checks below expect, so a checked field that
    // Invalidate skipped would show up.
    std::memset(static_cast<void*>(&unit), 0x33, sizeof(unit));
    unit.Invalidate();
    EXPECT_TRUE(unit.m_Matrix.IsIdentity());
    EXPECT_EQ(unit.m_EnvColor[2], -1.0f);
    EXPECT_EQ(unit.m_ColorCombiner, 0xFFFFFFFFu);
    EXPECT_EQ(unit.m_TexGen, 255);
    EXPECT_EQ(unit.m_IdentityMatrix, 1);
    EXPECT_EQ(unit.m_Dimension, 0);
    const int expected[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {0, 1}}; // position, normal per mode
    for (int mode = 0; mode < 6; ++mode)
    {
        // The same unit goes through all modes, so each call must clear the flag left by the one
        // before: going from mode 1 to mode 2 switches normal off and position on.
        unit.SetTexGen(mode);
        EXPECT_EQ(unit.m_TexGen, mode);
        EXPECT_EQ(unit.m_TexGenNeedsPosition, expected[mode][0]) << mode;
        EXPECT_EQ(unit.m_TexGenNeedsNormal, expected[mode][1]) << mode;
    }
}
} // namespace
