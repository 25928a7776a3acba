// Renderer curve bindings: path parsing, binding, and reading and writing through the property block.
#include "Runtime/Animation/RendererAnimationBinding.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Both prefixes are arrays rather than pointers, so sizeof gives their length at compile time; the
// uses subtract 1 for the terminating zero.
const char kMaterialPrefix[] = "material.";
const char kMaterialsArrayPrefix[] = "m_Materials.Array.data[";

// The two binding objects are owned here: created together at initialisation, deleted together at
// clean-up, and null outside that span.
RendererAnimationBinding* s_RendererBinding = nullptr;
RendererMaterialAnimationBinding* s_MaterialBinding = nullptr;

// The cast is unchecked, so the curve's target must be a Renderer. Both bindings are registered
// under kRendererClassID alone.
Renderer& RendererOf(const VeltoEngine::Animation::BoundCurve& bound)
{
    return *static_cast<Renderer*>(bound.targetObject);
}

// The 32-bit attribute is kept as a number in the curve's address field. It is no address and must
// not be dereferenced; GetBoundAttribute turns it back.
void SetBoundAttribute(VeltoEngine::Animation::BoundCurve& bound, uint32_t attribute)
{
    bound.targetAddress = reinterpret_cast<void*>(uintptr_t(attribute));
}

// The shift leaves the top two bits, which hold a value of the Kind enum.
uint32_t KindOf(uint32_t attribute)
{
    return attribute >> 30;
}

// Bits 28 and 29 hold the component, so the result is 0 to 3 and can index the four floats of a
// colour or vector.
int ComponentOf(uint32_t attribute)
{
    return int((attribute >> 28) & 3u);
}

// The low 28 bits are the property index that BindValue stored. The mask strips kind and
// component, which would otherwise make a different index.
Tintforge::FastPropertyName NameOf(uint32_t attribute)
{
    Tintforge::FastPropertyName name;
    name.index = int(attribute & 0x0FFFFFFFu);
    return name;
}
} // namespace

uint32_t GetBoundAttribute(const VeltoEngine::Animation::BoundCurve& bound)
{
    return uint32_t(reinterpret_cast<uintptr_t>(bound.targetAddress));
}

// ---- Material references ----------------------------------------------------------------------------

bool RendererAnimationBinding::GenerateBinding(const std::string& attribute, bool isPPtrCurve,
                                               GenericBinding& outBinding) const
{
    // "m_Materials.Array.data[2]" yields slot 2: the prefix is 23 characters long, the closing
    // bracket sits at 24, and the one character between them is the digit.
    const size_t open = attribute.find('['), close = attribute.find(']');
    if (attribute.empty() || open == std::string::npos || close == std::string::npos)
        return false;
    // This test must precede the substring below. The prefix contains no closing bracket, so once
    // it matches, close is at least 23 and the length subtraction cannot wrap.
    if (attribute.compare(0, sizeof(kMaterialsArrayPrefix) - 1, kMaterialsArrayPrefix) != 0)
        return false;
    // A decimal slot index that fits an int; anything else (sign, overflow, stray text) binds nothing.
    const std::string digits = attribute.substr(sizeof(kMaterialsArrayPrefix) - 1, close - (sizeof(kMaterialsArrayPrefix) - 1));
    // Ten digits give at most 9999999999, which fits 64 bits, so strtoull cannot overflow and the
    // range test after it sees the true number.
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long slot = std::strtoull(digits.c_str(), nullptr, 10);
    // The slot is later cast to int, hence the INT32_MAX limit. A material reference can only be
    // driven by an object reference curve, so float curves are refused.
    if (slot > uint64_t(INT32_MAX) || !isPPtrCurve)
        return false;
    outBinding.attribute = uint32_t(slot);
    return true;
}

// The slot number goes into the curve unchanged and the target is not consulted; the slot is
// checked against the material count at each read and write instead.
int32_t RendererAnimationBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const
{
    SetBoundAttribute(bound, binding.attribute);
    return 21;
}

void RendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const
{
    Renderer& renderer = RendererOf(bound);
    const int slot = int(GetBoundAttribute(bound));
    // A slot outside the renderer's current materials is ignored, so a clip made for more slots
    // can still play on a renderer with fewer.
    if (slot >= 0 && slot < renderer.GetMaterialCount())
        renderer.SetMaterial(PPtr<Velto::Material>::FromInstanceID(instanceID), slot);
}

