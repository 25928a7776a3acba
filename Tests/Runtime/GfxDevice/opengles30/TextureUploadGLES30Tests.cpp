// OpenGL ES 3.0 uploads seen through sampling: ETC2 and EAC blocks, sRGB data decoded to linear, and
// the layers of a 3D texture read back.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstdlib>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/TextureConverter.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Interfaces/ITextureConverter.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TextureBinding.h"
#include "Tests/Runtime/GfxDevice/opengles20/GLES20TestFixture.h"
#include "Tests/Runtime/GfxDevice/opengles30/GLES30TestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Uploads tiny textures through the device and checks the texels the GPU then holds. The 2D cases
// are drawn by SampleCentre, which sets the state the draw depends on, and judged by Near; the 3D
// case attaches each layer to a framebuffer with direct GL calls and reads it there. The fixture
// installs the graphics module's converter for the length of a test and puts the earlier one back
// afterwards, so the converter is global state that the tests must not leave changed.
class GLES30UploadTest : public GLES30Test
{
protected:
    void SetUp() override
    {
        GLES30Test::SetUp();
        if (m_Context == nullptr)
            return;
        CreateDevice();
        // Level sizes and conversions come from the graphics module's converter.
        m_PreviousConverter = GetITextureConverter();
        RegisterGraphicsTextureConverter();
    }

    // Without a context SetUp returns before it saves a converter, and restoring would then
    // install the null default; the check on m_Context keeps the two in step.
    void TearDown() override
    {
        if (m_Context != nullptr)
            SetITextureConverter(m_PreviousConverter);
        GLES30Test::TearDown();
    }

    ITextureConverter* m_PreviousConverter = nullptr;

    // The texture drawn over the viewport with the replace combiner; the centre pixel comes back.
    std::vector<int> SampleCentre(TextureID id)
    {
        m_Device->SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, kTexColorSpaceLinear);
        m_Device->SetViewport(0, 0, kSize, kSize);
        // With all three matrices at identity the quad's corners are clip-space positions, so (-1,
        // -1) to (1, 1) covers the whole viewport.
        m_Device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
        m_Device->SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        m_Device->SetProjectionMatrix(Matrix4x4f::identity);
        m_Device->DisableScissor();
        m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendState()), 0.0f);
        GfxRasterState raster;
        // Culling off makes the winding of the quad irrelevant, and the depth state below passes
        // whatever the depth buffer holds, so the quad cannot be rejected.
        raster.cullMode = kCullOff;
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
        GfxDepthState depth;
        depth.depthWrite = false;
        depth.depthFunc = kFuncAlways;
        m_Device->SetDepthState(m_Device->CreateDepthState(depth));
        Tintforge::PropertySheet sheet;
        Tintforge::TextureBinding binding;
        binding.texturePropertyName = Tintforge::FastPropertyName("_MainTex");
        binding.colorCombiner = binding.alphaCombiner = 1u << 16 | 1u << 24;
        sheet.SetTexture(binding.texturePropertyName, id, kTexDim2D);
        TextureCombinersHandle combiners = m_Device->CreateTextureCombiners(1, &binding, &sheet, true, false);
        m_Device->SetTextureCombiners(combiners, &sheet);
        m_Device->ImmediateBegin(kPrimitiveQuads);
        m_Device->ImmediateColor(1, 1, 1, 1);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
        {
            // Maps a corner from [-1, 1] to [0, 1]: -1 gives 0 and 1 gives 1, so the texture spans
            // the viewport exactly once.
            m_Device->ImmediateTexCoordAll((c[0] + 1) / 2, (c[1] + 1) / 2, 0);
            m_Device->ImmediateVertex(c[0], c[1], 0);
        }
        m_Device->ImmediateEnd();
        m_Device->DeleteTextureCombiners(combiners);
        const std::vector<uint8_t> pixels = ReadPixels();
        // Four bytes a pixel, row by row. For a side of 8 the centre would be pixel 4 x 8 + 4 =
        // 36, at byte 144. Alpha is not returned.
        const uint8_t* p = &pixels[(size_t(kSize / 2) * kSize + kSize / 2) * 4];
        return {p[0], p[1], p[2]};
    }

    // Allows a difference of 1 in each of the three channels, which absorbs rounding in decoding
    // and in the framebuffer; both vectors must hold at least three values.
    static ::testing::AssertionResult Near(const std::vector<int>& actual, const std::vector<int>& expected)
    {
        for (size_t i = 0; i < 3; ++i)
            if (std::abs(actual[i] - expected[i]) > 1)
                return ::testing::AssertionFailure()
                       << "got " << actual[0] << " " << actual[1] << " " << actual[2];
        return ::testing::AssertionSuccess();
    }
};

