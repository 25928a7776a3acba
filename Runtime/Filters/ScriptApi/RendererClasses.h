// The script-facing `VeltoEngine.Renderer`: the base of drawable components. Every member forwards to an
// internal call.
#pragma once

#include <cstdint>

#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"

namespace api
{
class Renderer : public Component
{
public:
    static void DescribeMembers(zx::ClassBuilder<Renderer>& b);
    bool get_enabled();
    void set_enabled(bool value);
    zx::Ref<Material> get_material();
    void set_material(zx::Ref<Material> value);
    zx::Ref<Material> get_sharedMaterial();
    void set_sharedMaterials(zx::Ref<zx::Array<zx::Ref<Material>>> value);
    zx::Ref<zx::Array<zx::Ref<Material>>> get_materials();
    Bounds get_bounds();
    int32_t get_sortingLayerID();
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
};

// The mesh-drawing renderer: its members are those of Renderer.
class MeshRenderer : public Renderer
{
};

void RegisterScriptClasses_Renderer();
} // namespace api
