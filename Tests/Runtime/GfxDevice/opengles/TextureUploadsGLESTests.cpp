// Texture uploads of both OpenGL ES generations against a scripted driver: which GL call each format and
// support takes, with which formats and bytes, which levels go up from which part of the data, and the
// errors for data too short, wrong dimensions and formats GL cannot take.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <string>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/TextureFormatsGLES.h"
#include "Runtime/Graphics/TextureConverter.h"
#include "Runtime/Interfaces/ITextureConverter.h"
#include "Tests/Support/LogCapture.h"

namespace uploadsdrivertest
{
// One recorded driver call, pushed by the upload stubs below and read back by the tests. The stubs
// share this one shape, so a field their GL function has no argument for holds a filler: depth 1
// for 2D calls, size 0 for uncompressed ones, format and type 0 for a compressed image.
struct Call
{
    std::string name;
    GLenum target;
    GLint level, internal;
    GLsizei width, height, depth;
    GLenum format, type;
    GLsizei size; // compressed calls
    // Copied while the call runs, because the pointer may lead to a conversion buffer that is gone
    // once the upload returns. Empty when the pointer was null.
    std::vector<uint8_t> bytes;
};
// Shared by the stubs and the tests. SetUp empties it, and a test clears it again before an upload
// whose calls it wants to count from zero.
std::vector<Call> g_Calls;
std::vector<std::pair<GLenum, GLint>> g_Parameters;
// Not reset between tests, so GL names keep counting up from 1 and 0 stays GL's "no texture".
GLuint g_NextTexture = 0;

// Bytes per texel of an uncompressed upload, which tells the stubs how much to copy. The packed
// types must be tested first: RGB565 comes with format GL_RGB, which would otherwise count as 3
// bytes instead of 2.
size_t PixelBytes(GLenum format, GLenum type)
{
    if (type == GL_UNSIGNED_SHORT_5_6_5 || type == GL_UNSIGNED_SHORT_4_4_4_4)
        return 2;
    if (format == GL_ALPHA || format == GL_LUMINANCE)
        return 1;
    if (format == GL_LUMINANCE_ALPHA)
        return 2;
    // The comparison binds tighter than the conditional: 3 for the two RGB formats, 4 for whatever
    // is left, such as GL_RGBA.
    return format == GL_RGB || format == GL_SRGB_EXT ? 3 : 4;
}
// Reads the full n bytes, so the pointer must cover the size that the call announces. A null
// pointer gives an empty vector rather than a read.
std::vector<uint8_t> Copy(const void* p, size_t n)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return p != nullptr ? std::vector<uint8_t>(b, b + n) : std::vector<uint8_t>();
}
// Writes a single name whatever count is asked for, which suits uploads that create one texture at
// a time.
void GL_APIENTRY GenTextures(GLsizei, GLuint* out) { *out = ++g_NextTexture; }
void GL_APIENTRY PixelStorei(GLenum, GLint) {}
void GL_APIENTRY ActiveTexture(GLenum) {}
// Appends instead of overwriting, so the list keeps the order of the settings and MaxLevel can
// pick the newest.
void GL_APIENTRY TexParameteri(GLenum, GLenum name, GLint value) { g_Parameters.emplace_back(name, value); }
void GL_APIENTRY TexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint, GLenum format,
                            GLenum type, const void* pixels)
{
    // The cast comes first so that the whole product is computed in size_t. Rows are taken as
    // tightly packed: a 2x2 RGB level copies 12 bytes, with no padding to an alignment.
    g_Calls.push_back({"glTexImage2D", target, level, internal, w, h, 1, format, type, 0,
                       Copy(pixels, size_t(w) * h * PixelBytes(format, type))});
}
void GL_APIENTRY TexImage3D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLsizei d, GLint,
                            GLenum format, GLenum type, const void* pixels)
{
    g_Calls.push_back({"glTexImage3D", target, level, internal, w, h, d, format, type, 0,
                       Copy(pixels, size_t(w) * h * d * PixelBytes(format, type))});
}
void GL_APIENTRY CompressedTexImage2D(GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h, GLint,
                                      GLsizei size, const void* data)
{
    // The byte count is the one the caller passed, not one derived from the dimensions, so tests
    // can check it through size.
    g_Calls.push_back({"glCompressedTexImage2D", target, level, GLint(internal), w, h, 1, 0, 0, size, Copy(data, size_t(size))});
}
// The offsets are left unnamed and are not recorded. A sub-image call has no internal format,
// hence the 0.
void GL_APIENTRY TexSubImage2D(GLenum target, GLint level, GLint, GLint, GLsizei w, GLsizei h, GLenum format,
                               GLenum type, const void* pixels)
{
    g_Calls.push_back({"glTexSubImage2D", target, level, 0, w, h, 1, format, type, 0,
                       Copy(pixels, size_t(w) * h * PixelBytes(format, type))});
}
void GL_APIENTRY CompressedTexSubImage2D(GLenum target, GLint level, GLint, GLint, GLsizei w, GLsizei h, GLenum format,
                                         GLsizei size, const void* data)
{
    // The format is stored both as internal and as format, so a test can compare sub-region
    // formats through one field for compressed and uncompressed calls alike.
    g_Calls.push_back({"glCompressedTexSubImage2D", target, level, GLint(format), w, h, 1, format, 0, size,
                       Copy(data, size_t(size))});
}

