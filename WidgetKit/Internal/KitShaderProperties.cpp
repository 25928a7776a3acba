// The kit's shader property ids.
#include "WidgetKit/Internal/KitShaderProperties.h"

namespace kit
{
namespace ShaderProperty
{
namespace
{
// Each object carries one property name, and the getters below are how the rest of the kit reaches
// its id.
api::ShaderPropertyID s_MainTex("_MainTex");
api::ShaderPropertyID s_Color("_Color");
api::ShaderPropertyID s_ClipTex("_ClipTex");
api::ShaderPropertyID s_ClipSharpness("_ClipSharpness");
} // namespace

int32_t MainTex() { return s_MainTex.Get(); }
int32_t Color() { return s_Color.Get(); }
int32_t ClipTex() { return s_ClipTex.Get(); }
int32_t ClipSharpness() { return s_ClipSharpness.Get(); }

void ResetForTests()
{
    // A property added above belongs in this list too, or it keeps its old id after a reset.
    for (api::ShaderPropertyID* id : {&s_MainTex, &s_Color, &s_ClipTex, &s_ClipSharpness})
        id->Forget();
}
} // namespace ShaderProperty
} // namespace kit
