// The shader system's process-wide objects: start-up and clean-up of the Tintforge runtime with the
// global sheet and the default texture environments, the built-in texture slots, and the shared
// grab-pass and error-queue state.
#pragma once

class Texture;

namespace Tintforge
{
// Starts the Tintforge runtime and makes the global sheet and the six default environments (once).
void InitShaderRuntime();
// Releases them and cleans up the Tintforge runtime.
void CleanupShaderRuntime();

const char* GetTexDimName(int dim);
void CreateDefaultTexEnvs();
void DestroyDefaultTexEnvs();
// Binds a built-in texture slot's environment (installed as the built-in textures' slot filler).
void FillBuiltinTexEnvSlot(int slot, Texture* texture, int texelSizeParam);
void ResetBuiltinTexEnvs();
} // namespace Tintforge
