// Consistency of the stored main settings.
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"

#include <cmath>

#include "Runtime/Graphics/ParticleSystem/MinMaxCurve.h"

// Clamps the loop length to between 0.1 and 100000, so it can serve as a divisor, and keeps delay
// and speed non-negative.
void ParticleSystemReadOnlyState::CheckConsistency()
{
    lengthInSec = ClampScalar(lengthInSec, 0.1f, 100000.0f);
    startDelay = ClampScalar(startDelay, 0.0f, INFINITY);
    speed = ClampScalar(speed, 0.0f, INFINITY);
}
