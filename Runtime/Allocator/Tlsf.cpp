// The TLSF pool: size classes, free lists with two bitmaps, split and merge of physical neighbours.
//
// A block's header is {previous physical block, size word, next free, previous free}. The previous
// pointer lies in the last 8 bytes of the previous block and is only valid while that block is free;
// the free links exist only while the block is free, so a used block costs its size word alone.
#include "Runtime/Allocator/Tlsf.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
// Serves blocks of varying size from one caller-supplied area and keeps all its state in a control
// structure at the area's start. A request is rounded up, mapped to a size class, and two bitmaps
// find the first filled class that fits; the block leaves its free list and any large enough rest
// goes back. Release merges a block with its free physical neighbours before listing it, so two
// free blocks never stay side by side. No lock is taken, so calls on one pool must not overlap.
constexpr int kSlIndexCountLog2 = 5;
constexpr int kSlIndexCount = 1 << kSlIndexCountLog2;
constexpr int kAlignSizeLog2 = 3;
constexpr size_t kAlignSize = size_t(1) << kAlignSizeLog2;
constexpr int kFlIndexMax = 32;
constexpr int kFlIndexShift = kSlIndexCountLog2 + kAlignSizeLog2;
// With a shift of 5 + 3 = 8 there are 32 - 8 + 1 = 25 rows: row 0 holds sizes below 256 in steps
// of 8, and each later row covers one power of two cut into 32 equal steps.
constexpr int kFlIndexCount = kFlIndexMax - kFlIndexShift + 1;
constexpr size_t kSmallBlockSize = size_t(1) << kFlIndexShift;

struct BlockHeader
{
    BlockHeader* prevPhysical;
    size_t size;
    BlockHeader* nextFree;
    BlockHeader* prevFree;
};

// Sizes are multiples of 8, so the low bits of the size word can carry flags. Reading a size must
// mask them out, as BlockSize does.
constexpr size_t kFreeBit = 1;
constexpr size_t kPrevFreeBit = 2;
constexpr size_t kBlockOverhead = sizeof(size_t);
constexpr size_t kBlockStartOffset = offsetof(BlockHeader, size) + sizeof(size_t);
// 24 bytes: a free block must hold its two links and, in its last 8 bytes, the next header's back
// pointer.
constexpr size_t kBlockSizeMin = sizeof(BlockHeader) - sizeof(BlockHeader*);
constexpr size_t kBlockSizeMax = size_t(1) << kFlIndexMax;

struct Control
{
    // Ends each free list in place of a null pointer, so linking and unlinking can write through a
    // neighbour without testing it.
    BlockHeader nullBlock;
    // Bit i is set while slBitmap[i] is non-zero, and bit j of slBitmap[i] while blocks[i][j]
    // holds a real block.
    uint32_t flBitmap;
    uint32_t slBitmap[kFlIndexCount];
    BlockHeader* blocks[kFlIndexCount][kSlIndexCount];
};

// The first block's header begins 8 bytes before the pool; the sentinel at the end takes 8 more.
constexpr size_t kPoolOverhead = 2 * kBlockOverhead;
static_assert(sizeof(Control) + kPoolOverhead == 6552, "control structure and pool overhead");

int HighestBit(size_t value)
{
    // The builtin is undefined for 0, hence the separate case.
    return value ? 63 - __builtin_clzll(value) : -1;
}

int LowestBit(uint32_t value)
{
    return value ? __builtin_ctz(value) : -1;
}

// Both roundings need a power of two for align: with 8, 100 goes up to 104 or down to 96.
size_t TlsfAlignUp(size_t x, size_t align) { return (x + (align - 1)) & ~(align - 1); }
size_t AlignDown(size_t x, size_t align) { return x - (x & (align - 1)); }

