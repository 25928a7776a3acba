// The canvas's drawing instructions and how they are ordered for drawing: the 60-byte canvas vertex, the
// handle that links a renderer's instruction into a canvas's data, the per-canvas instruction list, and the
// depth assignment, sort and cut into batches of equal material and texture.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "Runtime/Filters/Misc/UIVertex.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"

class Mesh;
class MaterialPropertyBlock;
namespace Velto
{
class Material;
}

namespace UI
{
struct CanvasData;

// The link of one renderer instruction into one canvas's data; indices are -1 while detached.
struct CanvasHandle
{
    CanvasData* data = nullptr;
    int instructionIndex = -1;
    int handleIndex = -1;
    int eventIndex = -1;

    bool IsAttached() const { return data != nullptr; }
    void Detach()
    {
        data = nullptr;
        instructionIndex = handleIndex = eventIndex = -1;
    }
};

inline constexpr float kInf = std::numeric_limits<float>::infinity();

enum MaskMode
{
    kMaskModeNone = 0,
    kMaskModeMask = 1,
    kMaskModeUnmask = 2,
};

// One element (or one nested canvas's slot) as the canvas draws it, in root-canvas space.
struct UIInstruction
{
    int material = 0;  // instance identifier
    int texture = 0;   // instance identifier
    int renderOrder = 0;
    Matrix4x4f matrix = Matrix4x4f::identity;
    Vector3f boundsMin{kInf, kInf, kInf};
    Vector3f boundsMax{-kInf, -kInf, -kInf};
    Rectf rect;
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    float inheritedAlpha = 1.0f;
    const UIVertex* vertices = nullptr;  // not owned
    int vertexCount = 0;
    int maskMode = kMaskModeNone;
    bool nestedCanvas = false;
};

struct CanvasData
{
    Matrix4x4f rootCanvasMatrix = Matrix4x4f::identity;  // world to root-canvas space
    std::vector<CanvasHandle*> handles;                    // null where a renderer was detached
    std::vector<UIInstruction> instructions;
    bool batchDirty = false;
    bool orderDirty = false;
};

void AddCanvasRendererToCanvas(CanvasHandle& handle, CanvasData& data);
void RemoveCanvasRendererFromCanvas(CanvasHandle& handle, CanvasData& data);
// Detaches the handles still attached to `data` and empties both lists (their storage stays).
void ClearCanvasData(CanvasData& data);
// The same, releasing the storage.
void DestroyCanvasData(CanvasData& data);

struct DepthSortEntry
{
    int depth;  // -1: not drawn
    int instructionIndex;
    int renderOrder;
    int material;
    int texture;
};

// A run of drawable instructions of one material and texture, or a nested canvas's slot.
struct BatchInstructions
{
    int vertexCount;
    const UIInstruction* firstInstruction;
    int instructionCount;
    bool geometry;
};

// Whether two rectangles overlap; rectangles that only touch do.
bool RectsOverlap(const Rectf& a, const Rectf& b);
// A depth for each instruction from the drawn ones before it that overlap it (a different material or
// texture lifts it one above them).
void PrepareDepthEntries(const UIInstruction* instructions, int count, DepthSortEntry* entries);
// The drawn instructions in draw order (depth, material, texture, render order); returns how many.
int SortForBatching(const UIInstruction* instructions, int count, UIInstruction* out);
// Cuts sorted instructions into batches.
void PrepareBatches(const UIInstruction* first, const UIInstruction* last, std::vector<BatchInstructions>& batches);
// One batch from `first` on; returns the instructions it took.
int PrepareBatchData(const UIInstruction* first, const UIInstruction* last, BatchInstructions& batch);

// Meshes are cut here so that 16-bit indices suffice.
inline constexpr int kMaxBatchVertices = 65535;

// One built mesh of a canvas: a sub-mesh per batch, with its material, its "_MainTex" block (null when the
// batch's texture is not a texture) and whether it is a nested canvas's slot.
struct BatchOutput
{
    std::vector<PPtr<Velto::Material>> materials;
    std::vector<MaterialPropertyBlock*> propertyBlocks; // owned
    Mesh* mesh = nullptr;
    int meshID = 0; // the mesh's instance identifier, to tell a destroyed mesh from a live one
    std::vector<bool> nestedCanvas;

    int GetSubMeshCount() const { return static_cast<int>(materials.size()); }
    Mesh* GetMesh() const;
    // The mesh's bounds, or an empty box at the origin without a mesh.
    AABB GetMeshBounds() const;
};
typedef std::map<unsigned, BatchOutput> BatchOutputs;

// Every output loses its mesh, materials and property blocks; the entries stay, with no sub-mesh.
void DestroyBatchOutput(BatchOutputs& outputs);
// Rebuilds the outputs from the first `count` instructions: sorted, cut into batches and baked into meshes
// of at most 65535 vertices, the canvas alpha multiplied into every vertex.
void CreateBatchOutput(const UIInstruction* instructions, int count, float alpha, BatchOutputs& outputs);
// Writes `count` batches into the output's mesh (made by the caller).
void GenerateInternalBatch(const BatchInstructions* batches, int count, BatchOutput& output, float alpha);
// The alpha the vertices get: quantised to a byte first, as a colour channel would be.
float QuantizeCanvasAlpha(float alpha);
// v <= 0.04045: v / 12.92; v < 1: ((v + 0.055) / 1.055)^2.4; else v^2.4.
float CanvasGammaToLinear(float value);
// The total of `vertexCount` the bake uses: trailing vertices beyond the last whole quad are left out.
int BakedVertexCount(int vertexCount);
} // namespace UI
