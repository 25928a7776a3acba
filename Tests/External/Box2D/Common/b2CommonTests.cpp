// Tuning values, allocators, growable stack and matrix solves of the 2D physics core.
#include <gtest/gtest.h>

#include "External/Box2D/Box2D/Common/b2BlockAllocator.h"
#include "External/Box2D/Box2D/Common/b2GrowableStack.h"
#include "External/Box2D/Box2D/Common/b2Math.h"
#include "External/Box2D/Box2D/Common/b2StackAllocator.h"
#include "External/Box2D/Box2D/Common/b2Timer.h"
#include "Runtime/Utilities/PlatformClock.h"

#include <cmath>
#include <memory>

TEST(b2Settings, RunTimeValuesStartAtTheirInitialTable)
{
	// The tuning values can change at run time, so the test resets them first and doesn't depend
	// on what ran before it.
	b2ResetTuningValues();
	EXPECT_FLOAT_EQ(b2_polygonRadius, 0.01f);
	EXPECT_FLOAT_EQ(b2_velocityThreshold, 1.0f);
	EXPECT_FLOAT_EQ(b2_maxLinearCorrection, 0.2f);
	EXPECT_FLOAT_EQ(b2_maxAngularCorrection, 0.13962634f);
	EXPECT_FLOAT_EQ(b2_maxTranslation, 100.0f);
	EXPECT_FLOAT_EQ(b2_maxTranslationSquared, 10000.0f);
	EXPECT_FLOAT_EQ(b2_maxRotation, 157.07964f);
	EXPECT_FLOAT_EQ(b2_maxRotationSquared, 24674.012f);
	EXPECT_FLOAT_EQ(b2_baumgarte, 0.2f);
	EXPECT_FLOAT_EQ(b2_toiBaugarte, 0.75f);
	EXPECT_FLOAT_EQ(b2_timeToSleep, 0.5f);
	EXPECT_FLOAT_EQ(b2_linearSleepTolerance, 0.01f);
	EXPECT_FLOAT_EQ(b2_angularSleepTolerance, 0.034906585f);
	// The square is a value of its own, so this ties the pair together: 157.07964 squared is about
	// 24674.01.
	EXPECT_FLOAT_EQ(b2_maxRotation * b2_maxRotation, b2_maxRotationSquared);
}

TEST(b2BlockAllocator, LargestClassAndHeapBoundary)
{
	b2BlockAllocator allocator;
	// The counters are shared by the whole process, so only differences between snapshots count.
	// Taking this one after the constructor leaves out whatever that allocated.
	b2AllocStats before = b2GetAllocStats();
	char* a = static_cast<char*>(allocator.Allocate(640));
	char* b = static_cast<char*>(allocator.Allocate(640));
	b2AllocStats afterBlocks = b2GetAllocStats();
	// One chunk for both blocks, cut in 640-byte steps.
	EXPECT_EQ(afterBlocks.allocCount - before.allocCount, 1u);
	EXPECT_EQ(afterBlocks.lastAllocSize, b2_chunkSize);
	EXPECT_EQ(b - a, 640);
	EXPECT_EQ(allocator.GetChunkCount(), 1);

	// One byte over the largest block class, the request goes straight to the heap at its exact
	// size and the chunk count stays at 1.
	void* big = allocator.Allocate(641);
	b2AllocStats afterBig = b2GetAllocStats();
	EXPECT_EQ(afterBig.allocCount - afterBlocks.allocCount, 1u);
	EXPECT_EQ(afterBig.lastAllocSize, 641);
	EXPECT_EQ(allocator.GetChunkCount(), 1);
	// Free takes the size again because that is what tells a heap block from a chunk block; it
	// must match the size asked for.
	allocator.Free(big, 641);
	EXPECT_EQ(b2GetAllocStats().freeCount - afterBig.freeCount, 1u);

	EXPECT_EQ(allocator.Allocate(0), nullptr);
	allocator.Free(a, 640);
	allocator.Free(b, 640);
}

