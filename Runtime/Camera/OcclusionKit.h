// The occlusion-culling kit as the scene settings see it: load baked data from bytes, report its size,
// release it. This platform has no kit: the null kit rejects every buffer, so levels cull by frustum.
#pragma once

#include <cstddef>
#include <cstdint>

class OcclusionKit
{
public:
    virtual ~OcclusionKit() = default;
    // The loaded data, or null; status 0 means loaded.
    virtual const void* LoadFromBuffer(const uint8_t* bytes, size_t size, int& status) = 0;
    virtual size_t GetSize(const void* data) const = 0;
    virtual void Free(const void* data) = 0;
};

// The null kit unless a test installs its own (null puts the null kit back).
OcclusionKit& GetOcclusionKit();
void SetOcclusionKit(OcclusionKit* kit);
