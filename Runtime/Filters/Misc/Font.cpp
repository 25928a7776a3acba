// Font: class registration.
#include "Runtime/Filters/Misc/Font.h"

void RegisterClass_Font()
{
    RegisterInitializeClassCallback(kFontClassID, &RegisterClassWithSuper<Font>, nullptr, nullptr, nullptr);
}
