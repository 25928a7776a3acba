// CompressedMesh: packing a mesh's arrays and decoding them straight into its channels, with every
// stored vector checked against the counts it must serve.
#include "Runtime/Filters/Mesh/CompressedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Math/FloatToHalfConverter.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Bits per stored component, indexed by compression level. Level 1 keeps the most precision and
// level 3 the least.
const int kPositionBits[4] = {0, 20, 16, 10};
const int kUVBits[4] = {0, 16, 10, 8};
const int kNormalBits[4] = {0, 8, 8, 6};
// Weights of one vertex add up to this.
const uint32_t kWeightSum = 31;
const uint32_t kMaxDecodedVertices = 65535;
// Indices of one mesh at most; a list of zero indices takes no bytes, so the count alone could ask for
// any amount.
const uint32_t kMaxDecodedIndices = 1u << 24;

// A level outside 1 to 3 gives 0 bits instead of reading past the table.
int LevelBits(const int table[4], int level)
{
    return level >= 1 && level <= 3 ? table[level] : 0;
}

// A channel's components of one vertex as floats, whatever its stored format.
void ReadChannel(const VertexDataInfo& data, int channel, uint32_t vertex, float* out, int count)
{
    // Components the channel does not have read as 0. Bytes map 0..255 onto -1..1, the inverse of
    // WriteChannel up to rounding: 0 is written as 128 and reads back as about 0.004.
    const ChannelInfo& info = data.GetChannel(channel);
    const uint8_t* p = data.GetChannelPointer(channel) + size_t(vertex) * size_t(data.GetChannelStride(channel));
    for (int c = 0; c < count; ++c)
    {
        if (c >= info.dimension)
            out[c] = 0.0f;
        else if (info.format == kChannelFormatFloat)
            std::memcpy(&out[c], p + c * 4, 4);
        else if (info.format == kChannelFormatFloat16)
        {
            uint16_t h;
            std::memcpy(&h, p + c * 2, 2);
            out[c] = HalfToFloat(h);
        }
        else if (info.format == kChannelFormatByte)
            out[c] = float(p[c]) / 255.0f * 2.0f - 1.0f;
        else
            out[c] = 0.0f;
    }
}

// Floats into one vertex of a channel in its stored format.
void WriteChannel(const VertexDataInfo& data, int channel, uint32_t vertex, const float* values, int count)
{
    // The channel's whole dimension is written, with 0 for components the caller did not supply,
    // so no stale bytes remain. For bytes the 0.5 rounds to nearest, and the clamp comes before
    // the cast because converting an out-of-range float to an integer is undefined.
    const ChannelInfo& info = data.GetChannel(channel);
    uint8_t* p = data.GetChannelPointer(channel) + size_t(vertex) * size_t(data.GetChannelStride(channel));
    for (int c = 0; c < info.dimension; ++c)
    {
        const float v = c < count ? values[c] : 0.0f;
        if (info.format == kChannelFormatFloat)
            std::memcpy(p + c * 4, &v, 4);
        else if (info.format == kChannelFormatFloat16)
        {
            Half h;
            g_FloatToHalf.Convert(v, h);
            std::memcpy(p + c * 2, &h, 2);
        }
        else if (info.format == kChannelFormatByte)
            p[c] = uint8_t(std::clamp((v + 1.0f) * 0.5f * 255.0f + 0.5f, 0.0f, 255.0f));
    }
}

// Returns the channel tightly packed, so callers can hand it to PackFloats with a stride of
// components times 4 bytes.
std::vector<float> GatherChannel(const VertexDataInfo& data, int channel, int components)
{
    const uint32_t n = data.GetVertexCount();
    std::vector<float> out(size_t(n) * size_t(components));
    for (uint32_t v = 0; v < n; ++v)
        ReadChannel(data, channel, v, &out[size_t(v) * size_t(components)], components);
    return out;
}

// x, y of a unit vector back to x, y, z; outside the unit circle the pair is renormalised and z is 0.
void DecodeDirection(float x, float y, bool positiveZ, float out[3])
{
    // For x = 0.6 and y = 0 this is 0.64, so z is 0.8. Rounding of the stored pair can push it
    // outside the circle: 0.8 and 0.61 give -0.0121, whose root would be NaN, so they are scaled
    // to about 0.795 and 0.606 with z = 0. The length is above 1 in that case, so the division
    // cannot hit zero.
    const float zz = 1.0f - x * x - y * y;
    float z = 0.0f;
    if (zz >= 0.0f)
        z = std::sqrt(zz);
    else
    {
        const float length = std::sqrt(x * x + y * y);
        x /= length;
        y /= length;
    }
    out[0] = x;
    out[1] = y;
    out[2] = positiveZ ? z : -z;
}

