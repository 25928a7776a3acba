// Text drawn for real: "Hi" in Liberation Sans laid out by the text-mesh cache, drawn through the device's
// dynamic buffer with the built-in font shader on the OpenGL ES 3 device, read back and compared with the
// glyph texture's own pixels placed where the layout put each quad.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Misc/TextLayout.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Runtime/Filters/Misc/FontFixture.h"
#include "Tests/Runtime/GfxDevice/opengles30/GLES30TestFixture.h"
#include "Tests/Support/PictureCompare.h"

namespace
{
// The world matrix adds this offset when drawing and the comparison loop subtracts it again, so
// both have to use the same value.
const float kOrigin = 6.0f; // the layout's origin in pixels from the top left

// Adds the object system, the registered classes and a font folder host to the OpenGL ES fixture.
// SetUp and TearDown both test m_Context, so without a context nothing is built and nothing is
// taken down.
class TextPictureES3 : public GLES30Test
{
protected:
    void SetUp() override
    {
        GLES30Test::SetUp();
        if (m_Context == nullptr)
            return;
        BaseObjectManager::StaticInitialize();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        Font::InitializeClass();
        m_Host.Set({kLiberationFolder});
        // The host is a member of the fixture and is registered by address, so TearDown has to
        // clear the pointer before the fixture goes away.
        SetVeltoHost(&m_Host);
        gGraphicsCaps.maxTextureSize = 4096;
    }
    void TearDown() override
    {
        if (m_Context != nullptr)
        {
            // The cache is emptied before the objects are destroyed, so no entry is left referring
            // to a mesh or font that is gone.
            TextMeshGenerator2::FlushAndFree();
            std::vector<Object*> all;
            Object::FindObjectsOfType(kObjectClassID, &all, true);
            for (Object* object : all)
                DestroySingleObject(object);
            Object::CleanupAllClasses();
            Velto::GameObject::CleanupMessageHandlers();
            BaseObjectManager::StaticDestroy();
            // Initialised again straight after the destroy, so the base TearDown and later tests
            // find an empty object manager rather than none.
            BaseObjectManager::StaticInitialize();
            SetVeltoHost(nullptr);
            Tintforge::GetGlobalProperties().Clear();
        }
        GLES30Test::TearDown();
    }

    template<class T>
    T* Make()
    {
        // The cast holds because the class ID comes from T itself. Filling the fields and calling
        // AwakeFromLoad is left to the caller.
        return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    }