// One DXT1 block in its punch-through mode (first colour not above the second), every texel index 3:
// transparent black.
const std::vector<uint8_t> kTransparentDxt1 = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Replaces the global GL table, device, texture converter and caps with the test's own for the
// length of one test. The uploads reach the driver through gles::gGL, so pointing that at m_GL
// routes their calls into the stubs above, and no GL context is needed.
class GLESUploadsScriptedDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Calls.clear();
        g_Parameters.clear();
        // The four saves come before the replacements below; taken later, they would hold the
        // test's own objects and TearDown would restore those.
        m_SavedCaps = gGraphicsCaps;
        m_SavedGL = gles::gGL;
        m_PreviousDevice = GetUncheckedRealGfxDevice();
        m_PreviousConverter = GetITextureConverter();
        RegisterGraphicsTextureConverter();
        SetRealGfxDevice(&m_Device);
        m_GL.glGenTextures = &GenTextures;
        m_GL.glPixelStorei = &PixelStorei;
        m_GL.glActiveTexture = &ActiveTexture;
        m_GL.glTexParameteri = &TexParameteri;
        m_GL.glTexImage2D = &TexImage2D;
        m_GL.glTexImage3D = &TexImage3D;
        m_GL.glCompressedTexImage2D = &CompressedTexImage2D;
        m_GL.glTexSubImage2D = &TexSubImage2D;
        m_GL.glCompressedTexSubImage2D = &CompressedTexSubImage2D;
        gles::gGL = &m_GL;
        // Far above the largest texture used here, 8 texels wide, so the size limit plays no part
        // in the results. The other caps stay as found until a test sets the ones it depends on.
        gGraphicsCaps.maxTextureSize = 4096;
    }

    void TearDown() override
    {
        // NewTexture starts at the same ids in each test. A mapping left behind would make a later
        // test's fresh id look like a texture that already has a GL name, which the OpenGL ES 2
        // sub-region test relies on not being so.
        for (TextureID id : m_Textures)
        {
            TextureIdMap::RemoveTexture(id);
            register_external_gfx_deallocation(reinterpret_cast<void*>(id.m_ID), __FILE__, __LINE__);
        }
        SetRealGfxDevice(m_PreviousDevice);
        SetITextureConverter(m_PreviousConverter);
        // m_GL and m_Device are members of the fixture, so the globals must stop pointing at them
        // before it is destroyed.
        gles::gGL = m_SavedGL;
        gGraphicsCaps = m_SavedCaps;
    }

    // Hands out consecutive ids, the third being the base plus 2, and remembers them for TearDown.
    // It creates nothing in GL: the id has no GL name until an upload gives it one.
    TextureID NewTexture()
    {
        const TextureID id(intptr_t(0x7E570000 + m_Textures.size()));
        m_Textures.push_back(id);
        return id;
    }
    // Shortens the common OpenGL ES 3 call: a 2D texture with one level, nothing skipped and
    // colour space 0 unless told otherwise. Each call uploads into a new texture.
    void Upload3(const std::vector<uint8_t>& data, int w, int h, unsigned format, int mips = 1, int skip = 0,
                 int colorSpace = 0)
    {
        UploadTexture2DGLES3(NewTexture(), kTexDim2D, data.data(), data.size(), w, h, format, mips, 0, skip,
                             TextureColorSpace(colorSpace));
    }
    GLint MaxLevel(GLenum name) const
    {
        // Walks backwards so that the latest setting wins, since earlier uploads of the same test
        // leave theirs in the list.
        for (auto it = g_Parameters.rbegin(); it != g_Parameters.rend(); ++it)
            if (it->first == name)
                return it->second;
        // No level limit expected here is negative, so a parameter that was not set at all cannot
        // pass for one.
        return -100;
    }

    NullGfxDevice m_Device;
    gles::GLFunctions m_GL;
    gles::GLFunctions* m_SavedGL = nullptr;
    GfxDevice* m_PreviousDevice = nullptr;
    ITextureConverter* m_PreviousConverter = nullptr;
    GraphicsCaps m_SavedCaps;
    std::vector<TextureID> m_Textures;
};

