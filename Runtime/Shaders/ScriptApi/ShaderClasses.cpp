// `Shader` and `Material`: the stubs of their internal calls and their registration.
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using Obj = zx::Object*;
using Str = zx::String*;

// Carries script-side calls on shaders and materials over to native code and describes both
// classes to the script runtime. A ScriptCall below is bound to one signature string; a stub
// fetches it through Get with a matching function pointer type, unwraps any Ref arguments to raw
// pointers and, where an object comes back, wraps it with RefFrom. The string and the pointer type
// are written separately, so a changed parameter has to be changed in both.
// RegisterScriptClasses_Shaders registers the two classes and then has DescribeMembers list their
// methods.
ScriptCall s_ShaderFind("VeltoEngine.Shader::Find(System.String)");
ScriptCall s_PropertyToID("VeltoEngine.Shader::PropertyToID(System.String)");
// The creation calls are static, so the object being constructed is spelled out as the first
// parameter.
ScriptCall s_CreateWithString(
    "VeltoEngine.Material::Internal_CreateWithString(VeltoEngine.Material,System.String)");
ScriptCall s_CreateWithShader(
    "VeltoEngine.Material::Internal_CreateWithShader(VeltoEngine.Material,VeltoEngine.Shader)");
ScriptCall s_CreateWithMaterial(
    "VeltoEngine.Material::Internal_CreateWithMaterial(VeltoEngine.Material,VeltoEngine.Material)");
// An instance method's signature leaves the object out: this string lists no parameter, yet the
// pointer type in get_shader starts with an Obj for `this`.
ScriptCall s_GetShader("VeltoEngine.Material::get_shader()");
ScriptCall s_SetShader("VeltoEngine.Material::set_shader(VeltoEngine.Shader)");
ScriptCall s_GetColor("VeltoEngine.Material::GetColor(System.Int32)");
// The trailing & marks a by-reference parameter, matched in the stub by Color&.
ScriptCall s_SetColor(
    "VeltoEngine.Material::INTERNAL_CALL_SetColor(VeltoEngine.Material,System.Int32,VeltoEngine.Color&)");
ScriptCall s_GetTexture("VeltoEngine.Material::GetTexture(System.Int32)");
ScriptCall s_SetTexture("VeltoEngine.Material::SetTexture(System.Int32,VeltoEngine.Texture)");
// The offset and scale calls take the property name itself, whereas the colour, texture and float
// calls take an id; here the name becomes an id on the native side.
ScriptCall s_GetTextureOffset(
    "VeltoEngine.Material::Internal_GetTextureOffset(VeltoEngine.Material,System.String,VeltoEngine.Vector2&)");
ScriptCall s_SetTextureOffset(
    "VeltoEngine.Material::INTERNAL_CALL_SetTextureOffset(VeltoEngine.Material,System.String,VeltoEngine.Vector2&)");
ScriptCall s_SetTextureScale(
    "VeltoEngine.Material::INTERNAL_CALL_SetTextureScale(VeltoEngine.Material,System.String,VeltoEngine.Vector2&)");
ScriptCall s_SetFloat("VeltoEngine.Material::SetFloat(System.Int32,System.Single)");
ScriptCall s_HasProperty("VeltoEngine.Material::HasProperty(System.Int32)");
ScriptCall s_SetPass("VeltoEngine.Material::SetPass(System.Int32)");
ScriptCall s_GetRenderQueue("VeltoEngine.Material::get_renderQueue()");
ScriptCall s_SetRenderQueue("VeltoEngine.Material::set_renderQueue(System.Int32)");
ScriptCall s_CopyProperties("VeltoEngine.Material::CopyPropertiesFromMaterial(VeltoEngine.Material)");
ScriptCall s_EnableKeyword("VeltoEngine.Material::EnableKeyword(System.String)");
ScriptCall s_GetShaderKeywords("VeltoEngine.Material::get_shaderKeywords()");
} // namespace