// Only reports; the caller does the leaving out, and the rest of the mesh still decodes.
void DropChannel(const char* what)
{
    ErrorString(Format("The compressed mesh's %s do not fit its vertex count and are dropped.", what));
}
} // namespace

int GetCompressionPositionBits(int level)
{
    return LevelBits(kPositionBits, level);
}

int GetCompressionUVBits(int level)
{
    return LevelBits(kUVBits, level);
}

int GetCompressionNormalBits(int level)
{
    return LevelBits(kNormalBits, level);
}

template<class TransferFunction>
void CompressedMesh::Transfer(TransferFunction& transfer)
{
    // The binary stream has no other layout than this order of calls, so it must stay as it is for
    // stored meshes to load.
    transfer.Transfer(m_Vertices, "m_Vertices");
    transfer.Transfer(m_UV, "m_UV");
    transfer.Transfer(m_BindPoses, "m_BindPoses");
    transfer.Transfer(m_Normals, "m_Normals");
    transfer.Transfer(m_Tangents, "m_Tangents");
    transfer.Transfer(m_Weights, "m_Weights");
    transfer.Transfer(m_NormalSigns, "m_NormalSigns");
    transfer.Transfer(m_TangentSigns, "m_TangentSigns");
    transfer.Transfer(m_BoneIndices, "m_BoneIndices");
    transfer.Transfer(m_Triangles, "m_Triangles");
    transfer.Transfer(m_Colors, "m_Colors");
}

template void CompressedMesh::Transfer<StreamedBinaryWrite>(StreamedBinaryWrite&);
template void CompressedMesh::Transfer<StreamedBinaryRead>(StreamedBinaryRead&);
template void CompressedMesh::Transfer<RemapPPtrTransfer>(RemapPPtrTransfer&);
template void CompressedMesh::Transfer<ProxyTransfer>(ProxyTransfer&);