TEST_F(GLESUploadsScriptedDriver, OpenGLES3FormatsGoUpAsIsConvertedCompressedOrDecoded)
{
    struct Case
    {
        unsigned format;
        bool supported;
        // In the table 0 gives the linear internal formats, while 1 and 2 give the sRGB ones where
        // the format has one. RGB565 has none and keeps GL_RGB565 even with 1.
        int colorSpace;
        std::vector<uint8_t> data;
        const char* call;
        GLint internal;
        GLenum glFormat, type;
        std::vector<uint8_t> bytes;
        // Null means that the upload must log nothing at all, not merely no warning.
        const char* warning;
    };
    // Converted rows show the reordering in their bytes: ARGB 10, 20, 30, 40 goes up as RGBA 20,
    // 30, 40, 10, and BGR 1, 2, 3 as RGB 3, 2, 1. The transparent DXT1 texel decodes to alpha 255,
    // because the format counts as opaque.
    const Case cases[] = {
        {4, true, 0, {1, 2, 3, 4}, "glTexImage2D", GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {1, 2, 3, 4}, nullptr},
        {4, true, 1, {1, 2, 3, 4}, "glTexImage2D", GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, {1, 2, 3, 4}, nullptr},
        {3, true, 1, {1, 2, 3}, "glTexImage2D", GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE, {1, 2, 3}, nullptr},
        {7, true, 1, {1, 2}, "glTexImage2D", GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {1, 2}, nullptr},
        {1, true, 0, {9}, "glTexImage2D", GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, {9}, nullptr},
        {5, true, 0, {10, 20, 30, 40}, "glTexImage2D", GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {20, 30, 40, 10},
         "WARNING: no native support for texture format 5, converting to 4!"},
        {8, true, 0, {1, 2, 3}, "glTexImage2D", GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, {3, 2, 1},
         "WARNING: no native support for texture format 8, converting to 3!"},
        {10, true, 0, kTransparentDxt1, "glCompressedTexImage2D", GLint(GL_COMPRESSED_RGB_S3TC_DXT1_EXT), 0, 0,
         kTransparentDxt1, nullptr},
        {10, true, 1, kTransparentDxt1, "glCompressedTexImage2D", 0x8C4C, 0, 0, kTransparentDxt1, nullptr},
        {10, false, 0, kTransparentDxt1, "glTexImage2D", GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {0, 0, 0, 255},
         "WARNING: DXT compressed texture format not supported, decompressing!"},
        {10, false, 2, kTransparentDxt1, "glTexImage2D", GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, {0, 0, 0, 255},
         "WARNING: DXT compressed texture format not supported, decompressing!"},
    };
    for (const Case& c : cases)
    {
        // Set anew for each case, since format 10 appears both as supported and as not.
        gGraphicsCaps.supportsTextureFormat[c.format] = c.supported;
        g_Calls.clear();
        LogCapture log;
        Upload3(c.data, 1, 1, c.format, 1, 0, c.colorSpace);
        // Must be an ASSERT: the next line reads the first element.
        ASSERT_EQ(1u, g_Calls.size()) << c.format;
        const Call& call = g_Calls[0];
        EXPECT_EQ(c.call, call.name) << c.format;
        EXPECT_EQ(GLenum(GL_TEXTURE_2D), call.target) << c.format;
        EXPECT_EQ(c.internal, call.internal) << c.format;
        EXPECT_EQ(c.glFormat, call.format) << c.format;
        EXPECT_EQ(c.type, call.type) << c.format;
        // Compares a prefix. The min keeps the range inside the recorded bytes, so a call that
        // sent too few fails the comparison instead of reading past their end.
        const std::vector<uint8_t> first(call.bytes.begin(), call.bytes.begin() + std::min(call.bytes.size(), c.bytes.size()));
        EXPECT_EQ(c.bytes, first) << c.format;
        EXPECT_EQ(c.warning != nullptr ? 1u : 0u, c.warning != nullptr ? log.CountContaining(c.warning) : log.Count())
            << c.format << ": " << log.All();
        EXPECT_EQ(0, MaxLevel(GL_TEXTURE_MAX_LEVEL)) << c.format;
    }
}

