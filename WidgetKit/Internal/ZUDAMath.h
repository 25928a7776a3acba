// ZUDAMath: the kit's static math.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"

namespace kit
{
class ZUDAMath : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<ZUDAMath>& b);

    // An even pixel height scaled to 96 dots per inch; a screen that reports 0 dpi counts as 160 on iOS and
    // Android and 96 elsewhere.
    static int32_t AdjustByDPI(float height);
};
} // namespace kit
