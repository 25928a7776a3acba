// Sheet positions of the texture-sheet animation.
#include "Runtime/Graphics/ParticleSystem/Modules/UVModule.h"

#include <algorithm>
#include <cmath>

namespace
{
// Separate salts make the frame and row draws of one particle differ although both start from its
// seed.
const uint32_t kFrameSalt = 0x13740583u;
const uint32_t kRowSalt = 0xAF502044u;
} // namespace

void UVModule::Update(const ParticleSystemParticles& ps, float* sheet, size_t fromIndex, size_t toIndex) const
{
    if (animationType != kWholeSheet && animationType != kSingleRow)
        return;
    // One row's share of the sheet: 4 by 2 tiles give 1/8 * 4 = 0.5. The 64-bit product cannot
    // overflow.
    const float rowSize = (1.0f / float(int64_t(tilesX) * int64_t(tilesY))) * float(tilesX);
    const float fixedRowStart = rowSize * std::floor(float(tilesY) * (rowSize * float(rowIndex)));
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        const float v = EvaluateMinMaxCurve(frameOverTime, ps.GetNormalizedAge(i), Random01(ps.randomSeed[i], kFrameSalt));
        const float c = cycles * v;
        // Keeps the position within the current cycle: 3 cycles at 0.5 give 1.5, hence 0.5.
        const float f = c - std::floor(c);
        if (animationType == kWholeSheet)
        {
            sheet[i] = f;
            continue;
        }
        float rowStart = fixedRowStart;
        if (randomRow)
        {
            // A draw of exactly 1 would pick the row below the sheet: it takes the last row.
            const float row = std::min(std::floor(float(tilesY) * Random01(ps.randomSeed[i], kRowSalt)), float(tilesY - 1));
            rowStart = rowSize * row;
        }
        // Squeezes the cycle into the row: start 0.5, size 0.5 and f 0.5 give 0.75.
        sheet[i] = (1.0f - f) * rowStart + f * (rowStart + rowSize);
    }
}

void UVModule::CheckConsistency()
{
    animationType = std::clamp(animationType, 0, 1);
    // At least one tile each way keeps Update from dividing by zero.
    tilesX = std::max(tilesX, 1);
    tilesY = std::max(tilesY, 1);
    // Whole cycles only; fewer than two count as one.
    const float whole = std::isfinite(cycles) ? std::trunc(cycles) : 1.0f;
    cycles = whole < 2.0f ? 1.0f : whole;
    // Follows the tilesY fix, because clamp needs an upper limit not below 0.
    rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
    frameOverTime.scalar = ClampScalar(frameOverTime.scalar, 0.0f, 1.0f);
    // Comes last, so the curves are built from the limited scalar.
    frameOverTime.BuildCurves();
}
