// ITextureConverter: the registered converter.
#include "Runtime/Interfaces/ITextureConverter.h"

// Keeps the converter last passed to SetITextureConverter, without owning it; the getter returns
// null before that.
static ITextureConverter* s_ITextureConverter = nullptr;

ITextureConverter* GetITextureConverter()
{
    return s_ITextureConverter;
}

void SetITextureConverter(ITextureConverter* converter)
{
    s_ITextureConverter = converter;
}