TEST(b2BlockAllocator, FreedBlockIsHandedOutAgainInItsClass)
{
	b2BlockAllocator allocator;
	struct Case
	{
		int32 size, sameClassSize;
	};
	// Each row pairs a request with the size its class rounds up to: 17 no longer fits 16 and gets
	// 32, 330 gets 384. No two rows share a class, so blocks left out by one round don't affect
	// the next.
	const Case cases[] = {{1, 16}, {17, 32}, {100, 128}, {330, 384}, {600, 640}};
	for (const Case& c : cases)
	{
		void* first = allocator.Allocate(c.size);
		void* second = allocator.Allocate(c.size);
		allocator.Free(first, c.size);
		EXPECT_EQ(allocator.Allocate(c.sameClassSize), first) << c.size;
		allocator.Free(second, c.size);
		EXPECT_EQ(allocator.Allocate(c.size), second) << c.size;
	}
}

TEST(b2BlockAllocator, ChunkTableGrowsPastItsFirst128Entries)
{
	b2BlockAllocator allocator;
	// 640-byte blocks: 25 per chunk, so 130 chunks need 3250 blocks.
	std::unique_ptr<void*[]> blocks(new void*[3250]);
	// 3250 / 25 fills exactly 130 chunks, two more than the table first holds.
	for (int i = 0; i < 3250; ++i)
		blocks[i] = allocator.Allocate(640);
	EXPECT_EQ(allocator.GetChunkCount(), 130);
	// All last bytes are written before any is read back, so blocks that overlapped would spoil
	// each other's mark. The marks repeat only every 256 blocks, so neighbours differ.
	for (int i = 0; i < 3250; ++i)
		static_cast<char*>(blocks[i])[639] = char(i);
	for (int i = 0; i < 3250; ++i)
		EXPECT_EQ(static_cast<char*>(blocks[i])[639], char(i));
}

TEST(b2StackAllocator, OverflowComesFromTheHeapAndGoesBackThere)
{
	auto allocator = std::make_unique<b2StackAllocator>();
	// Leaves 2400 bytes of the arena, which the next request misses by one.
	void* a = allocator->Allocate(100000);
	EXPECT_TRUE(allocator->InArena(a));
	b2AllocStats before = b2GetAllocStats();
	void* b = allocator->Allocate(2401);  // 102401 > 102400
	EXPECT_FALSE(allocator->InArena(b));
	EXPECT_EQ(b2GetAllocStats().allocCount - before.allocCount, 1u);
	void* c = allocator->Allocate(400);  // still fits in the arena
	EXPECT_TRUE(allocator->InArena(c));
	// The peak counts heap overflow as well as arena bytes: 100000 + 2401 + 400.
	EXPECT_EQ(allocator->GetMaxAllocation(), 102801);
	// Blocks must be freed in the reverse of the order they were allocated. Of these three only b
	// came from the heap, so the free count rises by one.
	allocator->Free(c);
	allocator->Free(b);
	EXPECT_EQ(b2GetAllocStats().freeCount - before.freeCount, 1u);
	allocator->Free(a);
	EXPECT_EQ(allocator->GetAllocation(), 0);
	EXPECT_EQ(allocator->GetEntryCount(), 0);
	// Freed arena space is handed out again from the bottom.
	EXPECT_EQ(allocator->Allocate(16), a);
	allocator->Free(a);
}

TEST(b2GrowableStack, GrowsPastItsInPlaceEntries)
{
	b2GrowableStack<int32, 4> stack;
	for (int32 i = 0; i < 100; ++i)
		stack.Push(i);
	EXPECT_EQ(stack.GetCount(), 100);
	// Popping in reverse shows that the entries pushed before each growth were carried over in
	// order.
	for (int32 i = 99; i >= 0; --i)
		EXPECT_EQ(stack.Pop(), i);
}