size_t BlockSize(const BlockHeader* block) { return block->size & ~(kFreeBit | kPrevFreeBit); }
void SetBlockSize(BlockHeader* block, size_t size) { block->size = size | (block->size & (kFreeBit | kPrevFreeBit)); }
bool IsLast(const BlockHeader* block) { return BlockSize(block) == 0; }
bool IsFree(const BlockHeader* block) { return (block->size & kFreeBit) != 0; }
void SetFree(BlockHeader* block) { block->size |= kFreeBit; }
void SetUsed(BlockHeader* block) { block->size &= ~kFreeBit; }
bool IsPrevFree(const BlockHeader* block) { return (block->size & kPrevFreeBit) != 0; }
void SetPrevFree(BlockHeader* block) { block->size |= kPrevFreeBit; }
void SetPrevUsed(BlockHeader* block) { block->size &= ~kPrevFreeBit; }

BlockHeader* FromPointer(const void* pointer)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(pointer)) - kBlockStartOffset);
}
void* ToPointer(const BlockHeader* block)
{
    return const_cast<char*>(reinterpret_cast<const char*>(block)) + kBlockStartOffset;
}
BlockHeader* OffsetToBlock(const void* pointer, ptrdiff_t offset)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(pointer)) + offset);
}

BlockHeader* NextBlock(const BlockHeader* block)
{
    // The next header starts 8 bytes before this payload ends, because its back pointer shares
    // those bytes: a payload at P of size 64 puts it at P + 56. Not for the sentinel, whose size
    // of 0 leads to no real block.
    return OffsetToBlock(ToPointer(block), static_cast<ptrdiff_t>(BlockSize(block) - kBlockOverhead));
}

BlockHeader* LinkNext(BlockHeader* block)
{
    BlockHeader* next = NextBlock(block);
    // Overwrites the last 8 bytes of this block's payload, so it may run only while they hold no
    // user data.
    next->prevPhysical = block;
    return next;
}

void MarkAsFree(BlockHeader* block)
{
    // Being free is recorded twice, in the block's own bit and in the next block's previous-free
    // bit. The second one tells the neighbour that its back pointer may be read.
    BlockHeader* next = LinkNext(block);
    SetPrevFree(next);
    SetFree(block);
}

void MarkAsUsed(BlockHeader* block)
{
    SetPrevUsed(NextBlock(block));
    SetUsed(block);
}

// Rounded up to 8 and at least the smallest block; 0 for 0 and for sizes beyond the largest block.
size_t AdjustRequestSize(size_t size)
{
    if (size == 0 || size >= kBlockSizeMax)
        return 0;
    const size_t aligned = TlsfAlignUp(size, kAlignSize);
    return aligned < kBlockSizeMin ? kBlockSizeMin : aligned;
}

// Gives the class a block of this size is filed under, rounding down. For 1000 the highest bit is
// 9, so fl = 9 - 7 = 2; 1000 >> 4 = 62, and the XOR with 32 drops the leading bit, leaving sl = 30
// for sizes 992 to 1007.
void MappingInsert(size_t size, int* fl, int* sl)
{
    if (size < kSmallBlockSize)
    {
        *fl = 0;
        *sl = static_cast<int>(size / (kSmallBlockSize / kSlIndexCount));
        return;
    }
    const int bit = HighestBit(size);
    *sl = static_cast<int>(size >> (bit - kSlIndexCountLog2)) ^ kSlIndexCount;
    *fl = bit - (kFlIndexShift - 1);
}

// Rounds up to the next class boundary, so any block of the class found will do.
void MappingSearch(size_t size, int* fl, int* sl)
{
    // For 1000 this adds 15, and 1015 maps to sl 31, where blocks start at 1008; class 30 might
    // have offered one of 992. Below 256 it adds at most 3, so a multiple of 8 keeps its exact
    // class.
    if (size >= (size_t(1) << kSlIndexCountLog2))
        size += (size_t(1) << (HighestBit(size) - kSlIndexCountLog2)) - 1;
    MappingInsert(size, fl, sl);
}

