// A widget's geometry buffers and their transfer into panel space and into draw-call buffers.
#include "WidgetKit/Widgets/UIGeometry.h"

#include <algorithm>
#include <cstring>

namespace kit
{
void UIGeometry::Describe(zx::ClassBuilder<UIGeometry>& b)
{
    b.Field("verts", &UIGeometry::verts).Public();
    b.Field("uvs", &UIGeometry::uvs).Public();
    b.Field("cols", &UIGeometry::cols).Public();
    b.Field("mRtpVerts", &UIGeometry::mRtpVerts);
    b.Field("mRtpNormal", &UIGeometry::mRtpNormal);
    b.Field("mRtpTan", &UIGeometry::mRtpTan);
    b.Method<&UIGeometry::get_hasVertices>("get_hasVertices");
    b.Method<&UIGeometry::get_hasTransformed>("get_hasTransformed");
    b.Method<&UIGeometry::Clear>("Clear");
    b.Method<&UIGeometry::ApplyTransform>("ApplyTransform");
    b.Method<&UIGeometry::WriteToBuffers>("WriteToBuffers");
}

void UIGeometry::Ctor()
{
    verts = zx::New<BetterList<api::Vector3>>();
    uvs = zx::New<BetterList<api::Vector2>>();
    cols = zx::New<BetterList<api::Color32>>();
    mRtpVerts = zx::New<BetterList<api::Vector3>>();
}

void UIGeometry::Clear()
{
    verts->Clear();
    uvs->Clear();
    cols->Clear();
    mRtpVerts->Clear();
}

void UIGeometry::ApplyTransform(api::Matrix4x4 widgetToPanel)
{
    mRtpVerts->Clear();
    const int32_t count = verts->size;
    if (count == 0)
        return;
    api::Vector3* out = mRtpVerts->Extend(count);
    const api::Vector3* in = verts->buffer->Data();
    for (int32_t i = 0; i < count; ++i)
        out[i] = MultiplyPoint3x4InLine(widgetToPanel, in[i]);
    // The normal and tangent come from the rotation and scale columns only; those are compared whole (their
    // fourth row too, which stays 0 in an affine matrix), six words at a time.
    uint64_t bits[6];
    std::memcpy(bits, widgetToPanel.Data(), sizeof(bits));
    uint64_t differ = mBasisKnown ? 0 : 1;
    for (int i = 0; i < 6; ++i)
        differ |= bits[i] ^ mBasisBits[i];
    if (differ != 0)
    {
        mBasisNormal = widgetToPanel.MultiplyVector(api::Vector3(0.0f, 0.0f, -1.0f)).get_normalized();
        const api::Vector3 tangent = widgetToPanel.MultiplyVector(api::Vector3(1.0f, 0.0f, 0.0f)).get_normalized();
        mBasisTan = api::Vector4(tangent.x, tangent.y, tangent.z, -1.0f);
        std::memcpy(mBasisBits, bits, sizeof(mBasisBits));
        mBasisKnown = true;
    }
    mRtpNormal = mBasisNormal;
    mRtpTan = mBasisTan;
}

void UIGeometry::WriteToBuffers(zx::Ref<BetterList<api::Vector3>> v, zx::Ref<BetterList<api::Vector2>> u,
                                zx::Ref<BetterList<api::Color32>> c, zx::Ref<BetterList<api::Vector3>> n,
                                zx::Ref<BetterList<api::Vector4>> t)
{
    const int32_t count = mRtpVerts->size;
    if (count == 0)
        return;
    // Fills that wrote fewer coordinates or colours than positions are cut to what they wrote, not read past.
    const int32_t safe = count < uvs->size ? (count < cols->size ? count : cols->size) : (uvs->size < cols->size ? uvs->size : cols->size);
    if (safe <= 0)
        return;
    // One pass over the three streams: a widget holds a few vertices, too few for a copy call per stream.
    api::Vector3* vOut = v->Extend(safe);
    api::Vector2* uOut = u->Extend(safe);
    api::Color32* cOut = c->Extend(safe);
    const api::Vector3* vIn = mRtpVerts->buffer->Data();
    const api::Vector2* uIn = uvs->buffer->Data();
    const api::Color32* cIn = cols->buffer->Data();
    for (int32_t i = 0; i < safe; ++i)
    {
        vOut[i] = vIn[i];
        uOut[i] = uIn[i];
        cOut[i] = cIn[i];
    }
    if (n.IsNull())
        return;
    std::fill_n(n->Extend(safe), safe, mRtpNormal);
    std::fill_n(t->Extend(safe), safe, mRtpTan);
}
} // namespace kit
