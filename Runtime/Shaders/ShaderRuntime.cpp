// ShaderRuntime: start-up and clean-up of the Tintforge runtime's engine-side objects.
#include "Runtime/Shaders/ShaderRuntime.h"

#include "External/tintforge/Library/TintforgeRuntime.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/BuiltinTextures.h"

namespace Tintforge
{
void InitShaderRuntime()
{
    const bool first = !IsTintforgeInitialized();
    InitTintforge();
    if (first)
    {
        CreateShaderRuntimeObjects();
        builtintex::SetSlotFiller(&FillBuiltinTexEnvSlot);
    }
}

void CleanupShaderRuntime()
{
    ReleaseShaderRuntimeObjects();
    CleanupTintforge();
}
} // namespace Tintforge