BlockHeader* SearchSuitableBlock(Control* control, int* fl, int* sl)
{
    uint32_t slMap = control->slBitmap[*fl] & (~0u << *sl);
    if (!slMap)
    {
        // Nothing fits in this row, so take the lowest filled row above, where every block is
        // larger. The test avoids a shift by 32, which is undefined.
        const uint32_t flMap = *fl + 1 < 32 ? control->flBitmap & (~0u << (*fl + 1)) : 0;
        if (!flMap)
            return nullptr;
        *fl = LowestBit(flMap);
        slMap = control->slBitmap[*fl];
    }
    *sl = LowestBit(slMap);
    // fl and sl now name the class actually found, which the caller needs to unlink the block.
    return control->blocks[*fl][*sl];
}

void RemoveFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
{
    BlockHeader* prev = block->prevFree;
    BlockHeader* next = block->nextFree;
    next->prevFree = prev;
    prev->nextFree = next;
    if (control->blocks[fl][sl] == block)
    {
        control->blocks[fl][sl] = next;
        // The list is empty now, so its bit goes, and the row's bit with the last class. A stale
        // bit would make the search hand out the null block.
        if (next == &control->nullBlock)
        {
            control->slBitmap[fl] &= ~(1u << sl);
            if (!control->slBitmap[fl])
                control->flBitmap &= ~(1u << fl);
        }
    }
}

// Adds at the head, so the block freed last is the first of its class to be reused.
void InsertFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
{
    BlockHeader* current = control->blocks[fl][sl];
    block->nextFree = current;
    block->prevFree = &control->nullBlock;
    current->prevFree = block;
    control->blocks[fl][sl] = block;
    control->flBitmap |= 1u << fl;
    control->slBitmap[fl] |= 1u << sl;
}

// Derives the class from the current size, so it must run before a merge changes that size.
void BlockRemove(Control* control, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), &fl, &sl);
    RemoveFreeBlock(control, block, fl, sl);
}

void BlockInsert(Control* control, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), &fl, &sl);
    InsertFreeBlock(control, block, fl, sl);
}

bool CanSplit(const BlockHeader* block, size_t size)
{
    // The rest needs its own size word and at least 24 bytes: a block of 128 splits for 64,
    // leaving 128 - 72 = 56, but is handed out whole for 104.
    return BlockSize(block) >= sizeof(BlockHeader) + size;
}

BlockHeader* Split(BlockHeader* block, size_t size)
{
    BlockHeader* remaining = OffsetToBlock(ToPointer(block), static_cast<ptrdiff_t>(size - kBlockOverhead));
    const size_t remainingSize = BlockSize(block) - (size + kBlockOverhead);
    // A plain store, since this word held payload until now. It leaves the previous-free bit
    // clear, and each caller then sets it to suit the front part.
    remaining->size = remainingSize;
    SetBlockSize(block, size);
    MarkAsFree(remaining);
    return remaining;
}

BlockHeader* Absorb(BlockHeader* previous, BlockHeader* block)
{
    // The added size is a multiple of 8, so the flags of the first block survive. The absorbed
    // size word becomes 8 bytes of payload.
    previous->size += BlockSize(block) + kBlockOverhead;
    LinkNext(previous);
    return previous;
}

BlockHeader* MergePrevious(Control* control, BlockHeader* block)
{
    // The back pointer may be read only after this test: while the predecessor is in use, those
    // bytes are its payload.
    if (!IsPrevFree(block))
        return block;
    BlockHeader* previous = block->prevPhysical;
    BlockRemove(control, previous);
    return Absorb(previous, block);
}

BlockHeader* MergeNext(Control* control, BlockHeader* block)
{
    BlockHeader* next = NextBlock(block);
    // The sentinel is marked used, so merging stops at the end of the pool.
    if (!IsFree(next))
        return block;
    BlockRemove(control, next);
    return Absorb(block, next);
}

// Works on a block that is off its list but still flagged free, hence the back pointer and
// previous-free bit for the rest.
void TrimFree(Control* control, BlockHeader* block, size_t size)
{
    if (!CanSplit(block, size))
        return;
    BlockHeader* remaining = Split(block, size);
    LinkNext(block);
    SetPrevFree(remaining);
    BlockInsert(control, remaining);
}