    FontFolderHost m_Host;
};

// One glyph's corners in the mesh's vertex order: 0 and 1 run along the edge with the smaller y, 2
// and 3 come back along the other, with 3 below 0. uv[k] belongs to p[k].
struct Quad
{
    Vector3f p[4];
    Vector2f uv[4];
};

// The glyph texture's coverage at the pixel centre (px, py) of layout space, or -1 outside every quad.
int ExpectedCoverage(const std::vector<Quad>& quads, const Texture2D& texture, float px, float py)
{
    const int w = texture.GetDataWidth(), h = texture.GetDataHeight();
    const uint8_t* data = const_cast<Texture2D&>(texture).GetRawImageData();
    for (const Quad& q : quads)
    {
        const float x0 = q.p[0].x, x1 = q.p[1].x, y0 = q.p[0].y, y1 = q.p[3].y;
        // Half-open ranges give a pixel on a shared edge to one quad only. Getting past this test
        // also means x1 > x0 and y1 > y0, so the divisions below cannot be by zero.
        if (px < x0 || px >= x1 || py < y0 || py >= y1)
            continue;
        const float s = (px - x0) / (x1 - x0), t = (py - y0) / (y1 - y0);
        // Blends all four corners instead of assuming that u follows x and v follows y, so a glyph
        // stored turned in the texture is sampled correctly too. s = t = 0 gives uv[0], s = t = 1
        // gives uv[2].
        const float u = (1 - t) * ((1 - s) * q.uv[0].x + s * q.uv[1].x) + t * ((1 - s) * q.uv[3].x + s * q.uv[2].x);
        const float v = (1 - t) * ((1 - s) * q.uv[0].y + s * q.uv[1].y) + t * ((1 - s) * q.uv[3].y + s * q.uv[2].y);
        // Takes the nearest texel. The clamp covers a coordinate of exactly 1, where u × w would
        // be w, one past the last column.
        const int tx = std::clamp(int(std::floor(u * float(w))), 0, w - 1);
        const int ty = std::clamp(int(std::floor(v * float(h))), 0, h - 1);
        return data[size_t(ty) * size_t(w) + size_t(tx)];
    }
    return -1;
}

TEST_F(TextPictureES3, HiLightsOnlyItsGlyphsInTheirShapes)
{
    CreateDevice();
    RegisterGlslGpuProgramsGLES();
    Tintforge::InitShaderRuntime();

    Font* font = Make<Font>();
    font->m_ConvertCase = kDynamicFontConvertCase;
    font->m_FontSize = 16;
    font->m_FontNames = {"Liberation Sans"};
    // Liberation Sans at size 16, as the data builder reads them: ascender 1854 and line height 2355 of 2048
    // units per em.
    font->m_Ascent = 1854.0f * 16.0f / 2048.0f;
    // At size 16 these come to about 14.48 pixels of ascent and 18.40 of line height.
    font->m_LineSpacing = 2355.0f * 16.0f / 2048.0f;
    font->m_FontData = ReadFontBytes(std::string(kLiberationFolder) + "/LiberationSans-Regular.ttf");
    Texture2D* texture = Make<Texture2D>();
    font->m_Texture = texture;
    // Called once the names, metrics, font data and texture are in place. The texture set here is
    // also the one the material draws with and the comparison reads.
    font->AwakeFromLoad(kDidLoadFromDisk);

    TextMeshGenerator2& entry = TextMeshGenerator2::Get(UTF16String("Hi"), font, kTextAnchorUpperLeft, kTextAlignLeft,
                                                        0.0f, 4.0f, 1.0f, true, true, ColorRGBA32(255, 255, 255, 255),
                                                        32, 0);
    Mesh* mesh = entry.GetMesh();
    // "H", "i" and the closing line break have four vertices each. Only the two letters are drawn,
    // with six indices each.
    ASSERT_EQ(12u, mesh->GetVertexCount());
    ASSERT_EQ(12u, mesh->GetTotalndexCount());

    Velto::Material* material = Velto::Material::CreateMaterial(builtinshaders::GetFontShaderText().c_str(), 0);
    ASSERT_NE(nullptr, material);
    material->SetTexture(Velto::Material::PropertyName("_MainTex"), texture);

    m_Device->SetViewport(0, 0, kSize, kSize);
    m_Device->DisableScissor();
    Matrix4x4f world, projection;
    world.SetTranslate(Vector3f(kOrigin, kOrigin, 0.0f));
    // Bottom is kSize and top is 0, so y grows downwards from the top edge and one layout unit
    // covers one pixel.
    projection.SetOrtho(0.0f, float(kSize), float(kSize), 0.0f, -1.0f, 1.0f);
    m_Device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
    m_Device->SetWorldMatrix(world.GetPtr());
    m_Device->SetProjectionMatrix(projection);
    // White text over black leaves the glyph's coverage itself in the colour channels, so the
    // picture can be compared with the texture's bytes.
    const float black[4] = {0, 0, 0, 1};
    m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
    // The pass has to be set before RenderRaw, which needs the channels that SetPass returns.
    const ChannelAssigns* channels = material->SetPass(0);
    ASSERT_NE(nullptr, channels);
    entry.RenderRaw(*channels);

    picture::Image actual(kSize, kSize);
    actual.rgba = ReadPixels();
    picture::WritePNG(picture::OutputFolder() + "/text-hi-es3.png", actual);

    std::vector<Vector3f> positions(12);
    std::vector<Vector2f> uvs(12);
    mesh->ExtractVertexArray(positions.data());
    mesh->ExtractUvArray(0, uvs.data());
    std::vector<Quad> quads(2);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int g = 0; g < 2; ++g)
        for (int k = 0; k < 4; ++k)
        {
            // Reads vertices 0 to 7 only. Leaving out the line break's last four keeps them from
            // widening the bounds.
            quads[g].p[k] = positions[size_t(g * 4 + k)];
            quads[g].uv[k] = uvs[size_t(g * 4 + k)];
            minX = std::min(minX, quads[g].p[k].x);
            maxX = std::max(maxX, quads[g].p[k].x);
            minY = std::min(minY, quads[g].p[k].y);
            maxY = std::max(maxY, quads[g].p[k].y);
        }
    // Whole pixels: pixel correction snapped the quads.
    EXPECT_EQ(minX, std::floor(minX));
    EXPECT_GT(maxX - minX, 10.0f);
    EXPECT_GT(maxY - minY, 15.0f);
    // The block hangs below the origin, wholly inside the picture.
    EXPECT_GE(minY, 0.0f);
    EXPECT_LE(maxY + kOrigin, float(kSize));

    picture::Image expected(kSize, kSize);
    int lit = 0, litOutside = 0;
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col)
        {
            // Maps a pixel's centre back to layout space. Row 0 is the bottom of the picture,
            // hence the flip: column 6 and row kSize - 7 give (0.5, 0.5), the first pixel right of
            // and below the origin.
            const float px = float(col) + 0.5f - kOrigin, py = float(kSize - row) - 0.5f - kOrigin;
            // Turns the -1 for a pixel outside the quads into black.
            const int coverage = std::max(ExpectedCoverage(quads, *texture, px, py), 0);
            uint8_t* e = expected.At(col, row);
            e[0] = e[1] = e[2] = uint8_t(coverage);
            // Alpha is copied from the drawn picture, so the comparison judges colour alone.
            e[3] = actual.At(col, row)[3];
            const bool on = actual.At(col, row)[0] > 8;
            lit += on ? 1 : 0;
            // Tests against the box around both letters. A stray pixel in the gap between them is
            // left to the picture comparison, which expects black there.
            if (on && (px < minX || px >= maxX || py < minY || py >= maxY))
                ++litOutside;
        }
    // An empty picture would also have no lit pixels outside the box, so some have to be lit.
    EXPECT_GT(lit, 40);
    EXPECT_EQ(0, litOutside);
    const picture::Result result = picture::Compare("text-hi-es3", expected, actual, 3, 0.01);
    EXPECT_TRUE(result.matches) << result.message;
    EXPECT_EQ("", Errors());
}
} // namespace