TEST_F(GLESUploadsScriptedDriver, OpenGLES3LevelsComeFromTheirOwnBytesAfterTheSkippedOnes)
{
    gGraphicsCaps.supportsTextureFormat[4] = true;
    // 4x4, 2x2 and 1x1 RGBA32: each level's bytes are its number.
    std::vector<uint8_t> data(16 * 4, 0);
    // The levels take 64, 16 and 4 bytes, 84 in all, so level 1 starts at offset 64 and level 2 at
    // 80.
    data.insert(data.end(), 4 * 4, 1);
    data.insert(data.end(), 4, 2);
    struct Case
    {
        int mips, skip;
        size_t size;
        std::vector<int> widths; // of the levels that go up, GL level 0 first
        // The number of levels kept minus one, also when the data runs out: 83 bytes send two
        // levels but still expect 2. The 10-byte case expects 0 right after one that left 1, so
        // the limit is set even if nothing goes up.
        GLint maxLevel;
        bool error;
    };
    // With one level skipped and 67 bytes, 3 remain after offset 64 where level 1 needs 16: an
    // error and no call. With two skipped, 10 bytes end before offset 80 and nothing is reported,
    // while exactly 80 reach it and leave the last level empty, which is an error.
    const Case cases[] = {
        {3, 0, data.size(), {4, 2, 1}, 2, false},
        {3, 1, data.size(), {2, 1}, 1, false},
        {3, 2, data.size(), {1}, 0, false},
        {3, 5, data.size(), {1}, 0, false},            // skips at most all but the last
        {3, -1, data.size(), {4, 2, 1}, 2, false},     // a negative skip is none
        {3, 0, data.size() - 1, {4, 2}, 2, true},      // the last level not covered
        {3, 1, 16 * 4 + 3, {}, 1, true},               // the first level kept not covered
        {3, 2, 10, {}, 0, false},                       // the skipped levels past the data: nothing
        {3, 2, 16 * 4 + 4 * 4, {}, 0, true},            // the data ends right after the skipped levels
    };
    for (const Case& c : cases)
    {
        g_Calls.clear();
        LogCapture log;
        UploadTexture2DGLES3(NewTexture(), kTexDim2D, data.data(), c.size, 4, 4, 4, c.mips, 0, c.skip, TextureColorSpace(0));
        ASSERT_EQ(c.widths.size(), g_Calls.size()) << c.skip << " " << c.size;
        for (size_t i = 0; i < g_Calls.size(); ++i)
        {
            // GL levels are numbered from 0 after the skip, so the first level kept becomes the
            // texture's base.
            EXPECT_EQ(GLint(i), g_Calls[i].level) << c.skip;
            EXPECT_EQ(c.widths[i], g_Calls[i].width) << c.skip;
            // The width identifies the source level, and with it the byte value that its data was
            // filled with.
            const uint8_t levelByte = c.widths[i] == 4 ? 0 : c.widths[i] == 2 ? 1 : 2;
            EXPECT_EQ(levelByte, g_Calls[i].bytes[0]) << c.skip << " level " << i;
        }
        EXPECT_EQ(c.maxLevel, MaxLevel(GL_TEXTURE_MAX_LEVEL)) << c.skip << " " << c.size;
        EXPECT_EQ(c.error ? 1u : 0u, log.CountContaining("the data ends inside a mip level")) << c.skip << " " << c.size;
    }
}

