// `Screen`, `Resolution`, `GL`, `Graphics`, `Gizmos`, `Display` and `RenderBuffer`: the stubs of their
// internal calls, the display list's script logic, and their registration.
#include "Runtime/Camera/ScriptApi/ScreenClasses.h"

#include "Platform/Zentrix/Exception.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using Obj = zx::Object*;
// Every class and value type in this group is registered under this one image name.
const char* const kScreenImage = zx::kEngineImageName;

// As with the other script classes, the text and the function type at the call site are separate
// and must agree. None of these calls takes a script object as `self`; the `Display` ones take the
// raw handle instead.
ScriptCall s_ScreenGetWidth("VeltoEngine.Screen::get_width()");
ScriptCall s_ScreenGetHeight("VeltoEngine.Screen::get_height()");
ScriptCall s_ScreenGetDpi("VeltoEngine.Screen::get_dpi()");
ScriptCall s_GLBegin("VeltoEngine.GL::Begin(System.Int32)");
ScriptCall s_GLEnd("VeltoEngine.GL::End()");
ScriptCall s_GLVertex3("VeltoEngine.GL::Vertex3(System.Single,System.Single,System.Single)");
ScriptCall s_GLColor("VeltoEngine.GL::INTERNAL_CALL_Color(VeltoEngine.Color&)");
ScriptCall s_GraphicsDrawTexture("VeltoEngine.Graphics::DrawTexture(VeltoEngine.InternalDrawTextureArguments&)");
ScriptCall s_GizmosDrawLine("VeltoEngine.Gizmos::INTERNAL_CALL_DrawLine(VeltoEngine.Vector3&,VeltoEngine.Vector3&)");
ScriptCall s_GizmosDrawWireSphere("VeltoEngine.Gizmos::INTERNAL_CALL_DrawWireSphere(VeltoEngine.Vector3&,System.Single)");
ScriptCall s_GizmosDrawIcon(
    "VeltoEngine.Gizmos::INTERNAL_CALL_DrawIcon(VeltoEngine.Vector3&,System.String,System.Boolean)");
ScriptCall s_GizmosSetColor("VeltoEngine.Gizmos::INTERNAL_set_color(VeltoEngine.Color&)");
// `System.IntPtr` corresponds to `void*` and `System.Int32&` to `int32_t&` in the C++ signatures.
// Width and height come back through the two references, width first.
ScriptCall s_DisplaySystemExt("VeltoEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)");
ScriptCall s_DisplayRenderingExt("VeltoEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)");
ScriptCall s_DisplayBuffers(
    "VeltoEngine.Display::GetRenderingBuffersImpl(System.IntPtr,VeltoEngine.RenderBuffer&,VeltoEngine.RenderBuffer&)");
ScriptCall s_DisplayActivate("VeltoEngine.Display::ActivateDisplayImpl(System.IntPtr)");
ScriptCall s_DisplaySetResolution("VeltoEngine.Display::SetRenderingResolutionImpl(System.IntPtr,System.Int32,System.Int32)");
} // namespace

// ---- Screen ----
int32_t Screen::get_width() { return s_ScreenGetWidth.Get<int32_t (*)()>()(); }
int32_t Screen::get_height() { return s_ScreenGetHeight.Get<int32_t (*)()>()(); }
float Screen::get_dpi() { return s_ScreenGetDpi.Get<float (*)()>()(); }

void Screen::Describe(zx::ClassBuilder<Screen>& b)
{
    b.Method<&Screen::get_width>("get_width");
    b.Method<&Screen::get_height>("get_height");
    b.Method<&Screen::get_dpi>("get_dpi");
}

// ---- GL ----
void GL::Begin(int32_t mode) { s_GLBegin.Get<void (*)(int32_t)>()(mode); }
// Nothing here tracks whether a `Begin` is open. Pairing the two, with the colours and vertices in
// between, is left to the caller.
void GL::End() { s_GLEnd.Get<void (*)()>()(); }
void GL::Vertex3(float x, float y, float z) { s_GLVertex3.Get<void (*)(float, float, float)>()(x, y, z); }
// The type is written `api::Color` because `GL` has a member function called `Color`, which hides
// the type's plain name inside the class.
void GL::INTERNAL_CALL_Color(api::Color& c) { s_GLColor.Get<void (*)(api::Color&)>()(c); }

