// Native bindings of `Screen` (the screen manager), `GL` (the device's immediate mode), `Graphics`
// (the GUI texture draw), `Gizmos` (empty in the player) and `Display` (the shell's display manager).
#include <cstddef>

#include "PlatformDependent/iPhonePlayer/DisplayManager.h"
#include "PlatformDependent/iPhonePlayer/RenderingEntryPoints.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/DrawGUITexture.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// The script's draw-texture record as the binding reads it.
struct MonoInternalDrawTextureArguments
{
    // Field order and types must match the script record, as memory is read in place. The
    // rectangles take 16 bytes each and the pointers 8, so the colour ends at 60 and four bytes of
    // padding put mat at 64.
    Rectf screenRect;
    ScriptingObjectPtr texture;
    Rectf sourceRect;
    int leftBorder;
    int rightBorder;
    int topBorder;
    int bottomBorder;
    ColorRGBA32 color;
    ScriptingObjectPtr mat;
};
// Catches a changed field or pointer size at build time; without it, a shifted mat would be read
// as a wrong pointer.
static_assert(sizeof(MonoInternalDrawTextureArguments) == 72 && offsetof(MonoInternalDrawTextureArguments, mat) == 64,
              "laid out like the script's InternalDrawTextureArguments");

// The script's RenderBuffer value.
struct ScriptingRenderBuffer
{
    // Must match api::RenderBuffer member for member, since the binding writes straight into the
    // script's values.
    int renderTextureInstanceID;
    void* bufferPtr;
};

// ---- Screen ----
int Screen_Get_Custom_PropWidth()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    // With no screen manager yet, scripts read 0 for the size and the DPI, so a script that
    // divides by them has to allow for that.
    return screen != nullptr ? screen->GetWidth() : 0;
}
int Screen_Get_Custom_PropHeight()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetHeight() : 0;
}
float Screen_Get_Custom_PropDpi()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetDPI() : 0.0f;
}

// ---- GL ----
void GL_CUSTOM_Begin(int mode)
{
    // Has no initial value: the default case raises instead of falling through to the device call,
    // so each path that reaches ImmediateBegin has set it.
    GfxPrimitiveType type;
    switch (mode)
    {
    // The case numbers are the script constants of api::GL (kLines 1, kTriangles 4, kTriangleStrip
    // 5, kQuads 7) and must change together with them.
    case 1: type = kPrimitiveLines; break;
    case 4: type = kPrimitiveTriangles; break;
    case 5: type = kPrimitiveTriangleStripDeprecated; break;
    case 7: type = kPrimitiveQuads; break;
    default: Scripting::RaiseMonoException("Invalid mode for GL.Begin");
    }
    GetGfxDevice().ImmediateBegin(type);
}
void GL_CUSTOM_End()
{
    GetGfxDevice().ImmediateEnd();
}
void GL_CUSTOM_Vertex3(float x, float y, float z)
{
    GetGfxDevice().ImmediateVertex(x, y, z);
}
void GL_CUSTOM_INTERNAL_CALL_Color(const ColorRGBAf& c)
{
    // The device takes separate components, so the colour is unpacked in r, g, b, a order.
    GetGfxDevice().ImmediateColor(c.r, c.g, c.b, c.a);
}

// ---- Graphics ----
void Graphics_CUSTOM_DrawTexture(const MonoInternalDrawTextureArguments& arguments)
{
    // The record holds script wrappers; each is resolved against the expected class id, which is
    // what makes the static_cast to the native type valid.
    Texture* texture = static_cast<Texture*>(ResolveScriptingWrapper(arguments.texture, Texture::GetClassIDStatic()));
    auto* material = static_cast<Velto::Material*>(
        ResolveScriptingWrapper(arguments.mat, Velto::Material::GetClassIDStatic()));
    DrawGUITexture(arguments.screenRect, texture, arguments.sourceRect, arguments.leftBorder, arguments.rightBorder,
                   arguments.topBorder, arguments.bottomBorder, arguments.color, material);
}

// ---- Gizmos: editor drawing, nothing in the player ----
void Gizmos_CUSTOM_INTERNAL_CALL_DrawLine(const Vector3f&, const Vector3f&) {}
// Parameters stay unnamed because nothing reads them; the signatures still have to fit the script
// declarations.
void Gizmos_CUSTOM_INTERNAL_CALL_DrawWireSphere(const Vector3f&, float) {}
void Gizmos_CUSTOM_INTERNAL_CALL_DrawIcon(const Vector3f&, ICallString, ScriptingBool) {}
void Gizmos_CUSTOM_INTERNAL_set_color(const ColorRGBAf&) {}

// ---- Display ----
void Display_CUSTOM_GetSystemExtImpl(void* nativeDisplay, int& width, int& height)
{
    // Both outputs start at 0, so the script gets a defined size even if the display manager
    // writes nothing.
    width = height = 0;
    VeltoDisplayManager_DisplaySystemResolution(nativeDisplay, &width, &height);
}
// The rendering extents are the same query as the system ones.
void Display_CUSTOM_GetRenderingExtImpl(void* nativeDisplay, int& width, int& height)
{
    width = height = 0;
    VeltoDisplayManager_DisplaySystemResolution(nativeDisplay, &width, &height);
}
void Display_CUSTOM_GetRenderingBuffersImpl(void* nativeDisplay, ScriptingRenderBuffer& color,
                                            ScriptingRenderBuffer& depth)
{
    // Just the two buffer pointers are filled in; the instance ids keep whatever the caller put
    // there.
    VeltoDisplayManager_DisplayRenderingBuffers(nativeDisplay, &color.bufferPtr, &depth.bufferPtr);
}
// Activating another display does nothing on this platform.
void Display_CUSTOM_ActivateDisplayImpl(void*) {}
void Display_CUSTOM_SetRenderingResolutionImpl(void* nativeDisplay, int width, int height)
{
    // The display handle is opaque here and is handed on unchanged, as are the sizes, with no
    // range check.
    VeltoDisplayManager_SetRenderingResolution(nativeDisplay, width, height);
}
} // namespace

// Expands the registration list for the functions above, so it has to follow their definitions.
#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Camera/ScriptBindings/ScreenInternalCalls.inc"
#undef INTERNAL_CALL