TEST_F(GLESUploadsScriptedDriver, OpenGLES3SubRegionsTakeTheSameRoutes)
{
    struct Case
    {
        unsigned format;
        bool supported;
        std::vector<uint8_t> data;
        int width, height;
        const char* call;
        GLenum glFormat;
        std::vector<uint8_t> bytes;
    };
    // Used by the short-data loop below: a 4x4 RGBA32 region needs exactly these 64 bytes.
    const std::vector<uint8_t> rgba(4 * 4 * 4, 7);
    const Case cases[] = {
        {4, true, {1, 2, 3, 4}, 1, 1, "glTexSubImage2D", GL_RGBA, {1, 2, 3, 4}},
        {5, true, {10, 20, 30, 40}, 1, 1, "glTexSubImage2D", GL_RGBA, {20, 30, 40, 10}},
        {10, true, kTransparentDxt1, 4, 4, "glCompressedTexSubImage2D", GL_COMPRESSED_RGB_S3TC_DXT1_EXT, kTransparentDxt1},
        {10, false, kTransparentDxt1, 4, 4, "glTexSubImage2D", GL_RGBA, {0, 0, 0, 255}},
    };
    for (const Case& c : cases)
    {
        gGraphicsCaps.supportsTextureFormat[c.format] = c.supported;
        g_Calls.clear();
        // Level 1 rather than 0, so that a level that is not passed on shows. The textures are new
        // and had no full upload first; this path still issues the call, unlike the OpenGL ES 2
        // one.
        UploadTextureSubData2DGLES3(NewTexture(), c.data.data(), c.data.size(), 1, 0, 0, c.width, c.height, c.format,
                                    TextureColorSpace(0));
        ASSERT_EQ(1u, g_Calls.size()) << c.format;
        EXPECT_EQ(c.call, g_Calls[0].name) << c.format;
        EXPECT_EQ(1, g_Calls[0].level) << c.format;
        EXPECT_EQ(c.glFormat, g_Calls[0].format) << c.format;
        const std::vector<uint8_t> first(g_Calls[0].bytes.begin(),
                                         g_Calls[0].bytes.begin() + std::min(g_Calls[0].bytes.size(), c.bytes.size()));
        EXPECT_EQ(c.bytes, first) << c.format;
    }
    // Data shorter than the region, or none: one error, no call.
    for (size_t size : {size_t(4 * 4 * 4 - 1), size_t(0)})
    {
        g_Calls.clear();
        LogCapture log;
        UploadTextureSubData2DGLES3(NewTexture(), size != 0 ? rgba.data() : nullptr, size, 0, 0, 0, 4, 4, 4,
                                    TextureColorSpace(0));
        EXPECT_TRUE(g_Calls.empty()) << size;
        EXPECT_EQ(1u, log.CountContaining("the data ends inside the region")) << size;
    }
}