void TrimUsed(Control* control, BlockHeader* block, size_t size)
{
    if (!CanSplit(block, size))
        return;
    BlockHeader* remaining = Split(block, size);
    SetPrevUsed(remaining);
    // After a shrink the tail may border a free block, so it merges before being listed. TrimFree
    // needs no such step, as a free block has no free neighbour.
    remaining = MergeNext(control, remaining);
    BlockInsert(control, remaining);
}

BlockHeader* LocateFree(Control* control, size_t size)
{
    // AdjustRequestSize answers 0 for a request that cannot be met; it becomes null here, and
    // PrepareUsed passes that on.
    if (!size)
        return nullptr;
    int fl, sl;
    MappingSearch(size, &fl, &sl);
    // A request near the largest size maps beyond the last class.
    if (fl >= kFlIndexCount)
        return nullptr;
    BlockHeader* block = SearchSuitableBlock(control, &fl, &sl);
    if (block)
        RemoveFreeBlock(control, block, fl, sl);
    return block;
}

void* PrepareUsed(Control* control, BlockHeader* block, size_t size)
{
    if (!block)
        return nullptr;
    // Trimming comes first, so that MarkAsUsed clears the previous-free bit of the block that
    // finally follows.
    TrimFree(control, block, size);
    MarkAsUsed(block);
    return ToPointer(block);
}

BlockHeader* FirstBlock(tlsf_t tlsf)
{
    return OffsetToBlock(static_cast<char*>(tlsf) + sizeof(Control), -static_cast<ptrdiff_t>(kBlockOverhead));
}

void PrintBlock(void* block, size_t size, int used, void* /*user*/)
{
    printf("\t%p %s size: %x (%p)\n", block, used ? "used" : "free", static_cast<unsigned>(size),
           static_cast<void*>(FromPointer(block)));
}
} // namespace

size_t tlsf_overhead()
{
    return sizeof(Control) + kPoolOverhead;
}

tlsf_t tlsf_create(void* memory, size_t bytes)
{
    // 6580 bytes give 6576 - 6552 = 24, the smallest pool accepted. Testing bytes first keeps the
    // unsigned subtraction from wrapping.
    const size_t usable = bytes > tlsf_overhead() ? AlignDown(bytes, kAlignSize) - tlsf_overhead() : 0;
    if (!memory || (reinterpret_cast<uintptr_t>(memory) & (kAlignSize - 1)) || usable < kBlockSizeMin ||
        usable > kBlockSizeMax)
    {
        printf("tlsf_create: Pool size must be at least %d bytes.\n", static_cast<int>(tlsf_overhead() + kBlockSizeMin));
        return nullptr;
    }
    Control* control = static_cast<Control*>(memory);
    control->nullBlock.nextFree = &control->nullBlock;
    control->nullBlock.prevFree = &control->nullBlock;
    control->flBitmap = 0;
    for (int i = 0; i < kFlIndexCount; ++i)
    {
        control->slBitmap[i] = 0;
        for (int j = 0; j < kSlIndexCount; ++j)
            control->blocks[i][j] = &control->nullBlock;
    }

    // The first block's previous pointer would lie inside the control structure; it is never
    // read, because the block is marked as having a used predecessor.
    BlockHeader* block = FirstBlock(memory);
    block->size = usable;
    SetFree(block);
    SetPrevUsed(block);
    BlockInsert(control, block);

    // The sentinel's size word fills the last 8 bytes of the pool. Its link fields would lie past
    // the end, but it is never free and so never listed.
    BlockHeader* sentinel = LinkNext(block);
    sentinel->size = 0;
    SetUsed(sentinel);
    SetPrevFree(sentinel);
    return memory;
}

void tlsf_destroy(tlsf_t /*tlsf*/) {}

void* tlsf_malloc(tlsf_t tlsf, size_t size)
{
    Control* control = static_cast<Control*>(tlsf);
    const size_t adjusted = AdjustRequestSize(size);
    return PrepareUsed(control, LocateFree(control, adjusted), adjusted);
}