TEST(b2Math, ZeroDeterminantGivesZeroNotInfinity)
{
	// 1 * 4 - 2 * 2 is exactly zero in floats, so the results can be compared exactly.
	b2Mat22 singular22(1.0f, 2.0f, 2.0f, 4.0f);
	b2Mat22 inv = singular22.GetInverse();
	EXPECT_EQ(inv.ex.x, 0.0f);
	EXPECT_EQ(inv.ex.y, 0.0f);
	EXPECT_EQ(inv.ey.x, 0.0f);
	EXPECT_EQ(inv.ey.y, 0.0f);

	// The second column is twice the first, which makes both the full determinant and that of the
	// upper-left 2x2 part zero.
	b2Mat33 singular33(b2Vec3(1, 2, 3), b2Vec3(2, 4, 6), b2Vec3(0, 1, 1));
	b2Vec3 x3 = singular33.Solve33(b2Vec3(1, 1, 1));
	EXPECT_EQ(x3.x, 0.0f);
	EXPECT_EQ(x3.y, 0.0f);
	EXPECT_EQ(x3.z, 0.0f);
	b2Vec2 x2 = singular33.Solve22(b2Vec2(1, 1));
	EXPECT_EQ(x2.x, 0.0f);
	EXPECT_EQ(x2.y, 0.0f);

	b2Mat33 M;
	singular33.GetInverse22(&M);
	// Views the three columns of M as nine floats in a row; the pointer still serves when M is
	// filled again below.
	const float* m = &M.ex.x;
	for (int i = 0; i < 9; ++i)
		EXPECT_EQ(m[i], 0.0f) << i;

	// The symmetric inverse needs a symmetric matrix, which singular33 is not.
	b2Mat33 symmetric(b2Vec3(1, 1, 1), b2Vec3(1, 1, 1), b2Vec3(1, 1, 1));
	symmetric.GetSymInverse33(&M);
	for (int i = 0; i < 9; ++i)
		EXPECT_EQ(m[i], 0.0f) << i;
}

TEST(b2Math, SolvesRegularSystems)
{
	// Symmetric, with determinant 18, so the same matrix suits the general solve and the symmetric
	// inverse. Here b comes to (2, -4.5, -1).
	b2Mat33 A(b2Vec3(4, 1, 0), b2Vec3(1, 3, 1), b2Vec3(0, 1, 2));
	b2Vec3 x(1.0f, -2.0f, 0.5f);
	b2Vec3 b = b2Mul(A, x);
	b2Vec3 solved = A.Solve33(b);
	EXPECT_NEAR(solved.x, x.x, 1e-5f);
	EXPECT_NEAR(solved.y, x.y, 1e-5f);
	EXPECT_NEAR(solved.z, x.z, 1e-5f);

	b2Mat33 inv;
	A.GetSymInverse33(&inv);
	b2Vec3 back = b2Mul(inv, b);
	EXPECT_NEAR(back.x, x.x, 1e-5f);
	EXPECT_NEAR(back.y, x.y, 1e-5f);
	EXPECT_NEAR(back.z, x.z, 1e-5f);

	// Only the upper-left 2x2 part takes part: rows (4, 1) and (1, 3) times (1, 2) give (6, 7).
	b2Vec2 x2 = A.Solve22(b2Vec2(4 * 1 + 1 * 2, 1 * 1 + 3 * 2));
	EXPECT_NEAR(x2.x, 1.0f, 1e-5f);
	EXPECT_NEAR(x2.y, 2.0f, 1e-5f);
	A.GetInverse22(&inv);
	// inv still held the 3x3 inverse, whose last entry is 11/18, so zero shows that the 2x2 form
	// clears it.
	EXPECT_EQ(inv.ez.z, 0.0f);
	EXPECT_NEAR(inv.ex.x, 3.0f / 11.0f, 1e-6f);
}

TEST(b2Math, NormalizingATinyVectorLeavesIt)
{
	// Its length, about 1.4e-8, is below the float epsilon that Normalize divides by at the least,
	// so it returns 0 and changes nothing.
	b2Vec2 tiny(1e-8f, -1e-8f);
	EXPECT_EQ(tiny.Normalize(), 0.0f);
	EXPECT_EQ(tiny.x, 1e-8f);
	EXPECT_EQ(tiny.y, -1e-8f);
	b2Vec2 v(3.0f, 4.0f);
	EXPECT_FLOAT_EQ(v.Normalize(), 5.0f);
	EXPECT_FLOAT_EQ(v.x, 0.6f);
}