TEST_F(GLESUploadsScriptedDriver, OpenGLES3CubeFacesAndVolumes)
{
    gGraphicsCaps.supportsTextureFormat[4] = true;
    // Six 1x1 RGBA32 faces. Each byte holds its own offset, so face f must begin with f * 4.
    std::vector<uint8_t> faces(6 * 4);
    for (size_t i = 0; i < faces.size(); ++i)
        faces[i] = uint8_t(i);
    UploadTextureCubeGLES3(NewTexture(), faces.data(), faces.size(), 4, 1, 4, 1, 0, TextureColorSpace(0));
    ASSERT_EQ(6u, g_Calls.size());
    for (size_t f = 0; f < 6; ++f)
    {
        // GL numbers the six face targets consecutively from positive X, in the order the faces
        // lie in the data.
        EXPECT_EQ(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), g_Calls[f].target);
        EXPECT_EQ(uint8_t(f * 4), g_Calls[f].bytes[0]);
    }
    EXPECT_EQ(0, MaxLevel(GL_TEXTURE_MAX_LEVEL));
    g_Calls.clear();
    LogCapture log;
    // 16 bytes cover four faces. The fifth finds none left, which ends the upload with a single
    // error rather than one for each face remaining.
    UploadTextureCubeGLES3(NewTexture(), faces.data(), 16, 4, 1, 4, 1, 0, TextureColorSpace(0));
    EXPECT_EQ(4u, g_Calls.size());
    EXPECT_EQ(1u, log.CountContaining("the data ends inside a cube face"));

    // A 2x2x2 ARGB32 volume and its 1x1x1 level: converted slice by slice, each level from its own bytes.
    std::vector<uint8_t> volume;
    // Eight texels for the 2x2x2 level and a ninth for the 1x1x1 one. The first byte of each is
    // its index, which becomes alpha after conversion.
    for (int texel = 0; texel < 9; ++texel)
        volume.insert(volume.end(), {uint8_t(texel), 1, 2, 3});
    g_Calls.clear();
    log.Clear();
    UploadTexture3DGLES3(NewTexture(), volume.data(), volume.size(), 2, 2, 2, 5, 2, 0);
    ASSERT_EQ(2u, g_Calls.size());
    EXPECT_EQ("glTexImage3D", g_Calls[0].name);
    EXPECT_EQ(GLint(GL_RGBA8), g_Calls[0].internal);
    EXPECT_EQ(2, g_Calls[0].depth);
    EXPECT_EQ(1, g_Calls[1].depth);
    EXPECT_EQ(1, g_Calls[1].level);
    // ARGB (t, 1, 2, 3) goes up as RGBA (1, 2, 3, t); the second slice starts at texel 4.
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 0}), std::vector<uint8_t>(g_Calls[0].bytes.begin(), g_Calls[0].bytes.begin() + 4));
    // A slice is four texels, 16 bytes, so this is the alpha of texel 4.
    EXPECT_EQ(4, g_Calls[0].bytes[16 + 3]);
    EXPECT_EQ(8, g_Calls[1].bytes[3]);
    EXPECT_EQ(1, MaxLevel(GL_TEXTURE_MAX_LEVEL));
    EXPECT_EQ(1u, log.CountContaining("converting to 4"));
    // As it is, each level from its own bytes too; short data ends the levels with one error; compressed
    // volumes are refused.
    g_Calls.clear();
    UploadTexture3DGLES3(NewTexture(), volume.data(), volume.size(), 2, 2, 2, 4, 2, 0);
    ASSERT_EQ(2u, g_Calls.size());
    EXPECT_EQ(std::vector<uint8_t>(volume.begin(), volume.begin() + 32), g_Calls[0].bytes);
    EXPECT_EQ(std::vector<uint8_t>(volume.begin() + 32, volume.end()), g_Calls[1].bytes);
    g_Calls.clear();
    log.Clear();
    // 35 bytes cover the 32 of the first level and leave 3 of the 4 that the second needs.
    UploadTexture3DGLES3(NewTexture(), volume.data(), volume.size() - 1, 2, 2, 2, 4, 2, 0);
    EXPECT_EQ(1u, g_Calls.size());
    EXPECT_EQ(1u, log.CountContaining("the data ends inside a 3D level"));
    g_Calls.clear();
    UploadTexture3DGLES3(NewTexture(), kTransparentDxt1.data(), kTransparentDxt1.size(), 4, 4, 1, 10, 1, 0);
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_EQ(1u, log.CountContaining("Compressed 3D textures are not supported!"));
}

