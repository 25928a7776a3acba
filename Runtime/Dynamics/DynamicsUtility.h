// Small pieces the 3D physics sources share: the meta flag of simple stored settings, the game object's
// collision-message bits, and the repair of stored values the kit must never see as NaN.
#pragma once

#include <cmath>

#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/LogAssert.h"

// The meta flag the simple stored settings of the physics classes carry.
inline constexpr TransferMetaFlags kDynamicsSimpleMeta = static_cast<TransferMetaFlags>(0x800);

// Bits of the game object's supported-message mask: a component handles "OnCollisionStay", or
// "OnCollisionEnter" or "OnCollisionExit".
inline constexpr int kSupportsCollisionStay = 1 << 0;
inline constexpr int kSupportsCollisionEnterExit = 1 << 1;

// A stored value that is not finite becomes `fallback`, with a logged error naming the class and field.
inline void RepairNonFinite(float& value, float fallback, const char* owner, const char* field)
{
    if (std::isfinite(value))
        return;
    ErrorString(Format("%s: %s is not a finite number; using %g", owner, field, fallback));
    value = fallback;
}