// Fills a vector only when the mesh has the matching data and leaves the others untouched, so it
// expects a freshly made CompressedMesh. Bind poses are not written here.
void CompressedMesh::Compress(Mesh& mesh, int level)
{
    // A mesh whose vertices were dropped after upload stores only its indices and weights.
    VertexData none;
    const VertexData& data = mesh.m_VertexData.GetDataPtr() != nullptr ? mesh.m_VertexData : none;
    const uint32_t n = data.GetVertexCount();
    const int positionBits = GetCompressionPositionBits(level);
    const int normalBits = GetCompressionNormalBits(level);

    if (data.HasChannel(kShaderChannelVertex))
    {
        const std::vector<float> positions = GatherChannel(data, kShaderChannelVertex, 3);
        m_Vertices.PackFloats(positions.data(), 3, 12, int(n), positionBits, false);
    }
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(mesh.m_IndexBuffer.data());
    // The index buffer is held as bytes, two per index.
    m_Triangles.PackInts(indices, mesh.m_IndexBuffer.size() / 2);

    const bool uv0 = data.HasChannel(kShaderChannelTexCoord0), uv1 = data.HasChannel(kShaderChannelTexCoord1);
    if (uv0)
    {
        // The second set follows the whole first set and is not interleaved with it. For 100
        // vertices, pairs 0 to 99 are the first set and 100 to 199 the second; Decompress tells
        // the two cases apart by the component count, 2n or 4n.
        std::vector<float> uvs = GatherChannel(data, kShaderChannelTexCoord0, 2);
        if (uv1)
        {
            const std::vector<float> second = GatherChannel(data, kShaderChannelTexCoord1, 2);
            uvs.insert(uvs.end(), second.begin(), second.end());
        }
        m_UV.PackFloats(uvs.data(), 2, 8, int(uvs.size() / 2), GetCompressionUVBits(level), true);
    }
    else if (uv1)
        WarningString("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs "
                      "will be dropped.");

    if (data.HasChannel(kShaderChannelNormal))
    {
        const std::vector<float> normals = GatherChannel(data, kShaderChannelNormal, 3);
        // Only x, y and the sign of z are kept, and DecodeDirection rebuilds z from unit length. A
        // normal of (0, 0.6, -0.8) is stored as 0, 0.6 and sign 0; one that is not unit length
        // does not come back as it was.
        std::vector<float> xy(size_t(n) * 2);
        std::vector<uint32_t> signs(n);
        for (uint32_t v = 0; v < n; ++v)
        {
            xy[v * 2] = normals[v * 3];
            xy[v * 2 + 1] = normals[v * 3 + 1];
            signs[v] = normals[v * 3 + 2] > 0.0f ? 1 : 0;
        }
        m_Normals.PackFloats(xy.data(), 2, 8, int(n), normalBits, false);
        m_NormalSigns.PackInts(signs.data(), signs.size());
    }
    if (data.HasChannel(kShaderChannelTangent))
    {
        const std::vector<float> tangents = GatherChannel(data, kShaderChannelTangent, 4);
        std::vector<float> xy(size_t(n) * 2);
        // Two flags per vertex: the sign of z, then the sign of w. Only the sign of w survives, so
        // it decodes as 1 or -1, and a w of 0 becomes -1.
        std::vector<uint32_t> signs(size_t(n) * 2);
        for (uint32_t v = 0; v < n; ++v)
        {
            xy[v * 2] = tangents[v * 4];
            xy[v * 2 + 1] = tangents[v * 4 + 1];
            signs[v * 2] = tangents[v * 4 + 2] > 0.0f ? 1 : 0;
            signs[v * 2 + 1] = tangents[v * 4 + 3] > 0.0f ? 1 : 0;
        }
        m_Tangents.PackFloats(xy.data(), 2, 8, int(n), normalBits, false);
        m_TangentSigns.PackInts(signs.data(), signs.size());
    }
    // Colors are stored as whole 32-bit words, so a color channel in another format is left out.
    if (data.HasChannel(kShaderChannelColor) && data.GetChannel(kShaderChannelColor).format == kChannelFormatColor)
    {
        std::vector<uint32_t> colors(n);
        StrideIterator<uint32_t> it = data.MakeStrideIterator<uint32_t>(kShaderChannelColor);
        for (uint32_t v = 0; v < n; ++v)
            std::memcpy(&colors[v], &it[v], 4);
        m_Colors.PackInts(colors.data(), colors.size());
    }

    if (!mesh.m_Skin.empty())
    {
        // These two lists carry no per-vertex counts. The reader finds where a vertex ends from
        // the weights alone: when their sum reaches 31, or after the third weight. What is pushed
        // here must follow that rule exactly, or every later vertex is read shifted.
        std::vector<uint32_t> weights, bones;
        for (const BoneInfluence& b : mesh.m_Skin)
        {
            // The last influence in use. Zero weights before it are still stored, since a skipped
            // slot would move the following bones. It stays 0 when all four weights are zero.
            int last = 0;
            for (int j = 3; j >= 1; --j)
                if (b.weight[j] != 0.0f)
                {
                    last = j;
                    break;
                }
            uint32_t sum = 0;
            // Stops as soon as the sum reaches 31, because the reader moves on to the next vertex
            // there. The first pass always runs, so weights.back() below refers to this vertex.
            for (int j = 0; j < 3 && j <= last && sum <= kWeightSum - 1; ++j)
            {
                const float w = b.weight[j] > 0.0f ? std::min(b.weight[j], 1.0f) : 0.0f; // NaN counts as 0
                // Rounds down, so weights that add up to 1 do not overshoot 31; the shortfall is
                // settled after the loop.
                const uint32_t q = uint32_t(w * float(kWeightSum));
                weights.push_back(q);
                bones.push_back(uint32_t(b.boneIndex[j]));
                sum += q;
            }
            // A fourth bone is stored without a weight, which the reader takes as the rest: 0.4,
            // 0.3, 0.2, 0.1 store 12, 9, 6 and leave 4. With fewer bones the last weight absorbs
            // the rest: 0.5, 0.3, 0.2 give 15, 9, 6, and the 6 becomes 7. A vertex with no weights
            // at all ends up with 31 on its first bone.
            if (last == 3 && sum <= kWeightSum - 1)
                bones.push_back(uint32_t(b.boneIndex[3]));
            else if (last <= 2 && sum <= kWeightSum - 1)
                weights.back() += kWeightSum - sum;
        }
        m_Weights.PackInts(weights.data(), weights.size());
        m_BoneIndices.PackInts(bones.data(), bones.size());
    }
}