// Obj says nothing about the class, so the type given to RefFrom has to agree with what the native
// call returns, here the wrapper of a Shader.
zx::Ref<Shader> Shader::Find(StringRef name)
{
    return RefFrom<Shader>(s_ShaderFind.Get<Obj (*)(Str)>()(name.Get()));
}

// The by-name overloads in Material that have an id twin come through here first, so
// GetColor("_Color") costs two internal calls: one for the id and one for the colour.
int32_t Shader::PropertyToID(StringRef name)
{
    return s_PropertyToID.Get<int32_t (*)(Str)>()(name.Get());
}

// The script object exists first and gets its native material during this call: Ctor passes `this`
// as `mono`, and the native side connects the new material to it.
void Material::Internal_CreateWithString(zx::Ref<Material> mono, StringRef contents)
{
    s_CreateWithString.Get<void (*)(Obj, Str)>()(mono.GetObject(), contents.Get());
}

void Material::Internal_CreateWithShader(zx::Ref<Material> mono, zx::Ref<Shader> shader)
{
    s_CreateWithShader.Get<void (*)(Obj, Obj)>()(mono.GetObject(), shader.GetObject());
}

// `mono` receives the new material and `source` is the one it is made from. Both have the same
// type, so swapping them would still compile.
void Material::Internal_CreateWithMaterial(zx::Ref<Material> mono, zx::Ref<Material> source)
{
    s_CreateWithMaterial.Get<void (*)(Obj, Obj)>()(mono.GetObject(), source.GetObject());
}

zx::Ref<Shader> Material::get_shader()
{
    return RefFrom<Shader>(s_GetShader.Get<Obj (*)(Obj)>()(this));
}

void Material::set_shader(zx::Ref<Shader> value)
{
    s_SetShader.Get<void (*)(Obj, Obj)>()(this, value.GetObject());
}

// The colour comes back by value through the function pointer, so the layout of Color has to match
// the ColorRGBAf that the native binding returns.
Color Material::GetColor(int32_t nameID)
{
    return s_GetColor.Get<Color (*)(Obj, int32_t)>()(this, nameID);
}

// SetColor passes its own by-value parameter by reference here, so the caller's variable is out of
// reach. SetVector ends in this call too, with a Color built from x, y, z and w in that order.
void Material::INTERNAL_CALL_SetColor(zx::Ref<Material> self, int32_t nameID, Color& color)
{
    s_SetColor.Get<void (*)(Obj, int32_t, Color&)>()(self.GetObject(), nameID, color);
}

zx::Ref<Texture> Material::GetTexture(int32_t nameID)
{
    return RefFrom<Texture>(s_GetTexture.Get<Obj (*)(Obj, int32_t)>()(this, nameID));
}

void Material::SetTexture(int32_t nameID, zx::Ref<Texture> texture)
{
    s_SetTexture.Get<void (*)(Obj, int32_t, Obj)>()(this, nameID, texture.GetObject());
}

// The native side writes `output`: GetTextureOffset passes a local Vector2 in and returns it after
// the call.
void Material::Internal_GetTextureOffset(zx::Ref<Material> self, StringRef name, Vector2& output)
{
    s_GetTextureOffset.Get<void (*)(Obj, Str, Vector2&)>()(self.GetObject(), name.Get(), output);
}

// set_mainTextureOffset calls this stub directly with "_MainTex", so a step added to
// SetTextureOffset would not apply to that property.
void Material::INTERNAL_CALL_SetTextureOffset(zx::Ref<Material> self, StringRef name, Vector2& offset)
{
    s_SetTextureOffset.Get<void (*)(Obj, Str, Vector2&)>()(self.GetObject(), name.Get(), offset);
}

void Material::INTERNAL_CALL_SetTextureScale(zx::Ref<Material> self, StringRef name, Vector2& scale)
{
    s_SetTextureScale.Get<void (*)(Obj, Str, Vector2&)>()(self.GetObject(), name.Get(), scale);
}

// Integers arrive here as well, because SetInt converts to float first. A float holds every whole
// number only up to 16777216, so 16777217 is passed on as 16777216.
void Material::SetFloat(int32_t nameID, float value)
{
    s_SetFloat.Get<void (*)(Obj, int32_t, float)>()(this, nameID, value);
}

