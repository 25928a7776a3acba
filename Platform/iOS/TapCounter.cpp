// Tap counting by time and distance from the last ended tap.
#include "Platform/iOS/TapCounter.h"

namespace ios
{
int TapCounter::Began(double timestamp, float x, float y)
{
    const float dx = x - m_LastX, dy = y - m_LastY;
    const double since = timestamp - m_LastTime;
    if (m_HasLast && since >= 0.0 && since <= kMaxInterval && dx * dx + dy * dy <= kMaxDistance * kMaxDistance)
        return m_LastCount + 1;
    return 1;
}

void TapCounter::Ended(double timestamp, float x, float y, int tapCount)
{
    m_HasLast = true;
    m_LastTime = timestamp;
    m_LastX = x;
    m_LastY = y;
    m_LastCount = tapCount;
}
} // namespace ios