// An out-of-range slot reads as instance ID 0, the counterpart of SetPPtrValue dropping the write.
int32_t RendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    const Renderer& renderer = RendererOf(bound);
    const int slot = int(GetBoundAttribute(bound));
    if (slot >= 0 && slot < renderer.GetMaterialCount())
        return renderer.GetMaterial(slot).GetInstanceID();
    return 0;
}

// ---- Material properties ----------------------------------------------------------------------------

bool RendererMaterialAnimationBinding::GenerateBinding(const std::string& attribute, bool isPPtrCurve,
                                                       GenericBinding& outBinding) const
{
    // Shader property values are single floats, so object reference curves are refused before the
    // path is parsed.
    if (isPPtrCurve)
        return false;
    if (attribute.compare(0, sizeof(kMaterialPrefix) - 1, kMaterialPrefix) != 0)
        return false;
    const std::string rest = attribute.substr(sizeof(kMaterialPrefix) - 1);
    const size_t dot = rest.find('.');
    // Without a dot the whole remainder names a float property. "material._Glossiness" becomes
    // 0x80000000, which is kind 2 shifted by 30, combined with the 28-bit hash of "_Glossiness".
    if (dot == std::string::npos)
    {
        outBinding.attribute = (Tintforge::GenerateFastPropertyName28BitHash(rest.c_str()) & 0x0FFFFFFFu) |
                               (uint32_t(kFloatProperty) << 30);
        return true;
    }
    // Exactly one character must follow the first dot. "_Color.r" passes with the dot at 6 and
    // size 8, while "_Color.", "_Color.rg" and a name with a second dot are refused.
    if (dot + 2 != rest.size())
        return false;
    uint32_t component = 0, kind = 0;
    // The letter picks both parts: r, g, b, a mean a colour and x, y, z, w a vector, each numbered
    // 0 to 3. "_Color.g" and "_Color.y" therefore differ in kind only.
    switch (rest.back())
    {
    case 'r': component = 0; kind = kColorComponent; break;
    case 'g': component = 1; kind = kColorComponent; break;
    case 'b': component = 2; kind = kColorComponent; break;
    case 'a': component = 3; kind = kColorComponent; break;
    case 'x': component = 0; kind = kVectorComponent; break;
    case 'y': component = 1; kind = kVectorComponent; break;
    case 'z': component = 2; kind = kVectorComponent; break;
    case 'w': component = 3; kind = kVectorComponent; break;
    default: return false;
    }
    const std::string name = rest.substr(0, dot);
    // The three parts occupy separate bits. "_Color.b" has component 2 and kind 1, so 0x20000000
    // and 0x40000000 make 0x60000000, combined with the hash of "_Color".
    outBinding.attribute = (Tintforge::GenerateFastPropertyName28BitHash(name.c_str()) & 0x0FFFFFFFu) |
                           (component << 28) | (kind << 30);
    return true;
}

// This swaps the name hash of the generic binding for the property's index, keeping the top four
// bits with kind and component. The two attributes share a layout but not a meaning, so one cannot
// stand in for the other.
int32_t RendererMaterialAnimationBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const
{
    Tintforge::FastPropertyName name;
    name.InitBy28BitHash(binding.attribute & 0x0FFFFFFFu);
    // An unknown name keeps an identifier no property has, so reads give 0.
    SetBoundAttribute(bound, (binding.attribute & 0xF0000000u) | (uint32_t(name.index) & 0x0FFFFFFFu));
    return VeltoEngine::Animation::kBindFloat;
}

// The value is looked up in the renderer's own property block first, then in its materials in slot
// order, and is 0 when neither has it. An animated value thus hides the material's.
float RendererMaterialAnimationBinding::GetFloatValue(const BoundCurve& bound) const
{
    Renderer& renderer = RendererOf(bound);
    const uint32_t attribute = GetBoundAttribute(bound);
    const uint32_t kind = KindOf(attribute);
    const int component = ComponentOf(attribute);
    const Tintforge::FastPropertyName name = NameOf(attribute);
    // A renderer may have no block yet. A property missing from the block under this kind also
    // falls through to the materials.
    if (const MaterialPropertyBlock* block = renderer.GetCustomProperties())
    {
        if (kind == kVectorComponent)
        {
            if (const float* v = block->FindVector(name))
                return v[component];
        }
        else if (kind == kColorComponent)
        {
            ColorRGBAf color;
            if (block->GetColor(name, color))
                return color.GetPtr()[component];
        }
        else if (kind == kFloatProperty)
        {
            if (const float* f = block->FindFloat(name))
                return *f;
        }
    }
    for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
    {
        // Empty slots and materials without the property are skipped, so the first material that
        // has it decides the value, even when later slots differ.
        Velto::Material* material = renderer.GetMaterial(slot).Resolve();
        if (material == nullptr || !material->HasProperty(name))
            continue;
        if (kind == kFloatProperty)
            return material->GetFloat(name);
        // Vector components are read through the colour getter too, with x, y, z, w taken from the
        // places of r, g, b, a.
        const ColorRGBAf color = material->GetColor(name);
        return color.GetPtr()[component];
    }
    return 0.0f;
}

