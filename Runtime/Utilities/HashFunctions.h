// The seeds the engine hashes with and small helpers over the MurmurHash2 family. The seeds only
// spread hash-table keys, but cached hashes match only while they stay fixed.
#pragma once

#include <cstdint>

#include "External/MurmurHash/MurmurHash2.h"

// Property blocks of renderers, a shader pass's property values, render state blocks.
const uint32_t kRenderStateHashSeed = 0x9747B28Cu;
// Name keys of the script class cache.
const uint32_t kScriptClassNameHashSeed = 0xD00DD00Du;
// Keys of the particle collision plane cache (the 12 bytes of a position).
const uint64_t kCollisionPlaneHashSeed = 0xDEADBEEF186726FEull;
