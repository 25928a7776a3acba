// A texture environment's own record: written straight into a packed buffer when the environment draws
// its texture with its own unscaled matrix, the same bytes the full preparation gives; refused otherwise.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TexEnvData.h"

namespace
{
using Tintforge::FastPropertyName;
using Tintforge::TexEnv;

// An environment that qualifies for its own record: a texture, no matrix property and no UV scale.
// The dimension, texgen and bias are set so that the test can recognise them in the bytes.
void Fill(TexEnv& env)
{
    env.SetTextureInfo(TextureID(42), kTexDim3D, nullptr, nullptr);
    env.SetTexGen(kTexGenEyeLinear);
    env.TextureMipBiasChanged(-0.5f);
}

TEST(TexEnvRecord, TheOwnRecordHoldsTheSameBytesAsTheFullPreparation)
{
    for (bool turned : {false, true})
    {
        TexEnv env(kTexDim3D);
        Fill(env);
        if (turned)
        {
            Matrix4x4f m;
            // Entries run from -3.5 to 11.5, all different and none zero, so a skipped or swapped
            // entry shows up in the comparison.
            for (int i = 0; i < 16; ++i)
                m[i] = float(i) - 3.5f;
            env.SetTextureMatrix(m);
        }
        // The record goes in at byte 1, leaving one guard byte before it and three after.
        uint8_t own[sizeof(TexEnvData) + 4];
        std::memset(own, 0xAB, sizeof(own));
        ASSERT_TRUE(env.TryPrepareOwnData(7, own + 1)) << turned; // any alignment
        TexEnvData full;
        // The comparison below covers every byte, padding included, so bytes that the preparation
        // leaves alone must start from a known value.
        std::memset(static_cast<void*>(&full), 0, sizeof(full));
        env.PrepareData(7, FastPropertyName(), nullptr, full);
        TexEnvData record;
        // Copied out because the record at an odd address cannot be read through a TexEnvData
        // pointer without breaking its alignment.
        std::memcpy(&record, own + 1, sizeof(record));
        EXPECT_EQ(42, record.textureID.m_ID);
        EXPECT_EQ(7, record.textureName);
        EXPECT_EQ(-0.5f, record.mipBias);
        EXPECT_EQ(kTexDim3D, record.GetDimension());
        EXPECT_EQ(kTexGenEyeLinear, record.GetTexGen());
        EXPECT_EQ(!turned, record.IsIdentityMatrix());
        EXPECT_EQ(0, std::memcmp(&full, &record, sizeof(record))) << turned;
        EXPECT_EQ(0xAB, own[0]);
        EXPECT_EQ(0xAB, own[sizeof(TexEnvData) + 1]) << "written past the record";
    }
}

TEST(TexEnvRecord, WithoutATextureOrWithAMatrixPropertyOrAUVScaleNothingIsWritten)
{
    // Each case takes one condition away from a filled environment; a scale other than 1 on either
    // axis alone is enough for refusal.
    const std::function<void(TexEnv&)> cases[] = {
        [](TexEnv& e) { e.ClearTexture(); },
        [](TexEnv& e) { e.matrixName = FastPropertyName("_TexMatrix"); },
        [](TexEnv& e) { e.OverrideTextureInfo(TextureID(42), 2.0f, 1.0f); },
        [](TexEnv& e) { e.OverrideTextureInfo(TextureID(42), 1.0f, 0.5f); },
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        TexEnv env(kTexDim3D);
        Fill(env);
        cases[i](env);
        uint8_t buffer[sizeof(TexEnvData)];
        std::memset(buffer, 0xAB, sizeof(buffer));
        EXPECT_FALSE(env.TryPrepareOwnData(7, buffer)) << i;
        // A refusal must come before the first write, since the destination is a packed buffer: a
        // half-written record would be left in it.
        for (uint8_t b : buffer)
            ASSERT_EQ(0xAB, b) << i;
    }
    // Unscaled again: the record is written.
    TexEnv env(kTexDim3D);
    Fill(env);
    // Overriding the texture is not itself a reason to refuse; with both scales at 1 the record is
    // written.
    env.OverrideTextureInfo(TextureID(43), 1.0f, 1.0f);
    uint8_t buffer[sizeof(TexEnvData)];
    EXPECT_TRUE(env.TryPrepareOwnData(7, buffer));
}
} // namespace
