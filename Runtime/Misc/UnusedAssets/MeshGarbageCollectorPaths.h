// The unused-asset pass's direct paths for mesh filters and mesh renderers (the mesh classes build below
// the pass, so the pass registers their paths).
#pragma once

void RegisterMeshGarbageCollectorPaths();
