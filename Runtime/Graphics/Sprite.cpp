// Sprite: stored form, UVs from positions, bounds, padding and UV rectangles, the checks a loaded sprite
// passes, and the render-use fence.
#include "Runtime/Graphics/Sprite.h"

#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/SpriteOutline.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferMathTypes.h"
#include "Runtime/Utilities/LogAssert.h"

// Only the position of a sprite vertex is stored; its UV is computed after loading.
template<>
struct SerializeTraits<SpriteVertex> : SerializeTraitsValue<SpriteVertex>
{
    static const char* GetTypeString(const void*) { return "SpriteVertex"; }
    template<class TransferFunction>
    static void Transfer(SpriteVertex& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        // The position goes through a Vector3f so that the raw float array is stored as one vector
        // named "pos".
        Vector3f pos(data.pos[0], data.pos[1], data.pos[2]);
        transfer.Transfer(pos, "pos");
        // Writing must leave the vertex untouched. Reading clears the UVs, which hold zero until
        // CalculateUVs fills them.
        if constexpr (TransferFunction::IsReading())
        {
            data.pos[0] = pos.x;
            data.pos[1] = pos.y;
            data.pos[2] = pos.z;
            data.uv[0] = data.uv[1] = 0.0f;
        }
    }
};

namespace
{
// A power of two has a single bit set: 64 & 63 is 0, but 96 & 95 is 64. The first test keeps out
// zero, which would pass the bit test.
bool IsPowerOfTwoSide(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Finiteness needs its own test because a NaN passes checks such as `width < 0`, every ordered
// comparison with it being false.
bool FiniteRect(const Rectf& r)
{
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

bool Finite2(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool Finite4(const Vector4f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}
} // namespace

// ---- render data -------------------------------------------------------------------------------------

template<class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    // The order and names of these calls are the stored layout, so moving one breaks reading of
    // existing data.
    transfer.Transfer(texture, "texture");
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(indices, "indices");
    // An odd number of 16-bit indices, such as 3 taking 6 bytes, would leave the rectangle after
    // them misaligned.
    transfer.Align();
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset");
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform");
    if constexpr (TransferFunction::IsReading())
    {
        // Exactly the stored counts, nothing spare.
        std::vector<SpriteVertex>(vertices).swap(vertices);
        std::vector<uint16_t>(indices).swap(indices);
        // The flag is not stored. The vertices just read carry no UVs, so they are marked for
        // computing.
        uvsDirty = true;
    }
}

// Does nothing unless the UVs are dirty, so repeated calls are cheap.
void SpriteRenderData::CalculateUVs()
{
    if (!uvsDirty)
        return;
    // Without the bit the UVs stay as they are, and the flag is cleared because there is nothing
    // to wait for.
    if (!(settingsRaw & kSpriteGenerateUVs))
    {
        uvsDirty = false;
        return;
    }
    Texture2D* tex = texture.Resolve();
    // The flag stays set, so a later call can finish the work once the texture resolves.
    if (tex == nullptr)
        return;
    int w = tex->GetDataWidth(), h = tex->GetDataHeight();
    // A texture that is not 2D is treated like one with power-of-two sides and keeps its data
    // size.
    const bool potOr3D = tex->GetDimension() != kTexDim2D || (IsPowerOfTwoSide(w) && IsPowerOfTwoSide(h));
    if (!potOr3D && !tex->IsNPOTAllowed())
    {
        // Where a 2D texture's odd size is not allowed, the divisor is the size used on the
        // device, not the size of the data.
        w = tex->GetGLWidth();
        h = tex->GetGLHeight();
    }
    const float fw = float(w), fh = float(h);
    for (SpriteVertex& v : vertices)
    {
        // uvTransform holds scale and offset for u in x and y, and for v in z and w, turning local
        // units into texture pixels. With scale 100, offset 64 and width 256, a position of 0.5
        // gives (50 + 64) / 256, about 0.445.
        v.uv[0] = (v.pos[0] * uvTransform.x + uvTransform.y) / fw;
        v.uv[1] = (v.pos[1] * uvTransform.z + uvTransform.w) / fh;
    }
    uvsDirty = false;
}

// ---- sprite ------------------------------------------------------------------------------------------

Sprite::Sprite(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_IntermediateUsers(this)
{
}

Sprite::~Sprite()
{
    // The render thread may still be reading the vertices and indices, so the wait must come
    // before the members are freed.
    WaitOnRenderThreadUse();
    m_IntermediateUsers.Clear();
}

template<class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Sprite)

void Sprite::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Validation comes first: it may empty the vertex list, and then no UVs are computed from
    // broken positions.
    ValidateRenderData();
    m_RD.CalculateUVs();
}

// Keeps the first problem found; each later check runs only while there is none. On failure the
// geometry is dropped and broken fields that later arithmetic relies on get usable values, so the
// sprite stays loaded but draws nothing.
bool Sprite::ValidateRenderData()
{
    const char* problem = nullptr;
    // An index reaches 0 to 65535, so exactly 65536 vertices still pass.
    const size_t vertexCount = m_RD.vertices.size();
    if (!FiniteRect(m_Rect) || m_Rect.width < 0.0f || m_Rect.height < 0.0f)
        problem = "its rectangle is invalid";
    else if (!Finite2(m_Offset) || !Finite4(m_Border) || !Finite4(m_RD.uvTransform) || !Finite2(m_RD.textureRectOffset))
        problem = "its offset, border or UV transform is invalid";
    else if (!std::isfinite(m_PixelsToUnits) || m_PixelsToUnits <= 0.0f)
        problem = "its pixels per unit must be positive";
    else if (!FiniteRect(m_RD.textureRect) || m_RD.textureRect.width < 0.0f || m_RD.textureRect.height < 0.0f)
        problem = "its texture rectangle is invalid";
    else if (vertexCount > 65536)
        problem = "it has more vertices than 16-bit indices reach";
    // With 4 vertices the indices 0 to 3 are valid and 4 is refused, since drawing it would read
    // past the vertex list.
    for (size_t i = 0; problem == nullptr && i < m_RD.indices.size(); ++i)
        if (m_RD.indices[i] >= vertexCount)
            problem = "an index lies beyond its vertices";
    for (size_t i = 0; problem == nullptr && i < vertexCount; ++i)
    {
        const float* p = m_RD.vertices[i].pos;
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            problem = "a vertex position is not finite";
    }
    // ID 0 means no texture and is accepted. Otherwise a failed typed lookup is repeated for any
    // object class, to tell a missing texture from a wrong one.
    if (problem == nullptr && m_RD.texture.GetInstanceID() != 0 && m_RD.texture.Resolve() == nullptr)
    {
        // A missing texture only postpones the UVs; an object of another class is broken data.
        Object* other = PPtr<Object>::FromInstanceID(m_RD.texture.GetInstanceID()).Resolve();
        if (other != nullptr)
            problem = "its texture reference names an object that is no 2D texture";
    }
    // The limits are known only once the texture resolves; without it this check is skipped and
    // the sprite is kept.
    if (problem == nullptr)
        if (Texture2D* tex = m_RD.texture.Resolve())
        {
            const Rectf& r = m_RD.textureRect;
            // Touching the edge is allowed: on a texture 256 wide, x 192 with width 64 ends at 256
            // and passes, while x 200 ends at 264 and fails.
            if (r.x < 0.0f || r.y < 0.0f || r.x + r.width > float(tex->GetDataWidth()) ||
                r.y + r.height > float(tex->GetDataHeight()))
                problem = "its texture rectangle lies outside its texture";
        }
    if (problem == nullptr)
        return true;
    VELTO_LOG(Format("Sprite '%s' cannot be drawn: %s.", GetName(), problem), kError, GetInstanceID());
    // Both lists go together, since indices without their vertices would point at nothing.
    m_RD.vertices.clear();
    m_RD.indices.clear();
    if (!FiniteRect(m_Rect) || m_Rect.width < 0.0f || m_Rect.height < 0.0f)
        m_Rect = Rectf();
    if (!FiniteRect(m_RD.textureRect) || m_RD.textureRect.width < 0.0f || m_RD.textureRect.height < 0.0f)
        m_RD.textureRect = Rectf();
    // GetBounds divides by this value, so zero or a NaN must not remain; 100 is also the default
    // in the class.
    if (!std::isfinite(m_PixelsToUnits) || m_PixelsToUnits <= 0.0f)
        m_PixelsToUnits = 100.0f;
    if (!Finite2(m_Offset))
        m_Offset = Vector2f(0.0f, 0.0f);
    if (!Finite4(m_Border))
        m_Border = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    return false;
}

AABB Sprite::GetBounds(const Vector2f& shift) const
{
    // Pixels divided by pixels per unit give local units. A 200 by 100 rectangle at 100 per unit
    // with no offset spans -1 to 1 and -0.5 to 0.5. The offset is subtracted because positions are
    // relative to the pivot.
    const float ppu = m_PixelsToUnits;
    const float w = m_Rect.width / ppu, h = m_Rect.height / ppu;
    const float ox = m_Offset.x / ppu, oy = m_Offset.y / ppu;
    const float inf = std::numeric_limits<float>::infinity();
    // Starts inside out, so the first corner replaces both ends.
    Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
    const Vector3f corners[2] = {Vector3f(-0.5f * w - ox + shift.x, -0.5f * h - oy + shift.y, -0.1f),
                                 Vector3f(0.5f * w - ox + shift.x, 0.5f * h - oy + shift.y, 0.1f)};
    for (const Vector3f& c : corners)
    {
        lo = Vector3f(std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z));
        hi = Vector3f(std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z));
    }
    // AABB takes a centre and half sizes, not two corners.
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

