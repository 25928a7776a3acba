// Small-object allocator of a world: 14 size classes served from 16 KiB chunks through free lists.
#pragma once

#include "External/Box2D/Box2D/Common/b2Settings.h"

constexpr int32 b2_chunkSize = 16 * 1024;
constexpr int32 b2_maxBlockSize = 640;
constexpr int32 b2_blockSizes = 14;
constexpr int32 b2_chunkArrayIncrement = 128;

struct b2Block;
struct b2Chunk;

class b2BlockAllocator
{
public:
	b2BlockAllocator();
	~b2BlockAllocator();
	b2BlockAllocator(const b2BlockAllocator&) = delete;
	b2BlockAllocator& operator=(const b2BlockAllocator&) = delete;

	// Size 0 gives null; above b2_maxBlockSize the request goes to b2Alloc.
	void* Allocate(int32 size);
	// The caller passes the size it allocated with.
	void Free(void* p, int32 size);
	void Clear();

	int32 GetChunkCount() const { return m_chunkCount; }

private:
	b2Chunk* m_chunks;
	int32 m_chunkCount;
	int32 m_chunkSpace;
	b2Block* m_freeLists[b2_blockSizes];
};