void GL::Describe(zx::ClassBuilder<GL>& b)
{
    // The primitive modes are published as constants from the same C++ values that callers pass to
    // `Begin`, so the two sides cannot drift apart.
    b.Constant("LINES", kLines);
    b.Constant("TRIANGLES", kTriangles);
    b.Constant("TRIANGLE_STRIP", kTriangleStrip);
    b.Constant("QUADS", kQuads);
    b.Method<&GL::Begin>("Begin");
    b.Method<&GL::End>("End");
    b.Method<&GL::Vertex3>("Vertex3");
    b.Method<&GL::Color>("Color");
    b.Method<&GL::INTERNAL_CALL_Color>("INTERNAL_CALL_Color").Private();
}

// ---- Graphics ----
void Graphics::DrawTexture(InternalDrawTextureArguments& arguments)
{
    // All the drawing parameters travel in one struct passed by reference, so adding a parameter
    // means changing the struct and its field registration, not this signature.
    s_GraphicsDrawTexture.Get<void (*)(InternalDrawTextureArguments&)>()(arguments);
}

void Graphics::Describe(zx::ClassBuilder<Graphics>& b)
{
    b.Method<&Graphics::DrawTexture>("DrawTexture").Private();
}

// ---- Gizmos ----
void Gizmos::INTERNAL_CALL_DrawLine(Vector3& from, Vector3& to)
{
    s_GizmosDrawLine.Get<void (*)(Vector3&, Vector3&)>()(from, to);
}
void Gizmos::INTERNAL_CALL_DrawWireSphere(Vector3& center, float radius)
{
    s_GizmosDrawWireSphere.Get<void (*)(Vector3&, float)>()(center, radius);
}
void Gizmos::INTERNAL_CALL_DrawIcon(Vector3& center, zx::Ref<zx::String> name, bool allowScaling)
{
    // The string is passed as a bare object, so its text is not converted on this side.
    s_GizmosDrawIcon.Get<void (*)(Vector3&, Obj, bool)>()(center, name.GetObject(), allowScaling);
}
void Gizmos::INTERNAL_set_color(api::Color& value) { s_GizmosSetColor.Get<void (*)(api::Color&)>()(value); }

void Gizmos::Describe(zx::ClassBuilder<Gizmos>& b)
{
    b.Method<&Gizmos::DrawLine>("DrawLine");
    b.Method<&Gizmos::INTERNAL_CALL_DrawLine>("INTERNAL_CALL_DrawLine").Private();
    b.Method<&Gizmos::DrawWireSphere>("DrawWireSphere");
    b.Method<&Gizmos::INTERNAL_CALL_DrawWireSphere>("INTERNAL_CALL_DrawWireSphere").Private();
    // `DrawIcon` has two overloads, so its address alone is ambiguous and the cast picks one. The
    // parameter index counts from zero: 0 is the position, 1 the name and 2 the bool, which is the
    // one given the default `true`.
    b.Method<static_cast<void (*)(Vector3, zx::Ref<zx::String>, bool)>(&Gizmos::DrawIcon)>("DrawIcon")
        .ParamAttribute<DefaultValueAttribute>(2, "true");
    // The shorter overload is registered under the same name, and only the parameter list tells
    // the two apart.
    b.Method<static_cast<void (*)(Vector3, zx::Ref<zx::String>)>(&Gizmos::DrawIcon)>("DrawIcon")
        .Attribute<ExcludeFromDocsAttribute>();
    b.Method<&Gizmos::INTERNAL_CALL_DrawIcon>("INTERNAL_CALL_DrawIcon").Private();
    b.Method<&Gizmos::set_color>("set_color");
    b.Method<&Gizmos::INTERNAL_set_color>("INTERNAL_set_color").Private();
}

