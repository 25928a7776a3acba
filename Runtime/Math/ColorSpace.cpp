// Floating-point exception set-up.
#include "Runtime/Math/ColorSpace.h"

void InitFloatExceptions()
{
}