// The write goes to the renderer's property block and no material is touched, so other renderers
// sharing the material keep their look.
void RendererMaterialAnimationBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    Renderer& renderer = RendererOf(bound);
    const uint32_t attribute = GetBoundAttribute(bound);
    const uint32_t kind = KindOf(attribute);
    const Tintforge::FastPropertyName name = NameOf(attribute);
    MaterialPropertyBlock& block = renderer.GetPropertyBlockRememberToUpdateHash();
    // For vectors and colours a curve carries a single component, so the block is told which of
    // them to replace. Kind and component were fixed when the path was parsed.
    if (kind == kVectorComponent)
        block.ReplacePartialFloatProperty(name, value, 4, ComponentOf(attribute));
    else if (kind == kColorComponent)
        block.ReplacePartialFloatColorProperty(name, value, 4, ComponentOf(attribute));
    else if (kind == kFloatProperty)
        block.ReplacePropertyFloat(name, value);
    // The hash is recomputed after the write so that it covers the new value; done earlier it
    // would describe the old contents.
    renderer.ComputeCustomPropertiesHash();
}

// ---- Registration -----------------------------------------------------------------------------------

void InitializeRendererAnimationBindingInterface()
{
    // One pointer stands for both, since they are set and cleared together. A repeated call
    // neither allocates nor registers again.
    if (s_RendererBinding != nullptr)
        return;
    s_RendererBinding = VELTO_NEW(RendererAnimationBinding, kMemAnimation)();
    s_MaterialBinding = VELTO_NEW(RendererMaterialAnimationBinding, kMemAnimation)();
    VeltoEngine::Animation::GenericAnimationBindingCache& cache =
        VeltoEngine::Animation::GetGenericAnimationBindingCache();
    // The cache receives plain pointers while ownership stays with the statics, so the objects
    // must outlive their registration.
    cache.RegisterIAnimationBinding(kRendererClassID, RendererAnimationBinding::kCustomType, s_RendererBinding);
    cache.RegisterIAnimationBinding(kRendererClassID, RendererMaterialAnimationBinding::kCustomType, s_MaterialBinding);
}

void CleanupRendererAnimationBindingInterface()
{
    if (s_RendererBinding == nullptr)
        return;
    VeltoEngine::Animation::GenericAnimationBindingCache& cache =
        VeltoEngine::Animation::GetGenericAnimationBindingCache();
    // The cache entries are set to null before the objects are deleted; in the reverse order the
    // cache would hold pointers to freed memory.
    cache.RegisterIAnimationBinding(kRendererClassID, RendererAnimationBinding::kCustomType, nullptr);
    cache.RegisterIAnimationBinding(kRendererClassID, RendererMaterialAnimationBinding::kCustomType, nullptr);
    VELTO_DELETE(s_RendererBinding, kMemAnimation);
    VELTO_DELETE(s_MaterialBinding, kMemAnimation);
    // Null pointers let initialisation run again and make a second clean-up return early.
    s_RendererBinding = nullptr;
    s_MaterialBinding = nullptr;
}

// Null before initialisation and after clean-up, so callers must not keep the pointer past
// clean-up.
RendererAnimationBinding* GetRendererAnimationBinding()
{
    return s_RendererBinding;
}

RendererMaterialAnimationBinding* GetRendererMaterialAnimationBinding()
{
    return s_MaterialBinding;
}

// The animation module registers the renderer's bindings at start-up: the renderer module sits below
// animation and does not reach up into it.
static RegisterRuntimeInitializeAndCleanup s_RendererBindingCallbacks(InitializeRendererAnimationBindingInterface,
                                                                      CleanupRendererAnimationBindingInterface);