bool Material::HasProperty(int32_t nameID)
{
    return s_HasProperty.Get<bool (*)(Obj, int32_t)>()(this, nameID);
}

// False means that the pass was not applied. With two valid passes, SetPass(2) logs an error on
// the native side and returns false.
bool Material::SetPass(int32_t pass)
{
    return s_SetPass.Get<bool (*)(Obj, int32_t)>()(this, pass);
}

// Getter and setter are not an exact pair: the native getter reads the actual queue, the setter
// writes the custom one, so a value read here need not be one that was set.
int32_t Material::get_renderQueue()
{
    return s_GetRenderQueue.Get<int32_t (*)(Obj)>()(this);
}

void Material::set_renderQueue(int32_t value)
{
    s_SetRenderQueue.Get<void (*)(Obj, int32_t)>()(this, value);
}

// Copies from `material` into this one. A null source is reported natively as an error and nothing
// is copied.
void Material::CopyPropertiesFromMaterial(zx::Ref<Material> material)
{
    s_CopyProperties.Get<void (*)(Obj, Obj)>()(this, material.GetObject());
}

void Material::EnableKeyword(StringRef keyword)
{
    s_EnableKeyword.Get<void (*)(Obj, Str)>()(this, keyword.Get());
}

// The native side builds a new array on each call, so writing into the result does not change the
// material's keywords, and calling this in a loop allocates each time.
zx::Ref<zx::Array<zx::Ref<zx::String>>> Material::get_shaderKeywords()
{
    return RefFrom<zx::Array<zx::Ref<zx::String>>>(s_GetShaderKeywords.Get<Obj (*)(Obj)>()(this));
}

void Shader::DescribeMembers(zx::ClassBuilder<Shader>& b)
{
    b.Method<&Shader::Find>("Find").Attribute<WrapperlessIcall>();
    b.Method<&Shader::PropertyToID>("PropertyToID").Attribute<WrapperlessIcall>();
}