// ---- Display ----
void Display::EnsureClassInitialised()
{
    // Set-up happens on first use. The static methods that touch the list, the main display or the
    // handlers call this before anything else; a new one has to do the same or it may see null.
    if (s_ClassInitialised)
        return;
    // Raised before the objects are built, so that a nested call made during construction returns
    // at once instead of starting over.
    s_ClassInitialised = true;
    // One placeholder until the shell reports its screens.
    displays = zx::Array<zx::Ref<Display>>::New(1);
    displays->Data()[0] = zx::New<Display>();
    displays->Data()[0]->nativeDisplay = nullptr;
    // `_mainDisplay` is the same object as entry 0, not a second display. `RecreateDisplayList`
    // keeps that rule.
    _mainDisplay = displays->Data()[0];
    // This cannot wipe out a subscription, since `add_onDisplaysUpdated` runs the set-up before it
    // combines.
    onDisplaysUpdated = nullptr;
}

void Display::ResetForTests()
{
    // Lowering the flag is what makes the next access build a fresh placeholder. Clearing the
    // references alone would leave `get_main` and `get_displays` returning null.
    s_ClassInitialised = false;
    displays = nullptr;
    _mainDisplay = nullptr;
    onDisplaysUpdated = nullptr;
}

int32_t Display::get_systemWidth()
{
    // The call reports both dimensions, and each getter keeps one. Starting from zero means an
    // untouched output reads as 0. Nothing is cached, so reading width and then height makes two
    // calls.
    int32_t w = 0, h = 0;
    GetSystemExtImpl(nativeDisplay, w, h);
    return w;
}
int32_t Display::get_systemHeight()
{
    int32_t w = 0, h = 0;
    GetSystemExtImpl(nativeDisplay, w, h);
    return h;
}
int32_t Display::get_renderingWidth()
{
    // Same pattern as the system size, but through the rendering call; the two sizes are separate
    // queries and need not be equal.
    int32_t w = 0, h = 0;
    GetRenderingExtImpl(nativeDisplay, w, h);
    return w;
}
int32_t Display::get_renderingHeight()
{
    int32_t w = 0, h = 0;
    GetRenderingExtImpl(nativeDisplay, w, h);
    return h;
}
RenderBuffer Display::get_colorBuffer()
{
    // One call fills both buffers, so the unwanted one still needs somewhere to go. Colour comes
    // first and depth second; swapping them would compile, as both have the same type.
    RenderBuffer color = {}, depth = {};
    GetRenderingBuffersImpl(nativeDisplay, color, depth);
    return color;
}
RenderBuffer Display::get_depthBuffer()
{
    RenderBuffer color = {}, depth = {};
    GetRenderingBuffersImpl(nativeDisplay, color, depth);
    return depth;
}

zx::Ref<Display> Display::get_main()
{
    EnsureClassInitialised();
    return _mainDisplay;
}
zx::Ref<zx::Array<zx::Ref<Display>>> Display::get_displays()
{
    EnsureClassInitialised();
    // This is the shared array itself, not a copy, so writing to its entries changes what every
    // other reader sees. After `RecreateDisplayList` an array fetched earlier still holds the old
    // displays.
    return displays;
}
void Display::add_onDisplaysUpdated(zx::Ref<DisplaysUpdatedDelegate> value)
{
    EnsureClassInitialised();
    // The combined result has to be stored back, because that assignment is what adds the handler.
    onDisplaysUpdated = DisplaysUpdatedDelegate::Combine(onDisplaysUpdated, value);
}
void Display::remove_onDisplaysUpdated(zx::Ref<DisplaysUpdatedDelegate> value)
{
    EnsureClassInitialised();
    onDisplaysUpdated = DisplaysUpdatedDelegate::Remove(onDisplaysUpdated, value);
}

