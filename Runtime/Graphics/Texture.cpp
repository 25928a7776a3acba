// Texture and Texture2D: class registration.
#include "Runtime/Graphics/Texture.h"

#include "Runtime/Graphics/Texture2D.h"

void RegisterClass_Texture()
{
    RegisterInitializeClassCallback(kTextureClassID, &RegisterClassWithSuper<Texture>, nullptr, nullptr, nullptr);
}

void RegisterClass_Texture2D()
{
    RegisterInitializeClassCallback(kTexture2DClassID, &RegisterClassWithSuper<Texture2D>, nullptr, nullptr,
                                    nullptr);
}
