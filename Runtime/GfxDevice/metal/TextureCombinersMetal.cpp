// TextureCombinersMetal: making the record; the unit record's resets.
#include "Runtime/GfxDevice/metal/TextureCombinersMetal.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TextureBinding.h"

// The bindings pointer is kept as given, so the array has to outlive the record. Without bindings
// the loop is skipped as well, and each unit then reads back as mode 0.
TextureCombinersMetal* TextureCombinersMetal::Create(int count, const Tintforge::TextureBinding* bindings,
                                                     const Tintforge::PropertySheet* props)
{
    TextureCombinersMetal* record = VELTO_NEW(TextureCombinersMetal, kMemGfxDevice)();
    record->count = count;
    record->bindings = bindings;
    record->texGens = 0;
    if (props == nullptr || bindings == nullptr)
        return record;
    for (int i = 0; i < count; ++i)
    {
        Tintforge::shaderprops::PropertyLocation location;
        const Tintforge::TexEnv* env = Tintforge::GetTexEnv(props, bindings[i].texturePropertyName, location);
        const uint32_t mode = env != nullptr ? uint32_t(env->texGen) & 0xF : 0;
        const int shift = 4 * (i & 7);
        // The four bits are cleared before they are set because unit 8 shares the slot of unit 0:
        // the later unit replaces the mode instead of mixing bits with it. Unit 2 with mode 3 has
        // shift 8 and contributes 0x300.
        record->texGens = (record->texGens & ~(0xFu << shift)) | (mode << shift);
    }
    return record;
}

void TextureUnitFFStateMetal::Invalidate()
{
    m_Matrix.SetIdentity();
    for (float& c : m_EnvColor)
        c = -1.0f;
    m_ColorCombiner = 0xFFFFFFFFu;
    m_AlphaCombiner = 0xFFFFFFFFu;
    m_Dimension = 0;
    // GetTexGen yields 0 to 15, so 255 matches no mode it can return.
    m_TexGen = 255;
    m_IdentityMatrix = 1;
    m_Projected = 0;
    m_TexGenNeedsPosition = 0;
    m_TexGenNeedsNormal = 0;
}

// Both flags are written for every mode, so nothing is left over from the previous one.
void TextureUnitFFStateMetal::SetTexGen(int mode)
{
    m_TexGen = uint8_t(mode);
    if (mode == kTexGenObject)
    {
        m_TexGenNeedsPosition = 1;
        m_TexGenNeedsNormal = 0;
        return;
    }
    m_TexGenNeedsPosition = mode == kTexGenEyeLinear ? 1 : 0;
    m_TexGenNeedsNormal = mode == kTexGenSphereMap || mode == kTexGenCubeReflect || mode == kTexGenCubeNormal ? 1 : 0;
}