void Display::RecreateDisplayList(zx::Ref<zx::Array<void*>> nativeDisplay)
{
    // The set-up must run first even though the list is about to be replaced. If the flag were
    // still down, the next `get_main` would run it then and overwrite the new list with the
    // placeholder.
    EnsureClassInitialised();
    const int32_t count = nativeDisplay->GetLength(); // NullReferenceException for a null array
    // An empty list has no main display: refuse it before anything changes, so `displays` and `main`
    // stay in step.
    if (count == 0)
        zx::Throw<zx::IndexOutOfRangeException>("Index was outside the bounds of the array.");
    // The new list is built in a local and published only when complete, so a failure part-way
    // leaves the old displays in place.
    zx::Ref<zx::Array<zx::Ref<Display>>> list = zx::Array<zx::Ref<Display>>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        // Each entry is a new object, even for a handle that was already listed. A `Display` kept
        // from before is not updated and will not compare equal by reference to its replacement.
        zx::Ref<Display> entry = zx::New<Display>();
        // The parameter is the array of handles and shares its name with the field that receives
        // one of them. Three handles a, b, c give three displays in that order, with a as the main
        // one.
        entry->nativeDisplay = nativeDisplay->Data()[i];
        list->Data()[i] = entry;
    }
    displays = list;
    // The main display is chosen by position alone. No handler runs here; `FireDisplaysUpdated` is
    // a separate step, to be called after this so that handlers see the new list.
    _mainDisplay = list->Data()[0];
}

void Display::FireDisplaysUpdated()
{
    EnsureClassInitialised();
    // The local reference keeps the tested and the invoked delegate the same, even if a handler
    // subscribes or unsubscribes while running. Null means nobody has subscribed, and the call
    // then does nothing.
    zx::Ref<DisplaysUpdatedDelegate> handlers = onDisplaysUpdated;
    if (!handlers.IsNull())
        handlers->Invoke();
}

void Display::GetSystemExtImpl(void* nativeDisplay, int32_t& w, int32_t& h)
{
    // The handle is passed on unexamined, including the null one held by the placeholder display.
    s_DisplaySystemExt.Get<void (*)(void*, int32_t&, int32_t&)>()(nativeDisplay, w, h);
}
void Display::GetRenderingExtImpl(void* nativeDisplay, int32_t& w, int32_t& h)
{
    s_DisplayRenderingExt.Get<void (*)(void*, int32_t&, int32_t&)>()(nativeDisplay, w, h);
}
void Display::GetRenderingBuffersImpl(void* nativeDisplay, RenderBuffer& color, RenderBuffer& depth)
{
    s_DisplayBuffers.Get<void (*)(void*, RenderBuffer&, RenderBuffer&)>()(nativeDisplay, color, depth);
}
void Display::ActivateDisplayImpl(void* nativeDisplay) { s_DisplayActivate.Get<void (*)(void*)>()(nativeDisplay); }
void Display::SetRenderingResolutionImpl(void* nativeDisplay, int32_t w, int32_t h)
{
    // Width precedes height, as in the size queries; both are plain integers, so a swap would go
    // unnoticed by the compiler.
    s_DisplaySetResolution.Get<void (*)(void*, int32_t, int32_t)>()(nativeDisplay, w, h);
}