void tlsf_free(tlsf_t tlsf, void* pointer)
{
    if (!pointer)
        return;
    Control* control = static_cast<Control*>(tlsf);
    BlockHeader* block = FromPointer(pointer);
    // The block is listed only after both merges, since they change its size and perhaps its
    // start: after MergePrevious the variable may name the predecessor.
    MarkAsFree(block);
    block = MergePrevious(control, block);
    block = MergeNext(control, block);
    BlockInsert(control, block);
}

void* tlsf_realloc(tlsf_t tlsf, void* pointer, size_t size)
{
    if (pointer && size == 0)
    {
        tlsf_free(tlsf, pointer);
        return nullptr;
    }
    if (!pointer)
        return tlsf_malloc(tlsf, size);

    Control* control = static_cast<Control*>(tlsf);
    BlockHeader* block = FromPointer(pointer);
    BlockHeader* next = NextBlock(block);
    const size_t current = BlockSize(block);
    // What the block would hold with its neighbour absorbed, size word included: 64 + 56 + 8 =
    // 128. It counts only if the neighbour is free.
    const size_t combined = current + BlockSize(next) + kBlockOverhead;
    const size_t adjusted = AdjustRequestSize(size);
    // Too large for any block: fail and keep the block (trimming to 0 would wreck it).
    if (!adjusted)
        return nullptr;

    if (adjusted > current && (!IsFree(next) || adjusted > combined))
    {
        void* moved = tlsf_malloc(tlsf, size);
        if (moved)
        {
            memcpy(moved, pointer, current < size ? current : size);
            tlsf_free(tlsf, pointer);
        }
        return moved;
    }
    if (adjusted > current)
    {
        MergeNext(control, block);
        // The block was used all along; this call is for the block behind, whose previous-free bit
        // still describes the absorbed neighbour.
        MarkAsUsed(block);
    }
    TrimUsed(control, block, adjusted);
    return pointer;
}

size_t tlsf_block_size(const void* pointer)
{
    return pointer ? BlockSize(FromPointer(pointer)) : 0;
}

int tlsf_check_heap(tlsf_t tlsf)
{
    Control* control = static_cast<Control*>(tlsf);
    int status = 0;
    auto check = [&status](bool ok) {
        if (!ok)
            --status;
    };

    // Physical order: each block's previous-free flag must describe its predecessor.
    bool previousFree = false;
    for (BlockHeader* block = FirstBlock(tlsf);; block = NextBlock(block))
    {
        check(IsPrevFree(block) == previousFree);
        if (IsLast(block))
            break;
        previousFree = IsFree(block);
    }

    for (int i = 0; i < kFlIndexCount; ++i)
    {
        for (int j = 0; j < kSlIndexCount; ++j)
        {
            const bool flBit = (control->flBitmap & (1u << i)) != 0;
            const bool slBit = (control->slBitmap[i] & (1u << j)) != 0;
            const BlockHeader* block = control->blocks[i][j];
            if (!flBit)
                check(!slBit);
            if (!slBit)
            {
                check(block == &control->nullBlock);
                continue;
            }
            check(block != &control->nullBlock);
            while (block != &control->nullBlock)
            {
                // Both neighbours must be in use, or a merge was missed, and the class must match
                // the size, because BlockRemove looks for the block there.
                check(IsFree(block));
                check(!IsPrevFree(block));
                check(!IsFree(NextBlock(block)));
                check(IsPrevFree(NextBlock(block)));
                check(BlockSize(block) >= kBlockSizeMin);
                int fl, sl;
                MappingInsert(BlockSize(block), &fl, &sl);
                check(fl == i && sl == j);
                block = block->nextFree;
            }
        }
    }
    return status;
}

void tlsf_walk_heap(tlsf_t tlsf, tlsf_walker walker, void* user)
{
    if (!walker)
        walker = &PrintBlock;
    // The next header is computed from this block's size after the walker returns, so a walker
    // must leave the headers alone. The sentinel is not reported.
    for (BlockHeader* block = FirstBlock(tlsf); block && !IsLast(block); block = NextBlock(block))
        walker(ToPointer(block), BlockSize(block), !IsFree(block), user);
}
