// The script-facing screen and immediate-drawing classes: `Screen`, the value `Resolution`, `GL`,
// `Graphics.DrawTexture` with its argument record, `Gizmos` (empty in the player), and `Display`, the
// list of connected screens with the displays-updated event, with its `RenderBuffer` handles.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/Delegate.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"

namespace api
{
class Screen : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Screen>& b);
    static int32_t get_width();
    static int32_t get_height();
    static float get_dpi();
};

struct Resolution
{
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_RefreshRate;

    int32_t get_width() const { return m_Width; }
    void set_width(int32_t value) { m_Width = value; }
    int32_t get_height() const { return m_Height; }
    void set_height(int32_t value) { m_Height = value; }
    int32_t get_refreshRate() const { return m_RefreshRate; }
    void set_refreshRate(int32_t value) { m_RefreshRate = value; }
};

class GL : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<GL>& b);
    static constexpr int32_t kLines = 1;
    static constexpr int32_t kTriangles = 4;
    static constexpr int32_t kTriangleStrip = 5;
    static constexpr int32_t kQuads = 7;
    // Modes other than the four above raise "Invalid mode for GL.Begin".
    static void Begin(int32_t mode);
    static void End();
    static void Vertex3(float x, float y, float z);
    static void Color(api::Color c) { INTERNAL_CALL_Color(c); }
    static void INTERNAL_CALL_Color(api::Color& c);
};

// Laid out like the native draw-texture record the binding reads.
struct InternalDrawTextureArguments
{
    Rect screenRect;
    zx::Ref<Texture> texture;
    Rect sourceRect;
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t topBorder;
    int32_t bottomBorder;
    Color32 color;
    zx::Ref<Material> mat;
};

class Graphics : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Graphics>& b);
    static void DrawTexture(InternalDrawTextureArguments& arguments);
};

// Editor drawing: every native is empty in the player.
class Gizmos : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Gizmos>& b);
    static void DrawLine(Vector3 from, Vector3 to) { INTERNAL_CALL_DrawLine(from, to); }
    static void INTERNAL_CALL_DrawLine(Vector3& from, Vector3& to);
    static void DrawWireSphere(Vector3 center, float radius) { INTERNAL_CALL_DrawWireSphere(center, radius); }
    static void INTERNAL_CALL_DrawWireSphere(Vector3& center, float radius);
    static void DrawIcon(Vector3 center, zx::Ref<zx::String> name, bool allowScaling)
    {
        INTERNAL_CALL_DrawIcon(center, name, allowScaling);
    }
    static void DrawIcon(Vector3 center, zx::Ref<zx::String> name) { DrawIcon(center, name, true); }
    static void INTERNAL_CALL_DrawIcon(Vector3& center, zx::Ref<zx::String> name, bool allowScaling);
    static void set_color(api::Color value) { INTERNAL_set_color(value); }
    static void INTERNAL_set_color(api::Color& value);
};

struct RenderBuffer
{
    int32_t m_RenderTextureInstanceID;
    void* m_BufferPtr;
};

class Display;
using DisplaysUpdatedDelegate = zx::Callback<void()>;

class Display : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Display>& b);
    int32_t get_systemWidth();
    int32_t get_systemHeight();
    int32_t get_renderingWidth();
    int32_t get_renderingHeight();
    RenderBuffer get_colorBuffer();
    RenderBuffer get_depthBuffer();
    void Activate() { ActivateDisplayImpl(nativeDisplay); }
    void SetRenderingResolution(int32_t w, int32_t h) { SetRenderingResolutionImpl(nativeDisplay, w, h); }

    static zx::Ref<Display> get_main();
    static zx::Ref<zx::Array<zx::Ref<Display>>> get_displays();
    static void add_onDisplaysUpdated(zx::Ref<DisplaysUpdatedDelegate> value);
    static void remove_onDisplaysUpdated(zx::Ref<DisplaysUpdatedDelegate> value);
    // The engine's entry points, found by name at start-up.
    static void RecreateDisplayList(zx::Ref<zx::Array<void*>> nativeDisplay);
    static void FireDisplaysUpdated();

    static void GetSystemExtImpl(void* nativeDisplay, int32_t& w, int32_t& h);
    static void GetRenderingExtImpl(void* nativeDisplay, int32_t& w, int32_t& h);
    static void GetRenderingBuffersImpl(void* nativeDisplay, RenderBuffer& color, RenderBuffer& depth);
    static void ActivateDisplayImpl(void* nativeDisplay);
    static void SetRenderingResolutionImpl(void* nativeDisplay, int32_t w, int32_t h);

    // The class's static constructor: runs once, before the first static member is used.
    static void EnsureClassInitialised();
    // Forgets the list and the event so that the static constructor runs again (tests).
    static void ResetForTests();

    void* nativeDisplay;
    static inline bool s_ClassInitialised;
    static inline zx::Ref<zx::Array<zx::Ref<Display>>> displays;
    static inline zx::Ref<Display> _mainDisplay;
    static inline zx::Ref<DisplaysUpdatedDelegate> onDisplaysUpdated;
};

void RegisterScreenClasses();
} // namespace api
