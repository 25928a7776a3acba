// Canvas batch meshes: the sorted, batched instructions written as the sub-meshes of meshes of at most
// 65535 vertices, with transform, colour and alpha baked into the vertices, one shared quad index list,
// and per sub-mesh the material and the texture block.
#include "Runtime/UI/CanvasBatching.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

namespace UI
{
namespace
{
const int kBatchMeshHideFlags = 13;
const int kSortedCopyOnStack = 12;
// Bake writes all six of these streams for each vertex, so the mesh must be sized with every one
// of them before iterators over its data are made.
const unsigned kAllBatchChannels = kVertexChannelMaskVertex | kVertexChannelMaskNormal | kVertexChannelMaskColor |
                                   kVertexChannelMaskTexCoord0 | kVertexChannelMaskTexCoord1 |
                                   kVertexChannelMaskTangent;

// Stores both the pointer and the instance ID in the output. GetMesh needs the pair to tell a live
// mesh from one destroyed elsewhere, so set them together.
Mesh* CreateBatchMesh(BatchOutput& output)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(kMeshClassID, 0, kMemBaseObject, kCreateOnMainThread));
    mesh->Reset();
    mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetHideFlags(kBatchMeshHideFlags);
    mesh->SetName("BatchedMesh");
    mesh->MarkDynamic();
    output.mesh = mesh;
    output.meshID = mesh->GetInstanceID();
    return mesh;
}

// Colour channels go to linear when the project's colour space is linear. Alpha is a coverage
// factor and is only multiplied, never converted.
ColorRGBAf CanvasTint(const UIInstruction& instruction, float alpha, bool linear)
{
    ColorRGBAf tint = instruction.color;
    if (linear)
    {
        tint.r = CanvasGammaToLinear(tint.r);
        tint.g = CanvasGammaToLinear(tint.g);
        tint.b = CanvasGammaToLinear(tint.b);
    }
    tint.a = tint.a * alpha;
    return tint;
}

// The upper-left 3 x 3 of the matrix, without the scale of its first column.
Matrix3x3f DirectionMatrix(const Matrix4x4f& m)
{
    // All nine elements are divided by the length of the first column, so a uniform scale drops
    // out: scale (2, 2, 2) leaves a pure rotation. With (2, 4, 2) the ratio stays, as 1, 2, 1. A
    // first column of nearly zero length leaves the matrix undivided, which avoids a division by
    // zero.
    Matrix3x3f n(m);
    const float length = std::sqrt(m.Get(0, 0) * m.Get(0, 0) + m.Get(1, 0) * m.Get(1, 0) + m.Get(2, 0) * m.Get(2, 0));
    if (length > 1e-6f)
        for (int i = 0; i < 9; ++i)
            n[i] /= length;
    return n;
}

// Bakes one instruction's vertices from `first` on; returns the box of the written positions.
void BakeInstruction(const UIInstruction& instruction, float alpha, bool linear, const VertexData& data, unsigned first,
                     MinMaxAABB& box)
{
    const ColorRGBAf tint = CanvasTint(instruction, alpha, linear);
    // Three factors meet here: the alpha inherited from above the element, the element's own
    // colour alpha and the canvas alpha, the last two already multiplied in the tint.
    const float elementAlpha = instruction.inheritedAlpha * tint.a;
    const Matrix4x4f& m = instruction.matrix;
    const Matrix3x3f n = DirectionMatrix(m);
    StrideIterator<Vector3f> position = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex) + first;
    StrideIterator<Vector3f> normal = data.MakeStrideIterator<Vector3f>(kShaderChannelNormal) + first;
    StrideIterator<ColorRGBA32> color = data.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor) + first;
    StrideIterator<Vector2f> uv0 = data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0) + first;
    StrideIterator<Vector2f> uv1 = data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord1) + first;
    StrideIterator<Vector4f> tangent = data.MakeStrideIterator<Vector4f>(kShaderChannelTangent) + first;
    const int count = BakedVertexCount(instruction.vertexCount);
    for (int i = 0; i < count; ++i)
    {
        const UIVertex& v = instruction.vertices[i];
        const Vector3f p = m.MultiplyPoint3(v.position);
        *position = p;
        box.Encapsulate(p);
        *normal = n.MultiplyVector3(v.normal);
        ColorRGBAf c = v.color.ToColorRGBAf();
        if (linear)
        {
            // The tint is already linear at this point, so the vertex colour must be converted
            // before the two are multiplied.
            c.r = CanvasGammaToLinear(c.r);
            c.g = CanvasGammaToLinear(c.g);
            c.b = CanvasGammaToLinear(c.b);
        }
        *color = ColorRGBA32(ColorRGBAf(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * elementAlpha));
        *uv0 = v.uv0;
        *uv1 = v.uv1;
        // Only the direction is transformed; w is carried over unchanged, since it holds a sign
        // and not a length.
        const Vector3f t = n.MultiplyVector3(Vector3f(v.tangent.x, v.tangent.y, v.tangent.z));
        *tangent = Vector4f(t.x, t.y, t.z, v.tangent.w);
        ++position, ++normal, ++color, ++uv0, ++uv1, ++tangent;
    }
}