TEST_F(GLESUploadsScriptedDriver, OpenGLES2UploadsRefuseWhatGLCannotTake)
{
    // One capture spans the whole test, so each expected message must appear once over all the
    // uploads up to its check.
    LogCapture log;
    const std::vector<uint8_t> rgba(16, 1);
    UploadTexture2DGLES2(NewTexture(), kTexDim3D, rgba.data(), rgba.size(), 2, 2, 4, 1, 0, 0, TextureColorSpace(0));
    EXPECT_TRUE(g_Calls.empty());
    // A 3D dimension is refused by the 2D upload before any GL call.
    EXPECT_EQ(1u, log.CountContaining("Incorrect texture dimension! (dimension = 3)"));
    // PVRTC has no sRGB format: the upload stops with an error.
    gGraphicsCaps.supportsTextureFormat[32] = true;
    std::vector<uint8_t> pvrtc(64, 0);
    // The format is marked as supported, so it is the colour space alone that stops this upload;
    // the same data goes up below with colour space 0.
    UploadTexture2DGLES2(NewTexture(), kTexDim2D, pvrtc.data(), pvrtc.size(), 8, 8, 32, 2, 0, 0, TextureColorSpace(1));
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_EQ(1u, log.CountContaining("Format not supported: 32!"));
    // Natively: the compressed call with the level's size; the level limit where the GPU has one.
    gGraphicsCaps.hasMipMaxLevel = true;
    UploadTexture2DGLES2(NewTexture(), kTexDim2D, pvrtc.data(), pvrtc.size(), 8, 8, 32, 2, 0, 0, TextureColorSpace(0));
    ASSERT_EQ(2u, g_Calls.size());
    EXPECT_EQ("glCompressedTexImage2D", g_Calls[0].name);
    // 8x8 at 4 bits a texel is 32 bytes, half of the 64 supplied; the rest is there for the second
    // level.
    EXPECT_EQ(32, g_Calls[0].size);
    EXPECT_EQ(1, g_Calls[1].level);
    EXPECT_EQ(1, MaxLevel(GL_TEXTURE_MAX_LEVEL_APPLE));
    // DXT1 decoded on the CPU goes up as its opaque variant.
    g_Calls.clear();
    gGraphicsCaps.supportsTextureFormat[10] = false;
    UploadTexture2DGLES2(NewTexture(), kTexDim2D, kTransparentDxt1.data(), kTransparentDxt1.size(), 2, 2, 10, 1, 0, 0,
                         TextureColorSpace(0));
    ASSERT_EQ(1u, g_Calls.size());
    // OpenGL ES 2 wants the internal format to equal the format, so this is the unsized GL_RGBA
    // where OpenGL ES 3 gets GL_RGBA8.
    EXPECT_EQ(GLint(GL_RGBA), g_Calls[0].internal);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 255, 0, 0, 0, 255}), std::vector<uint8_t>(g_Calls[0].bytes.begin(), g_Calls[0].bytes.begin() + 8));
}

