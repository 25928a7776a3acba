// The platform's tap count: a touch that begins within 0.35 s and 10 points of where and when the last
// tap ended continues its count; any other starts again at 1.
#pragma once

namespace ios
{
class TapCounter
{
public:
    static constexpr double kMaxInterval = 0.35; // seconds
    static constexpr float kMaxDistance = 10.0f; // points

    // The tap count of a touch beginning now.
    int Began(double timestamp, float x, float y);
    // A touch with that tap count ended here.
    void Ended(double timestamp, float x, float y, int tapCount);
    void Reset() { *this = TapCounter(); }

private:
    bool m_HasLast = false;
    double m_LastTime = 0.0;
    float m_LastX = 0.0f, m_LastY = 0.0f;
    int m_LastCount = 0;
};
} // namespace ios