// Overloads share one script name, so a static_cast to the exact member pointer type picks the one
// meant; a bare &M::GetColor would be ambiguous. WrapperlessIcall goes on the methods that consist
// of a single ScriptCall, while those computed in the header are listed without it.
void Material::DescribeMembers(zx::ClassBuilder<Material>& b)
{
    using M = Material;
    using S = zx::Ref<zx::String>;
    b.Method<static_cast<void (M::*)(S)>(&M::Ctor)>(".ctor");
    b.Method<static_cast<void (M::*)(zx::Ref<Shader>)>(&M::Ctor)>(".ctor");
    b.Method<static_cast<void (M::*)(zx::Ref<Material>)>(&M::Ctor)>(".ctor");
    // Index 0 is `mono`, the object under construction. The native binding takes it as
    // ScriptingObjectOfType, not in the read-only form used for the other object arguments.
    b.Method<&M::Internal_CreateWithString>("Internal_CreateWithString")
        .Private()
        .Attribute<WrapperlessIcall>()
        .ParamAttribute<WritableAttribute>(0);
    b.Method<&M::Internal_CreateWithShader>("Internal_CreateWithShader")
        .Private()
        .Attribute<WrapperlessIcall>()
        .ParamAttribute<WritableAttribute>(0);
    b.Method<&M::Internal_CreateWithMaterial>("Internal_CreateWithMaterial")
        .Private()
        .Attribute<WrapperlessIcall>()
        .ParamAttribute<WritableAttribute>(0);
    b.Method<&M::get_shader>("get_shader").Attribute<WrapperlessIcall>();
    b.Method<&M::set_shader>("set_shader").Attribute<WrapperlessIcall>();
    b.Method<&M::get_color>("get_color");
    b.Method<&M::set_color>("set_color");
    b.Method<static_cast<Color (M::*)(S)>(&M::GetColor)>("GetColor");
    b.Method<static_cast<Color (M::*)(int32_t)>(&M::GetColor)>("GetColor").Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (M::*)(S, Color)>(&M::SetColor)>("SetColor");
    // Unlike GetColor by id, this overload has no WrapperlessIcall: it is ordinary code that hands
    // its colour on by reference to INTERNAL_CALL_SetColor, which carries the attribute.
    b.Method<static_cast<void (M::*)(int32_t, Color)>(&M::SetColor)>("SetColor");
    b.Method<&M::INTERNAL_CALL_SetColor>("INTERNAL_CALL_SetColor").Private().Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (M::*)(S, Vector4)>(&M::SetVector)>("SetVector");
    b.Method<static_cast<void (M::*)(int32_t, Vector4)>(&M::SetVector)>("SetVector");
    b.Method<&M::get_mainTexture>("get_mainTexture");
    b.Method<&M::set_mainTexture>("set_mainTexture");
    b.Method<static_cast<zx::Ref<Texture> (M::*)(S)>(&M::GetTexture)>("GetTexture");
    b.Method<static_cast<zx::Ref<Texture> (M::*)(int32_t)>(&M::GetTexture)>("GetTexture")
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (M::*)(S, zx::Ref<Texture>)>(&M::SetTexture)>("SetTexture");
    b.Method<static_cast<void (M::*)(int32_t, zx::Ref<Texture>)>(&M::SetTexture)>("SetTexture")
        .Attribute<WrapperlessIcall>();
    b.Method<&M::get_mainTextureOffset>("get_mainTextureOffset");
    b.Method<&M::set_mainTextureOffset>("set_mainTextureOffset");
    b.Method<&M::GetTextureOffset>("GetTextureOffset");
    b.Method<&M::SetTextureOffset>("SetTextureOffset");
    b.Method<&M::Internal_GetTextureOffset>("Internal_GetTextureOffset").Private().Attribute<WrapperlessIcall>();
    b.Method<&M::INTERNAL_CALL_SetTextureOffset>("INTERNAL_CALL_SetTextureOffset")
        .Private()
        .Attribute<WrapperlessIcall>();
    b.Method<&M::set_mainTextureScale>("set_mainTextureScale");
    b.Method<&M::SetTextureScale>("SetTextureScale");
    b.Method<&M::INTERNAL_CALL_SetTextureScale>("INTERNAL_CALL_SetTextureScale")
        .Private()
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (M::*)(S, float)>(&M::SetFloat)>("SetFloat");
    b.Method<static_cast<void (M::*)(int32_t, float)>(&M::SetFloat)>("SetFloat").Attribute<WrapperlessIcall>();
    b.Method<&M::SetInt>("SetInt");
    b.Method<static_cast<bool (M::*)(S)>(&M::HasProperty)>("HasProperty");
    b.Method<static_cast<bool (M::*)(int32_t)>(&M::HasProperty)>("HasProperty").Attribute<WrapperlessIcall>();
    b.Method<&M::SetPass>("SetPass").Attribute<WrapperlessIcall>();
    b.Method<&M::get_renderQueue>("get_renderQueue").Attribute<WrapperlessIcall>();
    b.Method<&M::set_renderQueue>("set_renderQueue").Attribute<WrapperlessIcall>();
    b.Method<&M::CopyPropertiesFromMaterial>("CopyPropertiesFromMaterial").Attribute<WrapperlessIcall>();
    b.Method<&M::EnableKeyword>("EnableKeyword").Attribute<WrapperlessIcall>();
    b.Method<&M::get_shaderKeywords>("get_shaderKeywords").Attribute<WrapperlessIcall>();
}

void RegisterScriptClasses_Shaders()
{
    const char* image = zx::kEngineImageName;
    zx::RegisterClass<Shader, Object>(image, kEngineNamespace, "Shader");
    zx::RegisterClass<Material, Object>(image, kEngineNamespace, "Material");
    // Members are described once both classes are registered, since Material's signatures mention
    // Shader, as in set_shader.
    DescribeMembersOf<Shader>();
    DescribeMembersOf<Material>();
}
} // namespace api
