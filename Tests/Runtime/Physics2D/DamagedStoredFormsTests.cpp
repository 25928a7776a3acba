// Stored 2D physics objects from damaged files: the reader reports the damage, and the clamps leave
// every value usable.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Physics2D/Physics2DFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Feeds damaged bytes to the 2D physics classes and checks that what comes out is still usable.
// For each class the test reads a good stored form, and ReadDamaged cuts it short at several
// lengths and finally flips all its bits. Each variant goes into a new object, which is read,
// clamped by CheckConsistency and passed to a check of its ranges, in that order, since the ranges
// hold only after the clamps. Cut data must also leave something in the log.
class DamagedStoredFormsTest : public Physics2DFixture
{
protected:
    // Reads every truncation and a byte-flipped copy of `bytes` into fresh objects of class T, runs the
    // clamps, and hands each result to `check`.
    template<class T>
    void ReadDamaged(const std::vector<uint8_t>& bytes, const std::function<void(T&)>& check)
    {
        // Every third truncation, then the whole form with every byte flipped.
        for (size_t length = 0; length <= bytes.size(); length += 3)
        {
            std::vector<uint8_t> data(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
            // True on the last pass only, which uses the flipped form in place of a cut. With 8
            // bytes the lengths are 0, 3 and 6: the first two are cuts, and at 6 the whole form is
            // flipped, as 6 + 3 > 8.
            if (length == bytes.size() || length + 3 > bytes.size())
            {
                data = bytes;
                for (uint8_t& b : data)
                    b = static_cast<uint8_t>(~b);
            }
            // Made anew on each pass, so the count covers this one object.
            LogCapture cap;
            T* object = Create<T>();
            ReadObjectFromVector(object, data);
            object->CheckConsistency();
            check(*object);
            // The flipped copy has full length and is exempt: its bytes may read without complaint
            // and yield odd values only.
            if (data.size() < bytes.size())
            {
                EXPECT_GT(cap.Count(), 0u) << T::GetClassIDStatic() << " length " << data.size();
            }
            DestroySingleObject(object);
        }
    }
};

bool Finite(float v) { return std::isfinite(v); }

TEST_F(DamagedStoredFormsTest, EveryClassComesOutOfDamagedBytesWithinItsClamps)
{
    ReadDamaged<Physics2DSettings>(ReadFixture("physics2d_settings.bin"), [](Physics2DSettings& s) {
        EXPECT_GE(s.m_VelocityIterations, 1);
        EXPECT_GE(s.m_PositionIterations, 1);
        // Exactly 32 entries must remain, whatever the damaged bytes held.
        EXPECT_EQ(32u, s.m_LayerCollisionMatrix.size());
        for (float v : {s.m_VelocityThreshold, s.m_MaxLinearCorrection, s.m_MaxAngularCorrection, s.m_TimeToSleep,
                        s.m_MaxTranslationSpeed, s.m_MaxRotationSpeed, s.m_BaumgarteScale, s.m_AngularSleepTolerance,
                        s.m_BaumgarteTimeOfImpactScale, s.m_LinearSleepTolerance})
            EXPECT_TRUE(v >= 0.0001f && v <= 1000000.0f) << v;
        // Comparisons with NaN are false, so a two-sided range also rules out NaN and infinity.
        EXPECT_TRUE(s.m_MinPenetrationForPenalty >= 0.0001f && s.m_MinPenetrationForPenalty <= 1.0f);
        EXPECT_TRUE(Finite(s.m_Gravity.x) && Finite(s.m_Gravity.y));
    });
    ReadDamaged<PhysicsMaterial2D>(ReadFixture("physics_material2d.bin"), [](PhysicsMaterial2D& m) {
        EXPECT_TRUE(m.GetFriction() >= 0.0f && m.GetFriction() <= 100000.0f);
        EXPECT_TRUE(m.GetBounciness() >= 0.0f && m.GetBounciness() <= 100000.0f);
    });
    ReadDamaged<Rigidbody2D>(ReadFixture("rigidbody2d.bin"), [](Rigidbody2D& r) {
        EXPECT_TRUE(r.m_Mass >= 0.0001f && r.m_Mass <= 1000000.0f);
        EXPECT_TRUE(r.m_LinearDrag >= 0.0f && r.m_AngularDrag >= 0.0f);
        EXPECT_TRUE(std::fabs(r.m_GravityScale) <= 1000000.0f);
        EXPECT_LE(r.m_Interpolate, 2);
        EXPECT_LE(r.m_SleepingMode, 2);
        EXPECT_LE(r.m_CollisionDetection, 1);
    });
    ReadDamaged<BoxCollider2D>(ReadFixture("box_collider2d.bin"), [](BoxCollider2D& b) {
        // With a lower bound alone infinity would pass, hence the added test for a finite value.
        EXPECT_TRUE(Finite(b.GetSize().x) && b.GetSize().x >= 0.0001f);
        EXPECT_TRUE(Finite(b.GetSize().y) && b.GetSize().y >= 0.0001f);
        EXPECT_TRUE(Finite(b.GetCenter().x) && Finite(b.GetCenter().y));
    });
    ReadDamaged<CircleCollider2D>(ReadFixture("circle_collider2d.bin"), [](CircleCollider2D& c) {
        EXPECT_TRUE(c.GetRadius() >= 0.0001f && c.GetRadius() <= 1000000.0f);
        EXPECT_TRUE(Finite(c.GetCenter().x) && Finite(c.GetCenter().y));
    });
}
} // namespace