void Display::Describe(zx::ClassBuilder<Display>& b)
{
    b.Field("nativeDisplay", &Display::nativeDisplay);
    // `displays` is registered as a public static while the main display and the handlers stay
    // private, reached through `get_main` and the add and remove methods.
    b.Static("displays", &Display::displays);
    b.Static("_mainDisplay", &Display::_mainDisplay).Private();
    b.Static("onDisplaysUpdated", &Display::onDisplaysUpdated).Private();
    b.Method<&Display::get_systemWidth>("get_systemWidth");
    b.Method<&Display::get_systemHeight>("get_systemHeight");
    b.Method<&Display::get_renderingWidth>("get_renderingWidth");
    b.Method<&Display::get_renderingHeight>("get_renderingHeight");
    b.Method<&Display::get_colorBuffer>("get_colorBuffer");
    b.Method<&Display::get_depthBuffer>("get_depthBuffer");
    b.Method<&Display::Activate>("Activate");
    b.Method<&Display::SetRenderingResolution>("SetRenderingResolution");
    b.Method<&Display::get_main>("get_main");
    b.Method<&Display::get_displays>("get_displays");
    b.Method<&Display::add_onDisplaysUpdated>("add_onDisplaysUpdated");
    b.Method<&Display::remove_onDisplaysUpdated>("remove_onDisplaysUpdated");
    // Replacing the list and raising the event are both private, so scripts see the outcome
    // through `displays`, `main` and their handlers.
    b.Method<&Display::RecreateDisplayList>("RecreateDisplayList").Private().Attribute<NotRenamedAttribute>();
    b.Method<&Display::FireDisplaysUpdated>("FireDisplaysUpdated").Private().Attribute<NotRenamedAttribute>();
    b.Method<&Display::GetSystemExtImpl>("GetSystemExtImpl").Private();
    b.Method<&Display::GetRenderingExtImpl>("GetRenderingExtImpl").Private();
    b.Method<&Display::GetRenderingBuffersImpl>("GetRenderingBuffersImpl").Private();
    b.Method<&Display::ActivateDisplayImpl>("ActivateDisplayImpl").Private();
    b.Method<&Display::SetRenderingResolutionImpl>("SetRenderingResolutionImpl").Private();
}

void RegisterScreenClasses()
{
    zx::RegisterClass<Screen, zx::Object>(kScreenImage, kEngineNamespace, "Screen");
    // Value types are given a function that lists their members here, whereas the classes in this
    // group are registered by type alone. The fields are private and reached through the
    // accessors.
    zx::RegisterValueType<Resolution>(kScreenImage, kEngineNamespace, "Resolution", [](zx::ClassBuilder<Resolution>& b) {
        b.Field("m_Width", &Resolution::m_Width).Private();
        b.Field("m_Height", &Resolution::m_Height).Private();
        b.Field("m_RefreshRate", &Resolution::m_RefreshRate).Private();
        b.Method<&Resolution::get_width>("get_width");
        b.Method<&Resolution::set_width>("set_width");
        b.Method<&Resolution::get_height>("get_height");
        b.Method<&Resolution::set_height>("set_height");
        b.Method<&Resolution::get_refreshRate>("get_refreshRate");
        b.Method<&Resolution::set_refreshRate>("set_refreshRate");
    });
    zx::RegisterClass<GL, zx::Object>(kScreenImage, kEngineNamespace, "GL");
    zx::RegisterValueType<InternalDrawTextureArguments>(
        kScreenImage, kEngineNamespace, "InternalDrawTextureArguments", [](zx::ClassBuilder<InternalDrawTextureArguments>& b) {
            using A = InternalDrawTextureArguments;
            // These fields mirror the struct that `Graphics::DrawTexture` hands over by reference;
            // a field added to the struct needs a line here as well.
            b.Field("screenRect", &A::screenRect);
            b.Field("texture", &A::texture);
            b.Field("sourceRect", &A::sourceRect);
            b.Field("leftBorder", &A::leftBorder);
            b.Field("rightBorder", &A::rightBorder);
            b.Field("topBorder", &A::topBorder);
            b.Field("bottomBorder", &A::bottomBorder);
            b.Field("color", &A::color);
            b.Field("mat", &A::mat);
        });
    zx::RegisterClass<Graphics, zx::Object>(kScreenImage, kEngineNamespace, "Graphics");
    zx::RegisterClass<Gizmos, zx::Object>(kScreenImage, kEngineNamespace, "Gizmos");
    // Registered ahead of `Display`, whose two buffer getters return it.
    zx::RegisterValueType<RenderBuffer>(kScreenImage, kEngineNamespace, "RenderBuffer", [](zx::ClassBuilder<RenderBuffer>& b) {
        b.Field("m_RenderTextureInstanceID", &RenderBuffer::m_RenderTextureInstanceID);
        b.Field("m_BufferPtr", &RenderBuffer::m_BufferPtr);
    });
    zx::RegisterClass<Display, zx::Object>(kScreenImage, kEngineNamespace, "Display");
}
} // namespace api
