// GUITexture and DrawGUITexture: the snapped nine-slice grid written into the device's dynamic buffer and
// drawn with the built-in GUI texture shader (or the caller's material).
#include "Runtime/GUI/GUITexture.h"

#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ViewportUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/DrawGUITexture.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/TransferMathTypes.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

// Indexes a 4 x 4 grid of vertices numbered row by row. The cell whose first corner is i uses the
// triangles i, i+4, i+1 and i+1, i+4, i+5; for i = 5 that is 5, 9, 6 and 6, 9, 10. Nine cells of
// six indices make 54. Both drawing functions rely on this numbering.
const uint16_t kNineSliceIndices[54] = {
    0, 4, 1, 1, 4, 5,   1, 5, 2, 2, 5, 6,   2, 6, 3, 3, 6, 7,
    4, 8, 5, 5, 8, 9,   5, 9, 6, 6, 9, 10,  6, 10, 7, 7, 10, 11,
    8, 12, 9, 9, 12, 13, 9, 13, 10, 10, 13, 14, 10, 14, 11, 11, 14, 15,
};
// The same pattern for a 2 x 2 grid, where the next row starts two vertices later, so the
// triangles turn the same way as in the nine-slice grid.
const uint16_t kSingleQuadIndices[6] = {0, 2, 1, 1, 2, 3};

namespace
{
// Interned once, and again after the engine's name table is built anew.
Velto::Material::PropertyName MainTex()
{
    static const Tintforge::CachedPropertyName s_MainTex("_MainTex");
    return s_MainTex.Get();
}
const int kMaterialHideFlags = 13; // hidden, not saved

PPtr<Shader> s_GUIShader;
// A plain pointer kept together with its instance ID; the two must be set and cleared together,
// since the ID is what shows whether the pointer is still good.
Velto::Material* s_GUIMaterial = nullptr;
int s_GUIMaterialID = 0;

// The built-in GUI texture shader and the hidden material made from it, once.
Velto::Material* InitializeGUIShaders()
{
    // The pointer is compared but never dereferenced before this test passes. If the material was
    // destroyed, its ID no longer leads to the same object and a new material is made below.
    if (s_GUIMaterial != nullptr && Object::IDToPointerNoThreadCheck(s_GUIMaterialID) == s_GUIMaterial)
        return s_GUIMaterial;
    Shader* shader = s_GUIShader.Resolve();
    if (shader == nullptr)
    {
        shader = GetBuiltinResourceManager().GetResource<Shader>("Internal-GUITexture.shader");
        s_GUIShader = PPtr<Shader>(shader);
    }
    // Nothing is remembered about the failure, so later calls look for the shader again; callers
    // have to accept a null material.
    if (shader == nullptr)
        return nullptr;
    s_GUIMaterial = Velto::Material::CreateMaterial(shader, kMaterialHideFlags);
    s_GUIMaterialID = s_GUIMaterial != nullptr ? s_GUIMaterial->GetInstanceID() : 0;
    return s_GUIMaterial;
}

bool IsPowerOfTwo(int v)
{
    // v & (v - 1) clears the lowest set bit, so only a single-bit value leaves zero: 64 & 63 is 0,
    // while 96 & 95 is 64. Zero and negative values are rejected first.
    return v > 0 && (v & (v - 1)) == 0;
}

// The share of the padded device texture a non-power-of-two texture's data covers, on devices that pad
// it; (1, 1) everywhere else.
Vector2f PaddedSamplingScale(const Texture& texture, int dataWidth, int dataHeight)
{
    if (texture.GetDimension() != kTexDim2D || (IsPowerOfTwo(dataWidth) && IsPowerOfTwo(dataHeight)) ||
        gGraphicsCaps.npot != 0 || texture.GetUsageMode() == 6)
        return Vector2f(1.0f, 1.0f);
    // The master texture limit drops top mip levels, so it applies only to textures that have mip
    // maps.
    const int shift = texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
    const auto ratio = [shift](int data, int gl) {
        // Both sizes are shifted before dividing: data 100 in a device width of 128 with a shift
        // of 1 gives 50 / 64 = 0.78125. A device size shifted down to zero yields 1 instead of a
        // division by zero.
        const int padded = gl >> shift;
        return padded < 1 ? 1.0f : float(data >> shift) / float(padded);
    };
    return Vector2f(ratio(dataWidth, texture.GetGLWidth()), ratio(dataHeight, texture.GetGLHeight()));
}

// Writes the chunk and draws it with every pass of the material; a full buffer skips the draw. Without a
// material (no GUI shader among the built-in resources) the geometry is written and nothing draws it.
void DrawGUIChunk(const GUIVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                  Velto::Material* material)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertexOut = nullptr;
    void* indexOut = nullptr;
    if (!vbo.GetChunk(kGUIVertexChannels, vertexCount, indexCount, DynamicVBO::kDrawIndexedTriangles, &vertexOut,
                      &indexOut))
        return;
    std::memcpy(vertexOut, vertices, sizeof(GUIVertex) * size_t(vertexCount));
    std::memcpy(indexOut, indices, sizeof(uint16_t) * size_t(indexCount));
    // The chunk has to be released with the counts actually written before it can be drawn; every
    // pass below then draws this same chunk.
    vbo.ReleaseChunk(vertexCount, indexCount);
    if (material == nullptr)
        return;
    Matrix4x4f identity;
    identity.SetIdentity();
    // A pass for which SetPass returns no channels is skipped and the remaining ones still run.
    // The vertices are already in their final positions, so the object matrix is identity.
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
        if (const ChannelAssigns* channels = material->SetPass(pass))
        {
            SetupObjectMatrix(identity, 0);
            vbo.DrawChunk(*channels);
        }
}
} // namespace