TEST_F(GLESUploadsScriptedDriver, OpenGLES2SubRegionsOfExistingTexturesOnly)
{
    const std::vector<uint8_t> argb = {10, 20, 30, 40};
    // One id for the whole test: the first update fails for want of a GL name, and the full upload
    // below gives it the name that the later updates need.
    const TextureID id = NewTexture();
    // A texture GL has no name for yet takes no update.
    UploadTextureSubData2DGLES2(id, argb.data(), argb.size(), 0, 0, 0, 1, 1, 5, TextureColorSpace(0));
    EXPECT_TRUE(g_Calls.empty());
    UploadTexture2DGLES2(id, kTexDim2D, argb.data(), argb.size(), 1, 1, 5, 1, 0, 0, TextureColorSpace(0));
    g_Calls.clear();
    UploadTextureSubData2DGLES2(id, argb.data(), argb.size(), 0, 0, 0, 1, 1, 5, TextureColorSpace(0));
    ASSERT_EQ(1u, g_Calls.size());
    EXPECT_EQ("glTexSubImage2D", g_Calls[0].name);
    EXPECT_EQ(GLenum(GL_RGBA), g_Calls[0].format);
    EXPECT_EQ((std::vector<uint8_t>{20, 30, 40, 10}), g_Calls[0].bytes);
    // Short data: one error, no call.
    g_Calls.clear();
    LogCapture log;
    UploadTextureSubData2DGLES2(id, argb.data(), 3, 0, 0, 0, 1, 1, 5, TextureColorSpace(0));
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_EQ(1u, log.CountContaining("the data ends inside the region"));
}
TEST_F(GLESUploadsScriptedDriver, OpenGLES2DecodedSubRegionsCoverWholeBlocks)
{
    gGraphicsCaps.supportsTextureFormat[10] = false;
    const TextureID id = NewTexture();
    // An 8x4 DXT1 level is two blocks of 8 bytes.
    const std::vector<uint8_t> level(8 * 2, 0);
    UploadTexture2DGLES2(id, kTexDim2D, level.data(), level.size(), 8, 4, 10, 1, 0, 0, TextureColorSpace(0));
    // Enough for the largest region tried, so a refusal comes from the region's shape and not from
    // short data.
    const std::vector<uint8_t> blocks(16, 0xFF);
    struct Case
    {
        int x, y, width, height;
        bool updates;
    };
    // Each refused case breaks the 4-texel grid in one value: x, y, width or height in turn. The
    // accepted ones are the right-hand block and the whole level.
    const Case cases[] = {{4, 0, 4, 4, true}, {0, 0, 8, 4, true}, {2, 0, 4, 4, false},
                          {0, 2, 4, 4, false}, {0, 0, 2, 4, false}, {0, 0, 4, 2, false}};
    for (const Case& c : cases)
    {
        g_Calls.clear();
        LogCapture log;
        UploadTextureSubData2DGLES2(id, blocks.data(), blocks.size(), 0, c.x, c.y, c.width, c.height, 10,
                                    TextureColorSpace(0));
        EXPECT_EQ(c.updates ? 1u : 0u, g_Calls.size()) << c.x << "," << c.y << " " << c.width << "x" << c.height;
        // A refusal logs once and makes no call; an accepted update logs no such message.
        EXPECT_EQ(c.updates ? 0u : 1u, log.CountContaining("must cover whole 4x4 blocks")) << c.x << "," << c.y;
        if (c.updates)
        {
            EXPECT_EQ("glTexSubImage2D", g_Calls[0].name);
            EXPECT_EQ(GLenum(GL_RGBA), g_Calls[0].format);
            EXPECT_EQ(c.width, g_Calls[0].width);
        }
    }
}
} // namespace uploadsdrivertest
