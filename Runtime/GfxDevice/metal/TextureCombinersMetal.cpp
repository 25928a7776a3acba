// TextureCombinersMetal: making the record.
#include "Runtime/GfxDevice/metal/TextureCombinersMetal.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TextureBinding.h"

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
        record->texGens = (record->texGens & ~(0xFu << shift)) | (mode << shift);
    }
    return record;
}