// Rounds to the nearest whole pixel, halves upward: 10.5 gives 11 and -0.5 gives 0.
float SnapGUICoordinate(float v)
{
    return std::floor(v + 0.5f);
}

// ---- The drawing function ----

void HandleGUITextureProps(Velto::Material& material, Texture& texture)
{
    // The values are written into the material passed in and stay there after the draw, so a
    // material shared between textures needs this call before each one.
    const Velto::Material::PropertyName kMainTex = MainTex();
    material.SetTexture(kMainTex, &texture);
    // A material without "_MainTex" has no scale or offset to set, so it stops here.
    if (!material.HasProperty(kMainTex))
        return;
    const Vector2f padded = PaddedSamplingScale(texture, texture.GetDataWidth(), texture.GetDataHeight());
    // Two factors combine: the texture's own UV scale and the share of a padded device texture
    // that holds real data. Without padding the second is 1.
    material.SetTextureScale(kMainTex, Vector2f(texture.GetUVScaleX() * padded.x, texture.GetUVScaleY() * padded.y));
    material.SetTextureOffset(kMainTex, Vector2f(0.0f, 0.0f));
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Velto::Material* material)
{
    // Runs even when the caller supplies a material, so the shared one is ready before any
    // argument is checked.
    Velto::Material* guiMaterial = InitializeGUIShaders();
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    // The edges are snapped, not the size, so rectangles sharing an edge still meet without a gap.
    // An x of 10.4 with width 20.2 ends at 30.6 and covers 10 to 31, which is 21 pixels.
    const float xa = SnapGUICoordinate(screenRect.x), xb = SnapGUICoordinate(screenRect.x + screenRect.width);
    // ya is the edge at y + height and yb the one at y. ya is paired with v0, so the start of the
    // source rectangle lands at the larger y coordinate.
    const float ya = SnapGUICoordinate(screenRect.y + screenRect.height), yb = SnapGUICoordinate(screenRect.y);
    const float u0 = sourceRect.x, u1 = sourceRect.x + sourceRect.width;
    const float v0 = sourceRect.y, v1 = sourceRect.y + sourceRect.height;
    const float w = float(texture->GetDataWidth()), h = float(texture->GetDataHeight());
    GUIVertex vertices[16];
    int vertexCount = 0;
    const uint16_t* indices = nullptr;
    int indexCount = 0;
    // One non-zero border is enough to need the full grid; cells along a zero border simply have
    // no area.
    if (leftBorder != 0 || rightBorder != 0 || topBorder != 0 || bottomBorder != 0)
    {
        const float xs[4] = {xa, xa + leftBorder, xb - rightBorder, xb};
        // Borders are measured in texels of the whole texture, not of the source rectangle, and
        // take as many pixels on screen. A left border of 8 on a texture 64 wide ends at u0 +
        // 0.125 and xa + 8, so corners keep their size while the middle stretches.
        const float us[4] = {u0, u0 + leftBorder / w, u1 - rightBorder / w, u1};
        const float ys[4] = {ya, ya - bottomBorder, yb + topBorder, yb};
        const float vs[4] = {v0, v0 + bottomBorder / h, v1 - topBorder / h, v1};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                vertices[vertexCount++] = {Vector3f(xs[c], ys[r], 0.0f), color, us[c], vs[r]};
        indices = kNineSliceIndices;
        indexCount = 54;
    }
    else
    {
        vertices[0] = {Vector3f(xa, ya, 0.0f), color, u0, v0};
        vertices[1] = {Vector3f(xb, ya, 0.0f), color, u1, v0};
        vertices[2] = {Vector3f(xa, yb, 0.0f), color, u0, v1};
        vertices[3] = {Vector3f(xb, yb, 0.0f), color, u1, v1};
        vertexCount = 4;
        indices = kSingleQuadIndices;
        indexCount = 6;
    }
    // The caller's material wins over the shared one. With neither, the geometry is still passed
    // on and DrawGUIChunk handles the null.
    Velto::Material* used = material != nullptr ? material : guiMaterial;
    if (used != nullptr)
        HandleGUITextureProps(*used, *texture);
    DrawGUIChunk(vertices, vertexCount, indices, indexCount, used);
}

