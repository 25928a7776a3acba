// Native bindings of `Texture` and `RenderTexture`.
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"

static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<Texture>>);
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<RenderTexture>>);

namespace
{
using TextureSelf = ReadOnlyScriptingObjectOfType<Texture>;
using RenderTextureSelf = ReadOnlyScriptingObjectOfType<RenderTexture>;

int Texture_CUSTOM_Internal_GetWidth(TextureSelf t) { return t->GetDataWidth(); }
int Texture_CUSTOM_Internal_GetHeight(TextureSelf t) { return t->GetDataHeight(); }
int RenderTexture_CUSTOM_Internal_GetWidth(RenderTextureSelf rt) { return rt->GetWidth(); }
int RenderTexture_CUSTOM_Internal_GetHeight(RenderTextureSelf rt) { return rt->GetHeight(); }

ScriptingObjectPtr RenderTexture_Get_Custom_PropActive()
{
    return Scripting::ScriptingWrapperFor(RenderTexture::GetActive());
}

void RenderTexture_Set_Custom_PropActive(RenderTextureSelf value)
{
    RenderTexture* rt = value.GetPtr();
    RenderTexture::SetActive(rt, 0, kCubeFaceUnknown, 0);
    RenderTexture::FindAndSetSRGBWrite(rt);
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Graphics/ScriptBindings/TextureInternalCalls.inc"
#undef INTERNAL_CALL
