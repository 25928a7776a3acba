// LowerResBlitTexture: creation from code.
#include "Runtime/Graphics/LowerResBlitTexture.h"

namespace
{
// Makes the texture in main-thread mode, then assigns its instance ID and hide flags before the
// caller gets the pointer.
const int kHideFlagsHideAndDontSave = 13;
}

LowerResBlitTexture* LowerResBlitTexture::CreateFromCode()
{
    LowerResBlitTexture* texture = VELTO_NEW(LowerResBlitTexture, kMemTexture)(kMemTexture, kCreateOnMainThread);
    Object::AllocateAndAssignInstanceID(texture);
    texture->SetHideFlags(kHideFlagsHideAndDontSave);
    return texture;
}