// ---- GUITexture ----

GUITexture::GUITexture(ObjectMemLabel label, ObjectCreationMode mode)
    : GUIElement(label, mode), m_Color(0.5f, 0.5f, 0.5f, 0.5f), m_LeftBorder(0), m_RightBorder(0), m_TopBorder(0),
      m_BottomBorder(0), m_SheetScale(1.0f, 1.0f), m_RecordedMipLimit(Texture::GetMasterTextureLimit())
{
}

// The texture reference is left alone, and so is the sheet scale, which depends on the texture and
// not on the fields reset here.
void GUITexture::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
    m_PixelInset = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

// Only the settings are stored. The recorded size, the recorded mip limit and the sheet scale are
// derived values, brought up to date after loading.
template<class TransferFunction>
void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", TransferMetaFlags(0x800));
    transfer.Transfer(m_Color, "m_Color", TransferMetaFlags(0x200800));
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}

IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

void GUITexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Loading does not fill in the recorded size that BuildSheet works from; RenderGUIElement
    // compares it with the texture and rebuilds when they differ.
    Super::AwakeFromLoad(mode);
    BuildSheet();
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture.Resolve();
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = PPtr<Texture>(texture);
    // The size and mip limit must be recorded before BuildSheet, which reads the recorded size and
    // not the texture's current one.
    m_RecordedWidth = texture != nullptr ? texture->GetDataWidth() : 0;
    m_RecordedHeight = texture != nullptr ? texture->GetDataHeight() : 0;
    // For a texture this matches the value RenderGUIElement computes, so the first draw after
    // setting it does not rebuild the sheet again.
    m_RecordedMipLimit = texture == nullptr || texture->HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
    BuildSheet();
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    BuildSheet();
}

void GUITexture::BuildSheet()
{
    InitializeGUIShaders();
    Texture* texture = GetTexture();
    // Without a texture the previous scale stays and the build is not counted; nothing is drawn in
    // that state, so the old scale goes unused.
    if (texture == nullptr)
        return;
    ++m_SheetBuilds;
    m_SheetScale = PaddedSamplingScale(*texture, m_RecordedWidth, m_RecordedHeight);
}

// The transform gives a box centred on its position in viewport units, and the inset then shifts
// it and adds to its size in pixels. With W 800, position 0.5, scale 0.25 and an inset of x 10 and
// width 20, the box runs from 310 to 530: 200 from the scale plus 20. At scale 0 only the inset's
// size remains.
Rectf GUITexture::CalculateDrawBox(const Rectf& cameraRect) const
{
    Vector3f p(0.0f, 0.0f, 0.0f), s(1.0f, 1.0f, 1.0f);
    if (Velto::GameObject* go = GetGameObjectPtr())
    {
        p = go->GetTransform().GetPosition();
        s = go->GetTransform().GetWorldScaleLossy();
    }
    const Rectf& i = m_PixelInset;
    const float W = cameraRect.width, H = cameraRect.height;
    const float xMin = i.x + W * (p.x - s.x / 2.0f);
    const float xMax = W * (p.x + s.x / 2.0f) + i.x + i.width;
    const float yMin = H * (p.y - s.y / 2.0f) + i.y;
    const float yMax = H * (p.y + s.y / 2.0f) + i.y + i.height;
    return Rectf(xMin, yMin, xMax - xMin, yMax - yMin);
}