// Works in order of dependence: indices, vertex count, checks against that count, skin, vertex
// layout, then channel contents. A vector that does not fit is reported and left out without
// stopping the rest, except that bad positions set the count to 0 and so remove all vertex data.
void CompressedMesh::Decompress(Mesh& mesh) const
{
    // Indices.
    mesh.m_IndexBuffer.clear();
    if (m_Triangles.IsConsistent() && m_Triangles.Count() <= kMaxDecodedIndices)
    {
        mesh.m_IndexBuffer.resize(size_t(m_Triangles.Count()) * 2);
        m_Triangles.UnpackInts(reinterpret_cast<uint16_t*>(mesh.m_IndexBuffer.data()));
    }
    else
        DropChannel("triangles");

    // The vertex count comes from the positions, three components each; every later check is made
    // against it.
    uint32_t n = m_Vertices.IsConsistent() ? m_Vertices.Count() / 3 : 0;
    if (!m_Vertices.IsConsistent() || n > kMaxDecodedVertices)
    {
        DropChannel("vertices");
        n = 0;
    }
    const bool positions = n > 0;
    // The first flag of each pair says that data is stored, the second that it can be used. An
    // error is raised only for stored data that does not fit, so a mesh that never had the channel
    // stays quiet.
    const bool normals = positions && !m_Normals.IsEmpty();
    const bool normalsFit = normals && m_Normals.IsConsistent() && m_Normals.Count() == 2 * n &&
                            m_NormalSigns.IsConsistent() && m_NormalSigns.Count() == n;
    const bool tangents = positions && !m_Tangents.IsEmpty();
    const bool tangentsFit = tangents && m_Tangents.IsConsistent() && m_Tangents.Count() == 2 * n &&
                             m_TangentSigns.IsConsistent() && m_TangentSigns.Count() == 2 * n;
    const bool uvs = positions && !m_UV.IsEmpty();
    // 2n components are one set, 4n are two.
    const bool uvsFit = uvs && m_UV.IsConsistent() && (m_UV.Count() == 2 * n || m_UV.Count() == 4 * n);
    const bool colors = positions && !m_Colors.IsEmpty();
    const bool colorsFit = colors && m_Colors.IsConsistent() && m_Colors.Count() == n;
    if (normals && !normalsFit)
        DropChannel("normals");
    if (tangents && !tangentsFit)
        DropChannel("tangents");
    if (uvs && !uvsFit)
        DropChannel("texture coordinates");
    if (colors && !colorsFit)
        DropChannel("colors");

    // Bind poses: 16 floats each, in memory order.
    if (!m_BindPoses.IsEmpty())
    {
        // When nothing is stored, the mesh keeps the bind poses it already has. The count must be
        // a multiple of 16 so that no matrix is left half filled after the uninitialized resize.
        if (m_BindPoses.IsConsistent() && m_BindPoses.Count() % 16 == 0)
        {
            mesh.m_BindPose.resize_uninitialized(m_BindPoses.Count() / 16);
            m_BindPoses.UnpackFloats(mesh.m_BindPose.data()->GetPtr(), 16, int(sizeof(Matrix4x4f)), 0, -1);
        }
        else
            DropChannel("bind poses");
    }

    // Bone weights before the vertex layout, which depends on them. The walk stops at the end of the
    // skin and of the bone indices whatever the stored counts claim.
    mesh.m_Skin.clear();
    if (!m_Weights.IsEmpty() && n > 0)
    {
        // Three stored weights and four bone indices per vertex at most.
        if (m_Weights.IsConsistent() && m_BoneIndices.IsConsistent() && m_Weights.Count() <= 3 * n &&
            m_BoneIndices.Count() <= 4 * n)
        {
            // The limits just tested also bound these allocations: with at most 65535 vertices
            // there are no more than 196605 weights.
            std::vector<uint32_t> weights(m_Weights.Count()), bones(m_BoneIndices.Count());
            m_Weights.UnpackInts(weights.data());
            m_BoneIndices.UnpackInts(bones.data());
            // Every influence starts at zero, so vertices the walk does not reach have defined
            // contents.
            mesh.m_Skin.resize_initialized(n, BoneInfluence{{0, 0, 0, 0}, {0, 0, 0, 0}});
            uint32_t v = 0, sum = 0;
            int k = 0;
            size_t bone = 0;
            // k is the slot within vertex v, and sum is its weight so far in 31sts. Stored weights
            // 15, 9, 7 reach 31 at k = 2 and close the vertex with three bones. Weights 12, 9, 6
            // reach only 27, so the fourth slot gets 4/31 and takes the next bone index.
            for (size_t w = 0; w < weights.size() && v < n && bone < bones.size(); ++w)
            {
                BoneInfluence& b = mesh.m_Skin[v];
                b.weight[k] = float(double(weights[w]) / double(kWeightSum));
                b.boneIndex[k] = int32_t(bones[bone++]);
                sum += weights[w];
                // Tested before the third-slot case: a third weight that completes the sum has no
                // fourth bone, and taking one would use up the next vertex's first. The comparison
                // is not strict because the stored sum can exceed 31 when the source weights add
                // up to more than 1.
                if (sum >= kWeightSum)
                {
                    for (int j = k + 1; j < 4; ++j)
                        b.weight[j] = 0.0f, b.boneIndex[j] = 0;
                    ++v, k = 0, sum = 0;
                }
                else if (k == 2)
                {
                    // The fourth bone index is missing, so the walk ends and this vertex keeps its
                    // three weights.
                    if (bone >= bones.size())
                        break;
                    b.weight[3] = float(double(kWeightSum - sum) / double(kWeightSum));
                    b.boneIndex[3] = int32_t(bones[bone++]);
                    ++v, k = 0, sum = 0;
                }
                else
                    ++k;
            }
        }
        else
            DropChannel("bone weights");
    }

    // Built from the checks above, so the layout has a channel for exactly the data that is
    // decoded below.
    unsigned channels = 0;
    if (positions)
        channels |= kVertexChannelMaskVertex;
    if (normalsFit)
        channels |= kVertexChannelMaskNormal;
    if (uvsFit)
        channels |= kVertexChannelMaskTexCoord0 | (m_UV.Count() == 4 * n ? kVertexChannelMaskTexCoord1 : 0u);
    if (tangentsFit)
        channels |= kVertexChannelMaskTangent;
    if (colorsFit)
        channels |= kVertexChannelMaskColor;
    VertexData& data = mesh.m_VertexData;
    {
        // The old contents move into the temporary and are released at the end of the block,
        // before the new store is allocated.
        VertexData empty;
        data.swap(empty);
    }
    data.Resize(n, channels, mesh.GetStreamsLayout(), mesh.GetChannelsLayout());
    // The indices and bind poses decoded above remain on the mesh.
    if (n == 0)
        return;

    // Float channels are decoded straight into the store through their strides.
    std::vector<float> values(size_t(n) * 4);
    // first is the component to start from, not a vertex. A channel not stored as floats is
    // decoded into the scratch array and converted vertex by vertex.
    auto unpackInto = [&](const PackedFloatVector& packed, int channel, int components, int first) {
        if (data.GetChannel(channel).format == kChannelFormatFloat)
        {
            packed.UnpackFloats(reinterpret_cast<float*>(data.GetChannelPointer(channel)), components,
                                data.GetChannelStride(channel), first, int(n));
            return;
        }
        packed.UnpackFloats(values.data(), components, components * 4, first, int(n));
        for (uint32_t v = 0; v < n; ++v)
            WriteChannel(data, channel, v, &values[size_t(v) * size_t(components)], components);
    };
    unpackInto(m_Vertices, kShaderChannelVertex, 3, 0);
    // The second set begins after the 2n components of the first: at component 200 for 100
    // vertices.
    if (uvsFit)
        for (int set = 0; set < ((channels & kVertexChannelMaskTexCoord1) ? 2 : 1); ++set)
            unpackInto(m_UV, kShaderChannelTexCoord0 + set, 2, int(set * 2 * n));
    // Sized for the tangents, which have two flags per vertex; the normals use the first n.
    std::vector<uint32_t> signs(size_t(n) * 2);
    if (normalsFit)
    {
        // Normals cannot be unpacked straight into the store even when it holds floats, because z
        // has to be rebuilt from each pair first. This reuses the scratch array, so earlier
        // decoded values are gone.
        m_Normals.UnpackFloats(values.data(), 2, 8, 0, int(n));
        m_NormalSigns.UnpackInts(signs.data());
        for (uint32_t v = 0; v < n; ++v)
        {
            float normal[3];
            DecodeDirection(values[v * 2], values[v * 2 + 1], signs[v] != 0, normal);
            WriteChannel(data, kShaderChannelNormal, v, normal, 3);
        }
    }
    if (tangentsFit)
    {
        m_Tangents.UnpackFloats(values.data(), 2, 8, 0, int(n));
        m_TangentSigns.UnpackInts(signs.data());
        for (uint32_t v = 0; v < n; ++v)
        {
            float tangent[4];
            DecodeDirection(values[v * 2], values[v * 2 + 1], signs[v * 2] != 0, tangent);
            tangent[3] = signs[v * 2 + 1] != 0 ? 1.0f : -1.0f;
            WriteChannel(data, kShaderChannelTangent, v, tangent, 4);
        }
    }
    if (colorsFit)
    {
        // The words are copied back unchanged, undoing the raw copy in Compress; the stride steps
        // over whatever else shares the stream.
        std::vector<uint32_t> words(n);
        m_Colors.UnpackInts(words.data());
        uint8_t* p = data.GetChannelPointer(kShaderChannelColor);
        for (uint32_t v = 0; v < n; ++v)
            std::memcpy(p + size_t(v) * size_t(data.GetChannelStride(kShaderChannelColor)), &words[v], 4);
    }
}
