// UIGeometry: one widget's quads. Positions, texture coordinates and colours in the widget's local space as
// its fill wrote them, and the positions again in the space of the owning panel. The lists are cleared and
// reused, never reallocated between fills.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Quaternion.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "WidgetKit/Internal/BetterList.h"

namespace kit
{
// Matrix4x4::MultiplyPoint3x4 in line, summed in its order (the same bits): the per-vertex loops keep the
// matrix in registers instead of calling out and reloading it for every point.
inline api::Vector3 MultiplyPoint3x4InLine(const api::Matrix4x4& m, const api::Vector3& v)
{
    return api::Vector3(((m.m00 * v.x + m.m01 * v.y) + m.m02 * v.z) + m.m03,
                        ((m.m10 * v.x + m.m11 * v.y) + m.m12 * v.z) + m.m13,
                        ((m.m20 * v.x + m.m21 * v.y) + m.m22 * v.z) + m.m23);
}

class UIGeometry : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<UIGeometry>& b);
    void Ctor();

    bool get_hasVertices() { return verts->size > 0; }
    // Panel-space positions exist for exactly the current vertices.
    bool get_hasTransformed() { return mRtpVerts->size > 0 && mRtpVerts->size == verts->size; }
    void Clear();
    // Takes the vertices into panel space (the matrix's affine part), with one normal and one tangent.
    void ApplyTransform(api::Matrix4x4 widgetToPanel);
    // Appends the panel-space vertices with their coordinates and colours; the normal and tangent once per
    // vertex when a normal list is given. Nothing without transformed vertices.
    void WriteToBuffers(zx::Ref<BetterList<api::Vector3>> v, zx::Ref<BetterList<api::Vector2>> u,
                        zx::Ref<BetterList<api::Color32>> c, zx::Ref<BetterList<api::Vector3>> n,
                        zx::Ref<BetterList<api::Vector4>> t);

    zx::Ref<BetterList<api::Vector3>> verts;
    zx::Ref<BetterList<api::Vector2>> uvs;
    zx::Ref<BetterList<api::Color32>> cols;

private:
    zx::Ref<BetterList<api::Vector3>> mRtpVerts;
    api::Vector3 mRtpNormal;
    api::Vector4 mRtpTan;

private:
    // The rotation and scale columns of the last matrix, bit for bit, with the normal and tangent taken from
    // them: a widget that only moves gets the same two again without normalising them.
    uint64_t mBasisBits[6];
    bool mBasisKnown;
    api::Vector3 mBasisNormal;
    api::Vector4 mBasisTan;
};
} // namespace kit