void GUITexture::RenderGUIElement(const Rectf& cameraRect)
{
    Texture* texture = GetTexture();
    if (texture == nullptr)
        return;
    const int mipLimit = texture->HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
    // The texture's size or the global mip limit can change without a call to SetTexture, so each
    // draw compares them with the recorded values and rebuilds the scale only on a difference.
    if (texture->GetDataWidth() != m_RecordedWidth || texture->GetDataHeight() != m_RecordedHeight ||
        mipLimit != m_RecordedMipLimit)
    {
        m_RecordedWidth = texture->GetDataWidth();
        m_RecordedHeight = texture->GetDataHeight();
        m_RecordedMipLimit = mipLimit;
        BuildSheet();
    }
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    DeviceViewProjMatricesState saved(*device);
    // Maps one unit to one pixel of the camera rectangle, which is what makes snapping to whole
    // numbers in the draw meaningful.
    LoadPixelMatrix(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), *device, true, false);
    DrawGUITexture(CalculateDrawBox(cameraRect));
}

// Draws the whole texture with the scale kept in m_SheetScale, which RenderGUIElement has just
// brought up to date; other callers rely on the last BuildSheet.
void GUITexture::DrawGUITexture(const Rectf& rect)
{
    Velto::Material* material = InitializeGUIShaders();
    Texture* texture = GetTexture();
    if (texture == nullptr)
        return;
    const ColorRGBA32 color(m_Color);
    const float W = float(texture->GetDataWidth()), H = float(texture->GetDataHeight());
    const float x0 = SnapGUICoordinate(rect.x), x3 = SnapGUICoordinate(rect.x + rect.width);
    // Unlike the free function, the first row is at rect.y and carries v 0, because y grows upward
    // under this element's pixel matrix.
    const float y0 = SnapGUICoordinate(rect.y), y3 = SnapGUICoordinate(rect.y + rect.height);
    // The grid is used even without borders: the columns become x0, x0, x3, x3, the outer cells
    // collapse, and the middle cell covers the whole rectangle.
    const float xs[4] = {x0, x0 + m_LeftBorder, x3 - m_RightBorder, x3};
    const float ys[4] = {y0, y0 + m_BottomBorder, y3 - m_TopBorder, y3};
    const float us[4] = {0.0f, m_LeftBorder / W, 1.0f - m_RightBorder / W, 1.0f};
    const float vs[4] = {0.0f, m_BottomBorder / H, 1.0f - m_TopBorder / H, 1.0f};
    GUIVertex vertices[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            vertices[4 * r + c] = {Vector3f(xs[c], ys[r], 0.0f), color, us[c], vs[r]};
    if (material != nullptr)
    {
        const Velto::Material::PropertyName kMainTex = MainTex();
        material->SetTexture(kMainTex, texture);
        if (material->HasProperty(kMainTex))
        {
            // This material is shared with the free drawing function, which sets its own scale, so
            // the scale and offset have to be written again before every draw.
            material->SetTextureScale(kMainTex, m_SheetScale);
            material->SetTextureOffset(kMainTex, Vector2f(0.0f, 0.0f));
        }
    }
    DrawGUIChunk(vertices, 16, kNineSliceIndices, 54, material);
}

// Forgets the shader and material without destroying them. Pointer and ID are cleared together, so
// the next InitializeGUIShaders call starts from the beginning.
void GUITexture::CleanupClass()
{
    s_GUIShader = PPtr<Shader>();
    s_GUIMaterial = nullptr;
    s_GUIMaterialID = 0;
}

void RegisterClass_GUITexture()
{
    RegisterInitializeClassCallback(kGUITextureClassID, &RegisterClassWithSuper<GUITexture>, nullptr, nullptr,
                                    &GUITexture::CleanupClass);
}