TEST_F(GLES30UploadTest, EtcAndEacBlocksAndSRGBDataSampleToTheirColours)
{
    // One 4x4 block each, every texel with the block's first modifier.
    // ETC2 RGB, individual mode: base (15, 8, 0) x 17, modifier +2.
    const std::vector<uint8_t> etc2 = {0xFF, 0x88, 0x00, 0x00, 0, 0, 0, 0};
    // EAC R11: base 128, multiplier 0 (an eighth), table 0, index 0: (128 x 8 + 4 - 3) / 2047.
    const std::vector<uint8_t> eac = {128, 0x00, 0, 0, 0, 0, 0, 0};
    // sRGB 128 is linear 0.2158.
    const std::vector<uint8_t> srgb(4 * 4 * 4, 128);
    // The data is held by reference, so the vectors above must outlive the case table.
    struct Case
    {
        const char* name;
        const std::vector<uint8_t>& data;
        int format;
        TextureColorSpace space;
        std::vector<int> expected;
    };
    // ETC2: 15 x 17 + 2 clamps to 255, 8 x 17 + 2 is 138, 0 + 2 is 2. EAC: 1025 / 2047 of 255 is
    // about 128, and the channels the format lacks sample as 0. sRGB: 0.2158 x 255 is about 55,
    // where data taken as linear would come back as 128.
    const Case cases[] = {
        {"ETC2", etc2, kTexFormatETC2_RGB, kTexColorSpaceLinear, {255, 138, 2}},
        {"EAC", eac, kTexFormatEAC_R, kTexColorSpaceLinear, {128, 0, 0}},
        {"sRGB", srgb, kTexFormatRGBA32, kTexColorSpaceSRGB, {55, 55, 55}},
    };
    for (const Case& c : cases)
    {
        const TextureID id = m_Device->CreateTextureID();
        m_Device->UploadTexture2D(id, kTexDim2D, c.data.data(), int(c.data.size()), 4, 4, unsigned(c.format), 1, 0, 0,
                                  kTexUsageNone, c.space);
        EXPECT_TRUE(Near(SampleCentre(id), c.expected)) << c.name;
        m_Device->DeleteTexture(id);
    }
    EXPECT_EQ("", Errors());
}

// Each slice has one flat colour, so a wrong slice order, texel size or channel order changes what
// is read back from a layer.
TEST_F(GLES30UploadTest, ThreeDTextureLayersHoldTheirSlices)
{
    // 2 x 2 x 2: slice 0 red, slice 1 green, in a format the context takes as it is and in the two it
    // takes only converted (alpha first, and blue-green-red).
    struct Case
    {
        TextureFormat format;
        int red, green, alpha, bytes; // byte offsets of a texel's channels (-1: none), texel size
    };
    const Case cases[] = {{kTexFormatRGBA32, 0, 1, 3, 4}, {kTexFormatARGB32, 1, 2, 0, 4}, {kTexFormatBGR24, 2, 1, -1, 3}};
    gles::GLFunctions& gl = *gles::gGL;
    for (const Case& c : cases)
    {
        std::vector<uint8_t> data;
        for (int z = 0; z < 2; ++z)
            for (int i = 0; i < 4; ++i)
            {
                // Blue is never written and stays 0, which the read-back below expects in each
                // format.
                uint8_t texel[4] = {};
                texel[c.red] = z == 0 ? 255 : 0;
                texel[c.green] = z == 1 ? 255 : 0;
                // BGR24 has no alpha; its offset of -1 must not be used as an index.
                if (c.alpha >= 0)
                    texel[c.alpha] = 255;
                // Appends just the bytes the format has, so the eight texels come to 32 bytes for
                // the four-byte formats and 24 for BGR24.
                data.insert(data.end(), texel, texel + c.bytes);
            }
        const TextureID id = m_Device->CreateTextureID();
        LogCapture quiet; // the conversion warning
        m_Device->UploadTexture3D(id, data.data(), int(data.size()), 2, 2, 2, c.format, 1, 0);
        // The framebuffer calls need the GL name behind the device's texture id; 0 would mean that
        // no texture was made.
        const GLuint name = GLuint(TextureIdMap::QueryNativeTexture(id));
        ASSERT_NE(0u, name);
        GLuint framebuffer = 0;
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        for (int layer = 0; layer < 2; ++layer)
        {
            // A 3D texture is attached one layer at a time, here from mip level 0. Completeness is
            // asserted before reading, because glReadPixels from an incomplete framebuffer yields
            // an error and no pixels.
            gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, name, 0, layer);
            ASSERT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), gl.glCheckFramebufferStatus(GL_FRAMEBUFFER)) << c.format;
            uint8_t texel[4] = {};
            // Reads the far texel of the 2 x 2 layer as RGBA, whatever order the upload had, so a
            // swapped red and blue or a shifted row would show.
            gl.glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel);
            EXPECT_EQ(layer == 0 ? 255 : 0, texel[0]) << c.format << " layer " << layer;
            EXPECT_EQ(layer == 1 ? 255 : 0, texel[1]) << c.format << " layer " << layer;
            EXPECT_EQ(0, texel[2]) << c.format << " layer " << layer;
        }
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glDeleteFramebuffers(1, &framebuffer);
        m_Device->DeleteTexture(id);
    }
    // A format code without a row size uploads nothing and says so.
    const std::vector<uint8_t> bytes(64, 7);
    const TextureID unknown = m_Device->CreateTextureID();
    {
        LogCapture log;
        m_Device->UploadTexture3D(unknown, bytes.data(), int(bytes.size()), 2, 2, 2, 200, 1, 0);
        EXPECT_TRUE(log.Contains("the data ends inside a 3D level")) << log.All();
    }
    m_Device->DeleteTexture(unknown);
    EXPECT_EQ("", Errors());
}
} // namespace
