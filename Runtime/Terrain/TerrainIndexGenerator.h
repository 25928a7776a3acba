// TerrainIndexGenerator: the 16 triangulations of a 17 x 17 patch, one per edge mask (a clear bit stitches
// that edge to a neighbour one level coarser), each cached as one 16-bit triangle strip for the process.
#pragma once

#include <cstdint>

namespace TerrainIndexGenerator
{
// Edge bits: 1 the x = 0 edge, 2 the x = 16 edge, 4 the z = 16 edge, 8 the z = 0 edge.
// The cached strip of (mask & 15); valid until process clean-up. count = 0 when stripping failed.
const uint16_t* GetOptimizedIndexStrip(int edgeMask, unsigned& count);
// A new triangle list (three indices per triangle) the caller frees with delete[].
uint32_t* GetIndexBuffer(int edgeMask, unsigned& count);
// Frees every cached strip (process clean-up and tests).
void ClearCache();
} // namespace TerrainIndexGenerator
