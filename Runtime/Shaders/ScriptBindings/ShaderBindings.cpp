// Native bindings of `Shader` and `Material`.
#include <algorithm>

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

// Implements the native ends of the Shader and Material script calls. The functions reach the
// engine object through the wrapped script argument, and results that are engine objects go back
// through Scripting::ScriptingWrapperFor. Property ids and names both become a FastPropertyName
// first, through PropertyID or ScriptingStringToProperty. The three creation calls meet in
// ConnectNewMaterial. The two assertions hold the argument wrappers to a single pointer, because
// the script stubs pass plain object pointers in those places.
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<Velto::Material>>);
static_assert(kIsSinglePointerArgument<ScriptingObjectOfType<Velto::Material>>);

namespace
{
using MaterialSelf = ReadOnlyScriptingObjectOfType<Velto::Material>;
using ShaderArg = ReadOnlyScriptingObjectOfType<Shader>;
using Velto::Material;

// A script string as an interned property id; -1 for null.
Tintforge::FastPropertyName ScriptingStringToProperty(ICallString name)
{
    // For a null name Init is skipped, so nothing is interned and the id keeps its default value.
    Tintforge::FastPropertyName id;
    if (!name.IsNull())
        id.Init(name.AsUTF8().c_str());
    return id;
}

// Wraps an id the script already holds by setting the index directly, with no name lookup. The
// number is taken as it is, so it has to come from PropertyToID.
Tintforge::FastPropertyName PropertyID(int nameID)
{
    Tintforge::FastPropertyName id;
    id.index = nameID;
    return id;
}

// Binds the new material to the script object that asked for it.
void ConnectNewMaterial(ScriptingObjectOfType<Material> mono, Material* material)
{
    // Connecting comes first, so the script object already refers to the material when the
    // property drawers are applied.
    Scripting::ConnectScriptingWrapperToObject(mono.GetScriptingObject(), material);
    material->ApplyMaterialPropertyDrawers();
}

ScriptingObjectPtr Shader_CUSTOM_Find(ICallString name)
{
    // A missing ScriptMapper is treated like an unknown name: in both cases ScriptingWrapperFor
    // receives a null shader.
    ScriptMapper* mapper = GetScriptMapperPtr();
    return Scripting::ScriptingWrapperFor(mapper != nullptr ? mapper->FindShader(name.AsUTF8()) : nullptr);
}

int Shader_CUSTOM_PropertyToID(ICallString name)
{
    return ScriptingStringToProperty(name).index;
}

ScriptingObjectPtr Material_Get_Custom_PropShader(MaterialSelf self)
{
    return Scripting::ScriptingWrapperFor(self->GetShader());
}

void Material_Set_Custom_PropShader(MaterialSelf self, ShaderArg value)
{
    self->SetShader(value.GetPtr());
}

void Material_CUSTOM_INTERNAL_CALL_SetColor(MaterialSelf self, int nameID, const ColorRGBAf& color)
{
    self->SetColor(PropertyID(nameID), color);
}

ColorRGBAf Material_CUSTOM_GetColor(MaterialSelf self, int nameID)
{
    return self->GetColor(PropertyID(nameID));
}

void Material_CUSTOM_SetTexture(MaterialSelf self, int nameID, ReadOnlyScriptingObjectOfType<Texture> texture)
{
    self->SetTexture(PropertyID(nameID), texture.GetPtr());
}

ScriptingObjectPtr Material_CUSTOM_GetTexture(MaterialSelf self, int nameID)
{
    return Scripting::ScriptingWrapperFor(self->GetTexture(PropertyID(nameID)));
}

void Material_CUSTOM_Internal_GetTextureOffset(MaterialSelf self, ICallString name, Vector2f& output)
{
    // The result goes into the caller's vector, as the script signature declares the last
    // parameter by reference.
    output = self->GetTextureOffset(ScriptingStringToProperty(name));
}

void Material_CUSTOM_INTERNAL_CALL_SetTextureOffset(MaterialSelf self, ICallString name, const Vector2f& offset)
{
    self->SetTextureOffset(ScriptingStringToProperty(name), offset);
}

void Material_CUSTOM_INTERNAL_CALL_SetTextureScale(MaterialSelf self, ICallString name, const Vector2f& scale)
{
    self->SetTextureScale(ScriptingStringToProperty(name), scale);
}

void Material_CUSTOM_SetFloat(MaterialSelf self, int nameID, float value)
{
    self->SetFloat(PropertyID(nameID), value);
}

ScriptingBool Material_CUSTOM_HasProperty(MaterialSelf self, int nameID)
{
    return self->HasProperty(PropertyID(nameID));
}

ScriptingBool Material_CUSTOM_SetPass(MaterialSelf self, int pass)
{
    Material& material = *self;
    // The pass is applied from the first subshader, so the index is checked against that subshader as well
    // as the active one: the two differ when a level of detail skips the first.
    int passCount = material.GetPassCount();
    // The shader and its runtime form can each be null; the material's own pass count is then the
    // only limit.
    const Shader* shader = material.GetShader();
    const Tintforge::IntShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // With three passes in the active subshader and two valid ones in subshader 0, the limit is
    // min(3, 2) = 2 and a request for pass 2 is refused. The count test keeps GetSubShader(0) from
    // being called on a shader without subshaders.
    if (runtime != nullptr && runtime->GetSubShaderCount() > 0)
        passCount = std::min(passCount, runtime->GetSubShader(0).GetValidPassCount());
    if (pass >= passCount)
    {
        ErrorString(Format("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
                           material.GetName(), passCount));
        return false;
    }
    // The quality check of a pass's options comes with the renderers; until then every pass may render.
    return material.SetPass(pass, 0) != nullptr;
}

int Material_Get_Custom_PropRenderQueue(MaterialSelf self)
{
    return self->GetActualRenderQueue();
}

void Material_Set_Custom_PropRenderQueue(MaterialSelf self, int value)
{
    // A repeated value skips SetCustomRenderQueue. The comparison uses the custom queue, not the
    // actual queue that the getter reports.
    if (self->GetCustomRenderQueue() != value)
        self->SetCustomRenderQueue(value);
}

void Material_CUSTOM_Internal_CreateWithString(ScriptingObjectOfType<Material> mono, ICallString contents)
{
    ConnectNewMaterial(mono, Material::CreateMaterial(contents.AsUTF8().c_str(), 0));
}

void Material_CUSTOM_Internal_CreateWithShader(ScriptingObjectOfType<Material> mono, ShaderArg shader)
{
    ConnectNewMaterial(mono, Material::CreateMaterial(&*shader, 0));
}

void Material_CUSTOM_Internal_CreateWithMaterial(ScriptingObjectOfType<Material> mono, MaterialSelf source)
{
    ConnectNewMaterial(mono, Material::CreateMaterial(*source, 0));
}

void Material_CUSTOM_CopyPropertiesFromMaterial(MaterialSelf self, MaterialSelf other)
{
    Material& material = *self;
    // The source is read with GetPtr so that null can be seen and reported; `self` is dereferenced
    // straight away.
    Material* source = other.GetPtr();
    if (source == nullptr)
    {
        ErrorString("Trying to copy properties from null material.");
        return;
    }
    material.CopyPropertiesFromMaterial(*source);
}

void Material_CUSTOM_EnableKeyword(MaterialSelf self, ICallString keyword)
{
    self->EnableKeyword(keyword.AsUTF8());
}

ScriptingArrayPtr Material_Get_Custom_PropShaderKeywords(MaterialSelf self)
{
    const std::vector<std::string>& names = self->GetShaderKeywords();
    ScriptingClassPtr stringClass = scripting_class_from_fullname("mscorlib.dll", "System", "String");
    // The elements are string references, hence the pointer size. The array is sized up front and
    // each slot gets a new script string, so the result shares nothing with the material's list; a
    // material without keywords gives an empty array.
    ScriptingArrayPtr array = scripting_array_new(stringClass, sizeof(void*), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        Scripting::SetScriptingArrayStringElementImpl(array, int(i), scripting_string_new(names[i]));
    return array;
}
} // namespace

// The macro is defined just for this include, so that each INTERNAL_CALL entry in the list expands
// to a registration, and is undefined straight after.
#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Shaders/ScriptBindings/ShaderInternalCalls.inc"
#undef INTERNAL_CALL