// Returns null for ID 0, for an ID that no longer resolves and for an object that is not a
// texture. The caller owns the block; once stored in an output, it is deleted by
// DestroyBatchOutput.
MaterialPropertyBlock* MainTextureBlock(int textureID)
{
    if (textureID == 0)
        return nullptr;
    Object* object = Object::IDToPointerNoThreadCheck(textureID);
    if (object == nullptr || !object->IsDerivedFrom(kTextureClassID))
        return nullptr;
    Texture* texture = static_cast<Texture*>(object);
    MaterialPropertyBlock* block = new MaterialPropertyBlock();
    block->AddPropertyTexture(Tintforge::FastPropertyName("_MainTex"), texture->GetDimension(), texture->GetTextureID());
    return block;
}

// Scratch copy of the sorted instructions: on the stack for a few, else from the temporary allocator.
class SortedInstructions
{
public:
    explicit SortedInstructions(int count)
    {
        // 12 instructions still fit on the stack, 13 go to the heap. The heap block is raw memory
        // on which no constructor runs, so an entry may be read only after it has been written.
        if (count <= kSortedCopyOnStack)
            m_Data = m_Stack;
        else
        {
            m_Heap = VELTO_MALLOC_ALIGNED(kMemTempAlloc, sizeof(UIInstruction) * size_t(count), 16);
            m_Data = static_cast<UIInstruction*>(m_Heap);
        }
    }
    ~SortedInstructions()
    {
        if (m_Heap)
            VELTO_FREE(kMemTempAlloc, m_Heap);
    }
    // A copy would point into the other object's stack array or free the same heap block twice.
    SortedInstructions(const SortedInstructions&) = delete;
    SortedInstructions& operator=(const SortedInstructions&) = delete;
    UIInstruction* Get() { return m_Data; }

private:
    UIInstruction m_Stack[kSortedCopyOnStack];
    void* m_Heap = nullptr;
    UIInstruction* m_Data = nullptr;
};
} // namespace

// Rounds down to whole quads, as indices are built four vertices at a time: 7 gives 4, 3 gives 0,
// and a negative count gives 0.
int BakedVertexCount(int vertexCount)
{
    return vertexCount > 0 ? (vertexCount & ~3) : 0;
}

// Rounds to the nearest of 256 steps, so 0.5 becomes 128/255 and 1 stays 1. The mask keeps the low
// eight bits, which leaves the step intact for alpha from 0 to 1.
float QuantizeCanvasAlpha(float alpha)
{
    return float(int(std::floor(alpha * 255.0f + 0.5f)) & 0xFF) / 255.0f;
}

// The sRGB curve up to 1, then a plain power for brighter values. Both branches give 1 at 1, so
// there is no jump.
float CanvasGammaToLinear(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return std::pow(value, 2.4f);
}

Mesh* BatchOutput::GetMesh() const
{
    // The stored pointer may outlive its mesh, so it is compared with what the ID resolves to and
    // not dereferenced first.
    return mesh != nullptr && Object::IDToPointerNoThreadCheck(meshID) == mesh ? mesh : nullptr;
}

AABB BatchOutput::GetMeshBounds() const
{
    const Mesh* m = GetMesh();
    return m != nullptr ? m->GetBounds() : AABB::zero;
}

// Empties the entries but leaves them in the container. An entry that the next build does not
// reach therefore stays with a null mesh and empty lists.
void DestroyBatchOutput(BatchOutputs& outputs)
{
    for (auto& entry : outputs)
    {
        BatchOutput& output = entry.second;
        if (Mesh* mesh = output.GetMesh())
            DestroySingleObject(mesh);
        output.mesh = nullptr;
        output.meshID = 0;
        for (MaterialPropertyBlock* block : output.propertyBlocks)
            delete block;
        output.propertyBlocks.clear();
        output.materials.clear();
        output.nestedCanvas.clear();
    }
}

