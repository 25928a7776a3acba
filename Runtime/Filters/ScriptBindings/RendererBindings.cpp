// Native bindings of `Renderer`: enabling, the material slots (shared and instantiated), the world
// bounds and the sorting fields.
#include <algorithm>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"

namespace
{
using RendererSelf = ReadOnlyScriptingObjectOfType<Renderer>;
using MaterialArg = ScriptingObjectOfType<Velto::Material>;

// Turns an ID into the material it currently refers to, so the shared getter wraps a resolved
// object and not a bare reference.
Velto::Material* LiveMaterial(int instanceID)
{
    return PPtr<Velto::Material>::FromInstanceID(instanceID).Resolve();
}

ScriptingBool Renderer_Get_Custom_PropEnabled(RendererSelf self) { return self->GetEnabled(); }
void Renderer_Set_Custom_PropEnabled(RendererSelf self, ScriptingBool value) { self->SetEnabled(value != 0); }

ScriptingObjectPtr Renderer_Get_Custom_PropMaterial(RendererSelf self)
{
    // Reads slot 0 through the instantiating call, which also assigns to the renderer, so this
    // getter can change it. The shared getter below just looks.
    return Scripting::ScriptingWrapperFor(self->GetAndAssignInstantiatedMaterial(0, false));
}

void Renderer_Set_Custom_PropMaterial(RendererSelf self, MaterialArg value)
{
    Renderer& renderer = *self;
    // A renderer without slots gets one, so that slot 0 exists for the next line; one with three
    // keeps all three, and just the first is replaced.
    renderer.SetMaterialCount(std::max(renderer.GetMaterialCount(), 1));
    renderer.SetMaterial(PPtr<Velto::Material>::FromInstanceID(value.GetInstanceID()), 0);
}

ScriptingObjectPtr Renderer_Get_Custom_PropSharedMaterial(RendererSelf self)
{
    Renderer& renderer = *self;
    // Without slots there is no index 0 to read, so the script gets null.
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    return Scripting::ScriptingWrapperFor(LiveMaterial(renderer.GetMaterial(0).GetInstanceID()));
}

void Renderer_Set_Custom_PropSharedMaterials(RendererSelf self, ScriptingArrayPtr value)
{
    Renderer& renderer = *self;
    // A null array counts as an empty one and leaves the renderer with no material slots.
    const size_t count = value != nullptr ? scripting_array_length(value) : 0;
    // The slot count is set before the loop, so each index written below exists.
    renderer.SetMaterialCount(int(count));
    for (size_t i = 0; i < count; ++i)
    {
        ScriptingObjectPtr element = Scripting::GetScriptingArrayObjectElementImpl(value, int(i));
        Velto::Material* live =
            static_cast<Velto::Material*>(ResolveScriptingWrapper(element, Velto::Material::GetClassIDStatic()));
        // An element that does not resolve to a material stores ID 0 but keeps its place. With
        // three elements and a null in the middle, slots 0 and 2 still receive theirs.
        renderer.SetMaterial(PPtr<Velto::Material>::FromInstanceID(live != nullptr ? live->GetInstanceID() : 0), int(i));
    }
}

ScriptingArrayPtr Renderer_Get_Custom_PropMaterials(RendererSelf self)
{
    Renderer& renderer = *self;
    const int count = renderer.GetMaterialCount();
    ScriptingClassPtr klass = scripting_class_from_fullname("VeltoEngine.dll", "VeltoEngine", "Material");
    ScriptingArrayPtr array = scripting_array_new(klass, sizeof(ScriptingObjectPtr), size_t(count));
    for (int i = 0; i < count; ++i)
    {
        // Each slot goes through the same instantiating call as the single material, so reading
        // this array can replace materials on the renderer.
        ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(renderer.GetAndAssignInstantiatedMaterial(i, false));
        Scripting::SetScriptingArrayObjectElementImpl(array, i, wrapper);
    }
    return array;
}

AABB Renderer_Get_Custom_PropBounds(RendererSelf self)
{
    AABB bounds;
    // The box is worked out from the game object on each call, not read from a stored value.
    CalculateWorldAABB(self->GetGameObject(), &bounds);
    return bounds;
}

int Renderer_Get_Custom_PropSortingLayerID(RendererSelf self) { return self->GetSortingLayerUserID(); }
int Renderer_Get_Custom_PropSortingOrder(RendererSelf self) { return self->GetSortingOrder(); }
// The order is narrowed to 16 bits on the way in, so values from -32768 to 32767 pass unchanged.
void Renderer_Set_Custom_PropSortingOrder(RendererSelf self, int value) { self->SetSortingOrder(int16_t(value)); }
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Filters/ScriptBindings/RendererInternalCalls.inc"
#undef INTERNAL_CALL
