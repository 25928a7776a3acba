// `Renderer`: the stubs of its internal calls and its registration.
#include "Runtime/Filters/ScriptApi/RendererClasses.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using Obj = zx::Object*;

// Forwards the script-visible renderer to the engine. The stubs cast a ScriptCall to the matching
// function pointer and pass the renderer as first argument; nothing is cached on the C++ side, so
// a getter asks the engine on every call. Single materials come back through RefFrom, while the
// material array needs its runtime class requested first. Registration adds Renderer with its
// members and then MeshRenderer, which inherits them.
ScriptCall s_RendererGetEnabled("VeltoEngine.Renderer::get_enabled()");
ScriptCall s_RendererSetEnabled("VeltoEngine.Renderer::set_enabled(System.Boolean)");
ScriptCall s_RendererGetMaterial("VeltoEngine.Renderer::get_material()");
ScriptCall s_RendererSetMaterial("VeltoEngine.Renderer::set_material(VeltoEngine.Material)");
ScriptCall s_RendererGetSharedMaterial("VeltoEngine.Renderer::get_sharedMaterial()");
ScriptCall s_RendererSetSharedMaterials("VeltoEngine.Renderer::set_sharedMaterials(VeltoEngine.Material[])");
ScriptCall s_RendererGetMaterials("VeltoEngine.Renderer::get_materials()");
ScriptCall s_RendererGetBounds("VeltoEngine.Renderer::get_bounds()");
ScriptCall s_RendererGetSortingLayerID("VeltoEngine.Renderer::get_sortingLayerID()");
ScriptCall s_RendererGetSortingOrder("VeltoEngine.Renderer::get_sortingOrder()");
ScriptCall s_RendererSetSortingOrder("VeltoEngine.Renderer::set_sortingOrder(System.Int32)");
} // namespace

bool Renderer::get_enabled() { return s_RendererGetEnabled.Get<bool (*)(Obj)>()(this); }
void Renderer::set_enabled(bool value) { s_RendererSetEnabled.Get<void (*)(Obj, bool)>()(this, value); }
zx::Ref<Material> Renderer::get_material() { return RefFrom<Material>(s_RendererGetMaterial.Get<Obj (*)(Obj)>()(this)); }
void Renderer::set_material(zx::Ref<Material> value) { s_RendererSetMaterial.Get<void (*)(Obj, Obj)>()(this, value.Get()); }
// Separate internal call from get_material, so the two getters are not interchangeable; keep each
// stub tied to its own ScriptCall.
zx::Ref<Material> Renderer::get_sharedMaterial()
{
    return RefFrom<Material>(s_RendererGetSharedMaterial.Get<Obj (*)(Obj)>()(this));
}
// Hands over the whole array in one call; there is no stub here for replacing a single slot.
void Renderer::set_sharedMaterials(zx::Ref<zx::Array<zx::Ref<Material>>> value)
{
    s_RendererSetSharedMaterials.Get<void (*)(Obj, Obj)>()(this, value.Get());
}
zx::Ref<zx::Array<zx::Ref<Material>>> Renderer::get_materials()
{
    // Called for its effect, with the result discarded. It has to stay ahead of the engine call,
    // although the value looks unused.
    zx::ClassOf<zx::Array<zx::Ref<Material>>>(); // the engine's array gets this view's C++ type
    return zx::Ref<zx::Array<zx::Ref<Material>>>(
        static_cast<zx::Array<zx::Ref<Material>>*>(s_RendererGetMaterials.Get<Obj (*)(Obj)>()(this)));
}
// Here the bounds are returned by value, unlike the mesh version, which fills a reference
// argument. The cast must keep this form, because the two use different calling conventions for
// the result.
Bounds Renderer::get_bounds() { return s_RendererGetBounds.Get<Bounds (*)(Obj)>()(this); }
// The layer is exposed for reading only, whereas the sorting order below can also be set.
int32_t Renderer::get_sortingLayerID() { return s_RendererGetSortingLayerID.Get<int32_t (*)(Obj)>()(this); }
int32_t Renderer::get_sortingOrder() { return s_RendererGetSortingOrder.Get<int32_t (*)(Obj)>()(this); }
void Renderer::set_sortingOrder(int32_t value) { s_RendererSetSortingOrder.Get<void (*)(Obj, int32_t)>()(this, value); }

void Renderer::DescribeMembers(zx::ClassBuilder<Renderer>& b)
{
    b.Method<&Renderer::get_enabled>("get_enabled");
    b.Method<&Renderer::set_enabled>("set_enabled");
    b.Method<&Renderer::get_material>("get_material");
    b.Method<&Renderer::set_material>("set_material");
    b.Method<&Renderer::get_sharedMaterial>("get_sharedMaterial");
    b.Method<&Renderer::set_sharedMaterials>("set_sharedMaterials");
    b.Method<&Renderer::get_materials>("get_materials");
    b.Method<&Renderer::get_bounds>("get_bounds");
    b.Method<&Renderer::get_sortingLayerID>("get_sortingLayerID");
    b.Method<&Renderer::get_sortingOrder>("get_sortingOrder");
    b.Method<&Renderer::set_sortingOrder>("set_sortingOrder");
}

void RegisterScriptClasses_Renderer()
{
    zx::RegisterClass<Renderer, Component>(zx::kEngineImageName, kEngineNamespace, "Renderer");
    DescribeMembersOf<Renderer>();
    // Comes after Renderer, which it names as its base. It declares no members of its own, so no
    // member description follows.
    zx::RegisterClass<MeshRenderer, Renderer>(zx::kEngineImageName, kEngineNamespace, "MeshRenderer");
}
} // namespace api