TEST(b2Math, CrossProductsAndSweep)
{
	b2Vec2 v(2.0f, 3.0f);
	// The order of the arguments sets the direction of the quarter turn: (s * y, -s * x) here, its
	// negative below.
	EXPECT_EQ(b2Cross(v, 2.0f), b2Vec2(6.0f, -4.0f));
	EXPECT_EQ(b2Cross(2.0f, v), b2Vec2(-6.0f, 4.0f));
	EXPECT_EQ(b2Cross(v, b2Vec2(1.0f, 1.0f)), -1.0f);

	b2Sweep sweep;
	sweep.localCenter.Set(1.0f, 0.0f);
	sweep.c0.Set(0.0f, 0.0f);
	sweep.c.Set(10.0f, 0.0f);
	sweep.a0 = 0.0f;
	sweep.a = b2_pi;
	sweep.alpha0 = 0.0f;
	b2Transform xf;
	sweep.GetTransform(&xf, 0.5f);
	// Centre at (5, 0), angle pi/2: origin = centre - rotated local centre.
	EXPECT_NEAR(xf.p.x, 5.0f, 1e-5f);
	EXPECT_NEAR(xf.p.y, -1.0f, 1e-5f);
	// Advance moves the start of the sweep to the given fraction and leaves its end alone, so c0
	// goes halfway from 0 to 10.
	sweep.Advance(0.5f);
	EXPECT_NEAR(sweep.c0.x, 5.0f, 1e-5f);
	EXPECT_NEAR(sweep.a0, 0.5f * b2_pi, 1e-5f);
	EXPECT_EQ(sweep.alpha0, 0.5f);

	sweep.a0 = 7.0f;
	sweep.a = 8.0f;
	// Whole turns are taken off both angles by the count found in a0: 7 / 2pi holds one, giving
	// about 0.717 and 1.717. The sweep still covers 1 radian.
	sweep.Normalize();
	EXPECT_NEAR(sweep.a0, 7.0f - 2.0f * b2_pi, 1e-5f);
	EXPECT_NEAR(sweep.a - sweep.a0, 1.0f, 1e-5f);
}

// Rotations and transforms compose as turning by the sum of the angles and applying the right one first;
// the transposed products undo them.
TEST(b2Math, RotationsAndTransformsCompose)
{
	const struct
	{
		// The second pair sums to 4.5, past pi, so the sums are checked by sine and cosine; the
		// differences stay within half a turn and can be read as angles.
		float a, b;
	} turns[] = {{0.3f, 0.5f}, {2.0f, 2.5f}, {-1.0f, 0.25f}};
	for (const auto& t : turns)
	{
		const b2Rot both = b2Mul(b2Rot(t.a), b2Rot(t.b));
		EXPECT_NEAR(both.s, std::sin(t.a + t.b), 1e-6f) << t.a << " " << t.b;
		EXPECT_NEAR(both.c, std::cos(t.a + t.b), 1e-6f) << t.a << " " << t.b;
		const b2Rot back = b2MulT(b2Rot(t.a), b2Rot(t.b));
		EXPECT_NEAR(back.GetAngle(), t.b - t.a, 1e-5f) << t.a << " " << t.b;

		// second * first applies first to the point, then second, so composing and applying one by
		// one must agree.
		const b2Transform first(b2Vec2(1, 2), b2Rot(t.b)), second(b2Vec2(-3, 0.5f), b2Rot(t.a));
		const b2Vec2 p(0.7f, -1.1f);
		const b2Vec2 once = b2Mul(b2Mul(second, first), p), twice = b2Mul(second, b2Mul(first, p));
		EXPECT_NEAR(once.x, twice.x, 1e-5f);
		EXPECT_NEAR(once.y, twice.y, 1e-5f);
		const b2Vec2 undone = b2MulT(b2Mul(second, first), once);
		EXPECT_NEAR(undone.x, p.x, 1e-5f);
		EXPECT_NEAR(undone.y, p.y, 1e-5f);
	}
}

TEST(b2Timer, ReadsThePlatformClock)
{
	VirtualClock clock;
	// Declared after the clock, so it is destroyed before it and the platform never keeps a
	// pointer to a dead clock.
	struct Restore
	{
		~Restore() { SetPlatformClock(nullptr); }
	} restore;
	SetPlatformClock(&clock);
	// The timer takes its start time when constructed, so the virtual clock has to be installed by
	// then.
	b2Timer timer;
	clock.AdvanceSeconds(0.0025);
	EXPECT_NEAR(timer.GetMilliseconds(), 2.5f, 1e-4f);
	timer.Reset();
	// The clock moves only when advanced, so the time since Reset is exactly zero.
	EXPECT_EQ(timer.GetMilliseconds(), 0.0f);
}
