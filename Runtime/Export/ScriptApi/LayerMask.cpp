// The script-facing LayerMask: stubs of its two internal calls, the mask arithmetic and registration.
#include "Runtime/Export/ScriptApi/LayerMask.h"

#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Platform/Zentrix/Runtime.h"

namespace api
{
namespace
{
// Converts between layer names, layer indices and bit masks for scripts. The two name lookups are
// engine calls, while GetMask builds its result here by asking NameToLayer about each name. The
// registration at the end publishes the field and the methods.
ScriptCall s_LayerToName("VeltoEngine.LayerMask::LayerToName(System.Int32)");
ScriptCall s_NameToLayer("VeltoEngine.LayerMask::NameToLayer(System.String)");
} // namespace

zx::Ref<zx::String> LayerMask::LayerToName(int32_t layer)
{
    return zx::Ref<zx::String>(s_LayerToName.Get<zx::String* (*)(int32_t)>()(layer));
}

int32_t LayerMask::NameToLayer(zx::Ref<zx::String> layerName)
{
    return s_NameToLayer.Get<int32_t (*)(zx::Object*)>()(layerName.GetObject());
}

int32_t LayerMask::GetMask(zx::Ref<zx::Array<zx::Ref<zx::String>>> layerNames)
{
    // Unsigned, so that layer 31 can be shifted into the top bit; a mask of that layer alone is
    // returned as -2147483648.
    uint32_t mask = 0;
    const int32_t count = layerNames->GetLength();
    for (int32_t i = 0; i < count; ++i)
    {
        // Layer 0 is a real layer; an unknown name (-1) must not wrap round to bit 31.
        const int32_t layer = NameToLayer((*layerNames)[i]);
        // Names on layers 0 and 8 give 1 | 256 = 257. A repeated name sets the same bit again and
        // changes nothing.
        if (layer >= 0 && layer < 32)
            mask |= 1u << layer;
    }
    return int32_t(mask);
}

void RegisterScriptClasses_LayerMask()
{
    zx::RegisterValueType<LayerMask>(zx::kEngineImageName, kEngineNamespace, "LayerMask", [](zx::ClassBuilder<LayerMask>& b) {
        b.Field("m_Mask", &LayerMask::m_Mask);
        b.Method<&LayerMask::get_value>("get_value");
        b.Method<&LayerMask::set_value>("set_value");
        // Both conversions share one name, so the casts pick them by direction.
        b.Method<static_cast<int32_t (*)(LayerMask)>(&LayerMask::op_Implicit)>("op_Implicit");
        b.Method<static_cast<LayerMask (*)(int32_t)>(&LayerMask::op_Implicit)>("op_Implicit");
        b.Method<&LayerMask::LayerToName>("LayerToName");
        b.Method<&LayerMask::NameToLayer>("NameToLayer");
        b.Method<&LayerMask::GetMask>("GetMask");
    });
}
} // namespace api