Vector4f Sprite::GetPadding(bool) const
{
    const Rectf& tr = m_RD.textureRect;
    const Vector2f& off = m_RD.textureRectOffset;
    // What the trimmed rectangle leaves of the full one on each side. For a width of 100, an
    // offset of 10 and a trimmed width of 70, the left margin is 10 and the right one 100 - 80 =
    // 20.
    return Vector4f(off.x, off.y, m_Rect.width - (off.x + tr.width), m_Rect.height - (off.y + tr.height));
}

Vector4f Sprite::GetOuterUVs(bool) const
{
    Texture2D* tex = m_RD.texture.Resolve();
    if (tex == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    // Reciprocals of the device size turn pixels into UVs: x 64 with width 128 on a 256 wide
    // texture runs from 0.25 to 0.75.
    const float iw = 1.0f / float(tex->GetGLWidth()), ih = 1.0f / float(tex->GetGLHeight());
    const Rectf& r = m_RD.textureRect;
    return Vector4f(r.x * iw, r.y * ih, (r.x + r.width) * iw, (r.y + r.height) * ih);
}

Vector4f Sprite::GetInnerUVs(bool) const
{
    Texture2D* tex = m_RD.texture.Resolve();
    if (tex == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float iw = 1.0f / float(tex->GetGLWidth()), ih = 1.0f / float(tex->GetGLHeight());
    const Rectf& r = m_RD.textureRect;
    // The border is measured from the full rectangle, but the texture rectangle starts after the
    // trimmed margin, so the margin is taken off the border. With x 64, border 12 and margin 4 on
    // a 256 wide texture, the left edge is (64 + 12 - 4) / 256 = 0.28125.
    const Vector4f p = GetPadding();
    return Vector4f((r.x + m_Border.x - p.x) * iw, (r.y + m_Border.y - p.y) * ih,
                    (r.x + r.width - (m_Border.z - p.z)) * iw, (r.y + r.height - (m_Border.w - p.w)) * ih);
}

void Sprite::GenerateOutline(float detail, uint8_t alphaTolerance, bool holeDetection, SpriteOutlinePaths& paths,
                             int extrude) const
{
    // Zero is a real request for no extrusion; only a negative value falls back to the stored one.
    const unsigned useExtrude = extrude < 0 ? m_Extrude : unsigned(extrude);
    GenerateSpriteOutline(m_RD.texture, m_PixelsToUnits, m_Rect, m_Offset, detail, alphaTolerance, holeDetection,
                          useExtrude, 1, &paths, nullptr, nullptr, nullptr, nullptr);
}

void Sprite::ReloadAll()
{
    std::vector<Object*> sprites;
    Object::FindObjectsOfType(kSpriteClassID, &sprites, false);
    // Only marks the sprites; no UV is computed here. The cast relies on the search above
    // returning sprites alone.
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->m_RD.uvsDirty = true;
}

void Sprite::WaitOnRenderThreadUse()
{
    // Without a draw since the last wait there is no fence to wait for, so the device is not
    // touched.
    if (!m_RenderUsePending)
        return;
    // If the device is already gone the wait is skipped, and the pending flag is cleared all the
    // same.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->WaitOnCPUFence(m_RenderUseFence);
    m_RenderUsePending = false;
}

uint32_t CalculateSpriteChannelMask(const ChannelAssigns& channels)
{
    // Bits 1 and 5, normal and tangent, pass only if the shader reads them; bits 0, 2 and 3 are
    // set regardless. A source map of 0x02 gives 0x0F, and 0x10 gives just 0x0D.
    return (channels.GetSourceMap() & 0x22u) | 0x0Du;
}

void RegisterClass_Sprite()
{
    RegisterInitializeClassCallback(kSpriteClassID, &RegisterClassWithSuper<Sprite>, nullptr, nullptr, nullptr);
}
