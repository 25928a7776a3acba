// `VeltoEngine.Color`, `Color32` and `Gradient`: the conversions, texts and the gradient's lifetime stubs.
#include "Runtime/Export/ScriptApi/Color.h"

#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
// Converts, blends, compares and prints colours, and ties a script Gradient to its native
// counterpart. The colour work is plain arithmetic on four channels, while Gradient only forwards:
// its constructor runs Init and its finalizer runs Cleanup, each passing the object to the engine
// through a ScriptCall. RegisterColorClasses describes the value types, the two gradient key types
// and the Gradient class to the script runtime.
ScriptCall s_GradientInit("VeltoEngine.Gradient::Init()");
ScriptCall s_GradientCleanup("VeltoEngine.Gradient::Cleanup()");
} // namespace

// Maps 0 to 0.0 and 255 to exactly 1.0; a byte of 51 becomes 0.2.
Color::Color(const Color32& c)
    : r(static_cast<float>(c.r) / 255.0f), g(static_cast<float>(c.g) / 255.0f), b(static_cast<float>(c.b) / 255.0f),
      a(static_cast<float>(c.a) / 255.0f)
{
}

Color Color::Lerp(const Color& from, const Color& to, float t)
{
    // The clamp keeps the result between the two colours. For a channel going from 0.2 to 0.6, t
    // 0.5 gives 0.4, and t 3 counts as 1 and gives 0.6, within float rounding.
    t = Mathf::Clamp01(t);
    return Color(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                 from.a + (to.a - from.a) * t);
}

bool Color::Equals(zx::Ref<zx::Object> other) const
{
    Color value;
    return UnboxIfSame(other, value) && EqualsValue(value);
}

bool Color::EqualsValue(const Color& o) const
{
    // Alpha counts too, so two colours that differ only in opacity are unequal.
    return FloatEquals(r, o.r) && FloatEquals(g, o.g) && FloatEquals(b, o.b) && FloatEquals(a, o.a);
}

zx::Ref<zx::String> Color::ToString() const
{
    // Three decimals for each channel, so 0.5 prints as 0.500.
    return FormatValues("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", {zx::Box(r), zx::Box(g), zx::Box(b), zx::Box(a)});
}

zx::Ref<zx::String> Color32::ToString() const
{
    // Prints the bytes as whole numbers from 0 to 255, not as fractions like Color.
    return FormatValues("RGBA({0}, {1}, {2}, {3})", {zx::Box(r), zx::Box(g), zx::Box(b), zx::Box(a)});
}

void Gradient::Init()
{
    // The engine receives the script object itself, not m_Ptr; nothing on the script side assigns
    // that field.
    s_GradientInit.Get<void (*)(zx::Object*)>()(this);
}

void Gradient::Cleanup()
{
    // Passes the whole object as Init does, so the engine can reach the pointer field through it.
    s_GradientCleanup.Get<void (*)(zx::Object*)>()(this);
}

void Gradient::Finalize()
{
    // The root class has no finalizer of its own, so an exception from the release simply passes on.
    Cleanup();
}

void Gradient::Describe(zx::ClassBuilder<Gradient>& b)
{
    // The pointer is registered as a field of the class, so its name here has to stay in step with
    // the member.
    b.Field("m_Ptr", &Gradient::m_Ptr);
    b.Method<&Gradient::Ctor>(".ctor");
    b.Method<&Gradient::Init>("Init").Private();
    b.Method<&Gradient::Cleanup>("Cleanup").Private();
    b.Finalizer<&Gradient::Finalize>();
}

void RegisterColorClasses()
{
    RegisterScriptValueType<Color>("Color", [](zx::ClassBuilder<Color>& b) {
        b.Field("r", &Color::r).Public();
        b.Field("g", &Color::g).Public();
        b.Field("b", &Color::b).Public();
        b.Field("a", &Color::a).Public();
    });
    zx::Class* color32 = zx::RegisterValueType<Color32>(zx::kEngineImageName, kEngineNamespace, "Color32",
                                                        [](zx::ClassBuilder<Color32>& b) {
                                                            b.Field("r", &Color32::r).Public();
                                                            b.Field("g", &Color32::g).Public();
                                                            b.Field("b", &Color32::b).Public();
                                                            b.Field("a", &Color32::a).Public();
                                                        });
    // The runtime hands over raw bytes, so they are copied into a Color32 before its ToString can
    // run.
    color32->m_ValueToText = [](const zx::Class*, const void* payload) {
        Color32 value;
        std::memcpy(&value, payload, sizeof(Color32));
        return zx::ToUtf8(value.ToString());
    };
    // The two key types have no ToString, so they are registered without a text callback.
    zx::RegisterValueType<GradientColorKey>(zx::kEngineImageName, kEngineNamespace, "GradientColorKey",
                                            [](zx::ClassBuilder<GradientColorKey>& b) {
                                                b.Field("color", &GradientColorKey::color).Public();
                                                b.Field("time", &GradientColorKey::time).Public();
                                            });
    zx::RegisterValueType<GradientAlphaKey>(zx::kEngineImageName, kEngineNamespace, "GradientAlphaKey",
                                            [](zx::ClassBuilder<GradientAlphaKey>& b) {
                                                b.Field("alpha", &GradientAlphaKey::alpha).Public();
                                                b.Field("time", &GradientAlphaKey::time).Public();
                                            });
    // Unlike the types above, Gradient is a class derived from zx::Object, not a value type.
    zx::RegisterClass<Gradient, zx::Object>(zx::kEngineImageName, kEngineNamespace, "Gradient");
}
} // namespace api
