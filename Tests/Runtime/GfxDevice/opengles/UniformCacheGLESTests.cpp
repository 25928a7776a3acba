// The OpenGL ES uniform cache's built-in matrix slots: a matrix sent again with the same bits is skipped,
// on the first slot and the last; a slot outside them is never cached.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles/GpuProgramParamsGLES.h"

namespace
{
TEST(UniformCacheGLES, AMatrixIsSkippedOnlyWhenItsSlotLastSentTheSameBits)
{
    UniformCacheGLES cache;
    float m[16] = {};
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    for (int slot : {0, 14})
    {
        EXPECT_FALSE(cache.SameMatrix(slot, m)) << slot;
        EXPECT_TRUE(cache.SameMatrix(slot, m)) << slot;
        m[12] += 1.0f;
        EXPECT_FALSE(cache.SameMatrix(slot, m)) << slot;
        EXPECT_TRUE(cache.SameMatrix(slot, m)) << slot;
    }
    for (int slot : {-1, 15})
    {
        EXPECT_FALSE(cache.SameMatrix(slot, m)) << slot;
        EXPECT_FALSE(cache.SameMatrix(slot, m)) << slot;
    }
}
} // namespace
