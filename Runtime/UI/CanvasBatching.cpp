// Canvas instruction lists and draw order: attaching and detaching renderer handles, the depth of each
// instruction from the overlapping ones drawn before it, the sort into draw order and the cut into batches.
#include "Runtime/UI/CanvasBatching.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"

namespace UI
{
namespace
{
// Instructions share one depth search block of this many.
const int kBlockSize = 16;

// Scratch storage: on the stack up to `StackBytes`, from the temporary allocator beyond.
template<class T, size_t StackBytes>
class ScratchArray
{
public:
    // Both paths hand out raw storage and run no constructors, so an element must be written
    // before it is read, and T must need no destructor. The callers here fill each slot in index
    // order first.
    explicit ScratchArray(size_t count)
    {
        if (count * sizeof(T) <= StackBytes)
            m_Data = reinterpret_cast<T*>(m_Stack);
        else
        {
            m_Heap = VELTO_MALLOC_ALIGNED(kMemTempAlloc, count * sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
            m_Data = static_cast<T*>(m_Heap);
        }
    }
    ~ScratchArray()
    {
        if (m_Heap)
            VELTO_FREE(kMemTempAlloc, m_Heap);
    }
    // m_Data may point into the object's own m_Stack, so a copied object would point into the
    // other one's buffer, and a copied m_Heap would be freed twice.
    ScratchArray(const ScratchArray&) = delete;
    ScratchArray& operator=(const ScratchArray&) = delete;
    T* Get() { return m_Data; }
    T& operator[](size_t i) { return m_Data[i]; }

private:
    alignas(16) unsigned char m_Stack[StackBytes > 0 ? StackBytes : 1];
    // Stays null while the stack buffer is in use; the destructor frees only what is set here.
    void* m_Heap = nullptr;
    T* m_Data = nullptr;
};

// A nested canvas's slot counts as drawn even without vertices or a material, because it has to
// keep its place among the elements around it.
bool IsDrawn(const UIInstruction& instruction)
{
    return (instruction.vertexCount != 0 && instruction.material != 0) || instruction.nestedCanvas;
}

// Works on the far edges and turns them back into a size: x 0 width 10 with x 5 width 20 gives x 0
// width 25.
Rectf Union(const Rectf& a, const Rectf& b)
{
    const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    const float xMax = std::max(a.x + a.width, b.x + b.width), yMax = std::max(a.y + a.height, b.y + b.height);
    return Rectf(x, y, xMax - x, yMax - y);
}

// Depth comes first so that nothing moves below an element it must cover. Within one depth,
// material and texture bring equal instructions next to each other, which is what lets
// PrepareBatchData take them as one run.
bool DrawOrderLess(const DepthSortEntry& a, const DepthSortEntry& b)
{
    if (a.depth != b.depth)
        return a.depth < b.depth;
    if (a.material != b.material)
        return a.material < b.material;
    if (a.texture != b.texture)
        return a.texture < b.texture;
    return a.renderOrder < b.renderOrder;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Instruction lists

void AddCanvasRendererToCanvas(CanvasHandle& handle, CanvasData& data)
{
    // Both indices are read before the lists grow, so they name the slots that the two appends
    // below fill.
    handle.handleIndex = static_cast<int>(data.handles.size());
    handle.instructionIndex = static_cast<int>(data.instructions.size());
    handle.data = &data;
    data.instructions.emplace_back();
    data.handles.push_back(&handle);
    data.batchDirty = true;
    data.orderDirty = true;
}

void RemoveCanvasRendererFromCanvas(CanvasHandle& handle, CanvasData& data)
{
    // The slot is nulled and not erased, since erasing would shift the later entries and make
    // their handleIndex wrong. It has to happen before Detach, which resets handleIndex to -1.
    if (handle.IsAttached() && handle.data == &data && handle.handleIndex >= 0 &&
        static_cast<size_t>(handle.handleIndex) < data.handles.size())
        data.handles[static_cast<size_t>(handle.handleIndex)] = nullptr;
    if (handle.data == &data)
        handle.Detach();
    data.batchDirty = true;
    data.orderDirty = true;
}

void ClearCanvasData(CanvasData& data)
{
    // A handle that has since been attached to other data is left as it is.
    for (CanvasHandle* handle : data.handles)
        if (handle && handle->data == &data)
            handle->Detach();
    data.handles.clear();
    data.instructions.clear();
}

void DestroyCanvasData(CanvasData& data)
{
    ClearCanvasData(data);
    // Clearing a vector keeps its capacity; swapping with an empty temporary gives the memory
    // back.
    std::vector<CanvasHandle*>().swap(data.handles);
    std::vector<UIInstruction>().swap(data.instructions);
}

// ---------------------------------------------------------------------------------------------------
// Depth and draw order

bool RectsOverlap(const Rectf& a, const Rectf& b)
{
    // Because the comparisons include equality, a rectangle of zero size still overlaps one that
    // contains its point.
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

// Example: A has material 1 and depth 0. B, material 2, overlaps A and gets 1. C, material 1,
// overlaps both: A allows 0, B demands 2, so C gets 2. D, material 1, overlaps nothing, gets 0 and
// can share a batch with A. Instructions are handled in order, as each one reads the finished
// depths of those before it.
void PrepareDepthEntries(const UIInstruction* instructions, int count, DepthSortEntry* entries)
{
    if (count <= 0)
        return;
    // Rounds up: 16 instructions need one block, 17 need two.
    const int blocks = (count + kBlockSize - 1) / kBlockSize;
    ScratchArray<Rectf, 2000> blockRects(static_cast<size_t>(blocks));
    for (int i = 0; i < count; ++i)
    {
        const UIInstruction& instruction = instructions[i];
        DepthSortEntry& entry = entries[i];
        entry.instructionIndex = i;
        entry.renderOrder = instruction.renderOrder;
        entry.material = instruction.material;
        entry.texture = instruction.texture;

        // Every instruction, drawn or not, grows its block's rectangle.
        const int block = i / kBlockSize;
        // The first instruction of a block assigns the rectangle instead of growing it, because
        // the scratch storage starts uninitialised.
        blockRects[block] = (i % kBlockSize == 0) ? instruction.rect : Union(blockRects[block], instruction.rect);

        if (!IsDrawn(instruction))
        {
            entry.depth = -1;
            continue;
        }
        int depth = 0;
        for (int b = 0; b <= block; ++b)
        {
            // The block's rectangle encloses those of its instructions so far, so one failed test
            // rules out up to 16 comparisons.
            if (!RectsOverlap(blockRects[b], instruction.rect))
                continue;
            // Stops before the instruction itself, whose depth is not set yet: for i = 20, block 0
            // covers 0 to 15 and block 1 covers 16 to 19.
            const int end = std::min(i, b * kBlockSize + kBlockSize);
            for (int k = b * kBlockSize; k < end; ++k)
            {
                const int below = entries[k].depth;
                if (below == -1 || !RectsOverlap(instructions[k].rect, instruction.rect))
                    continue;
                const bool sameBatch =
                    instructions[k].material == instruction.material && instructions[k].texture == instruction.texture;
                depth = std::max(depth, sameBatch ? below : below + 1);
            }
        }
        entry.depth = depth;
    }
}

// `out` needs room for `count` instructions and must not be the input array, which is still read
// while `out` is written.
int SortForBatching(const UIInstruction* instructions, int count, UIInstruction* out)
{
    if (count <= 0)
        return 0;
    ScratchArray<DepthSortEntry, 100 * sizeof(DepthSortEntry)> entries(static_cast<size_t>(count));
    PrepareDepthEntries(instructions, count, entries.Get());
    // Only the small entries are moved by the sort; each drawn instruction is then copied once
    // through its instructionIndex.
    std::sort(entries.Get(), entries.Get() + count, &DrawOrderLess);
    int written = 0;
    for (int i = 0; i < count; ++i)
        if (entries[i].depth != -1)
            out[written++] = instructions[entries[i].instructionIndex];
    return written;
}

// Needs first != last, since it reads `first` at once. The result is at least 1, because a first
// instruction that is no nested canvas matches itself; PrepareBatches relies on this to advance.
// The batch keeps a pointer into the caller's array, which must outlive it.
int PrepareBatchData(const UIInstruction* first, const UIInstruction* last, BatchInstructions& batch)
{
    batch.firstInstruction = first;
    if (first->nestedCanvas)
    {
        batch.vertexCount = 0;
        batch.instructionCount = 1;
        batch.geometry = false;
        return 1;
    }
    int taken = 0;
    int vertices = 0;
    for (const UIInstruction* it = first; it != last; ++it)
    {
        if (it->nestedCanvas || it->material != first->material || it->texture != first->texture)
            break;
        vertices += BakedVertexCount(it->vertexCount);
        ++taken;
    }
    batch.vertexCount = vertices;
    batch.instructionCount = taken;
    batch.geometry = true;
    return taken;
}

// Appends without clearing `batches`. Materials 1, 1, a nested slot, then 1 again, with one
// texture, give three batches of 2, 1 and 1 instructions: the slot splits the run.
void PrepareBatches(const UIInstruction* first, const UIInstruction* last, std::vector<BatchInstructions>& batches)
{
    while (first < last)
    {
        BatchInstructions batch;
        first += PrepareBatchData(first, last, batch);
        batches.push_back(batch);
    }
}
} // namespace UI