// Writes one mesh with one sub-mesh per batch, nested-canvas slots included, so that sub-mesh
// indices follow batch order. The output's lists must be empty on entry, because they are appended
// to.
void GenerateInternalBatch(const BatchInstructions* batches, int count, BatchOutput& output, float alpha)
{
    Mesh* mesh = output.GetMesh();
    if (mesh == nullptr)
        return;
    int total = 0;
    for (int j = 0; j < count; ++j)
        total += batches[j].vertexCount;
    // CreateBatchOutput splits between batches, so only a single batch that is too large by itself
    // gets here. Returning now leaves the output with an empty mesh and no materials.
    if (total > kMaxBatchVertices)
    {
        ErrorString(Format("Canvas element contains more than %d vertices. This is not supported", kMaxBatchVertices));
        return;
    }

    mesh->ResizeVertices(unsigned(total), kAllBatchChannels);
    mesh->SetSubMeshCount(unsigned(count), false);
    const bool linear = RunEngineQuery(kEngineQueryActiveColorSpaceIsLinear);
    const float canvasAlpha = QuantizeCanvasAlpha(alpha);
    const VertexData& data = mesh->GetVertexData();

    std::vector<MinMaxAABB> boxes(static_cast<size_t>(count));
    unsigned cursor = 0;
    for (int j = 0; j < count; ++j)
    {
        const BatchInstructions& batch = batches[j];
        if (!batch.geometry)
            continue;
        // Two cursors: this one moves past each baked instruction, while the outer one moves by
        // the batch's full count. Each batch thus starts at the vertex its index range expects.
        unsigned written = cursor;
        for (int k = 0; k < batch.instructionCount; ++k)
        {
            const UIInstruction& instruction = batch.firstInstruction[k];
            if (instruction.vertices == nullptr || BakedVertexCount(instruction.vertexCount) == 0)
                continue;
            BakeInstruction(instruction, canvasAlpha, linear, data, written, boxes[size_t(j)]);
            written += unsigned(BakedVertexCount(instruction.vertexCount));
        }
        cursor += unsigned(batch.vertexCount);
    }

    // One quad index list; each sub-mesh takes its quads' share in vertex order.
    std::vector<uint16_t> indices;
    indices.reserve(size_t(total / 4) * 6);
    for (int v = 0; v + 3 < total; v += 4)
    {
        const uint16_t q = uint16_t(v);
        // Two triangles share the diagonal: for v = 4 they are 4, 5, 6 and 6, 7, 4.
        const uint16_t quad[6] = {q, uint16_t(q + 1), uint16_t(q + 2), uint16_t(q + 2), uint16_t(q + 3), q};
        indices.insert(indices.end(), quad, quad + 6);
    }
    MinMaxAABB meshBox;
    size_t firstIndex = 0;
    for (int j = 0; j < count; ++j)
    {
        // Six indices per four vertices, matching the shared list. After a batch of 8 vertices the
        // next share starts at index 12, which refers to vertex 8.
        const unsigned n = unsigned(batches[j].vertexCount / 4) * 6;
        // The sub-mesh's box is recomputed from its indices: the box of the positions written for it.
        mesh->SetIndicesComplex(n ? indices.data() + firstIndex : nullptr, n, unsigned(j), kPrimitiveTriangles,
                                kMeshIndices16Bit);
        firstIndex += n;
        // A batch that wrote no positions must not stretch the mesh's box.
        const bool hasVertices = batches[j].geometry && boxes[size_t(j)].IsValid();
        if (hasVertices)
            meshBox.Encapsulate(boxes[size_t(j)]);
    }
    mesh->SetBounds(meshBox.IsValid() ? AABB(meshBox) : AABB::zero);
    // The vertices were written directly through iterators, so the mesh has to be told that its
    // channels changed.
    mesh->SetChannelsDirty(kAllBatchChannels, true);

    for (int j = 0; j < count; ++j)
    {
        const BatchInstructions& batch = batches[j];
        PPtr<Velto::Material> material;
        MaterialPropertyBlock* block = nullptr;
        // The first instruction supplies material and texture for the whole batch. A nested-canvas
        // slot gets a null material and block, yet is still pushed, so that entry j of all three
        // lists describes sub-mesh j.
        if (batch.geometry)
        {
            material.SetInstanceID(batch.firstInstruction->material);
            block = MainTextureBlock(batch.firstInstruction->texture);
        }
        output.materials.push_back(material);
        output.propertyBlocks.push_back(block);
        output.nestedCanvas.push_back(!batch.geometry);
    }
}

// Rebuilds everything: drops the old outputs, sorts into a scratch copy, groups that into batches,
// then fills meshes in order. The batches point into the scratch copy, so it must live until the
// last mesh is generated.
void CreateBatchOutput(const UIInstruction* instructions, int count, float alpha, BatchOutputs& outputs)
{
    DestroyBatchOutput(outputs);
    SortedInstructions sorted(std::max(count, 1));
    const int drawn = SortForBatching(instructions, count, sorted.Get());
    std::vector<BatchInstructions> batches;
    PrepareBatches(sorted.Get(), sorted.Get() + drawn, batches);

    unsigned index = 0;
    BatchOutput* current = &outputs[index];
    // Made before the early return, so output 0 has a mesh even when there is nothing to draw.
    if (current->GetMesh() == nullptr)
        CreateBatchMesh(*current);
    if (batches.empty())
        return;
    int sum = 0;
    size_t start = 0;
    for (size_t i = 0; i < batches.size(); ++i)
    {
        sum += batches[i].vertexCount;
        // With batches of 40000, 20000 and 10000 vertices the third raises the sum to 70000, so
        // the first two fill one mesh and the third opens the next. The test on start prevents
        // flushing an empty range when the first batch alone exceeds the limit.
        if (sum > kMaxBatchVertices && i > start)
        {
            GenerateInternalBatch(batches.data() + start, int(i - start), *current, alpha);
            current = &outputs[++index];
            if (current->GetMesh() == nullptr)
                CreateBatchMesh(*current);
            sum = batches[i].vertexCount;
            start = i;
        }
    }
    // The loop flushes only when a later batch does not fit, so the last range is always still
    // pending here.
    GenerateInternalBatch(batches.data() + start, int(batches.size() - start), *current, alpha);
}
} // namespace UI
