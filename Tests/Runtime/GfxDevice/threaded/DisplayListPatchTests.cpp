// A display list's patches: each value is read from the storage it was recorded from, or looked up again by
// name when it had none, and written where it lies in the list's bytes; one that would run past the bytes is
// skipped. The values a queued call sends and the worker writes give the same bytes as patching at once.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TexEnvData.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
constexpr size_t kBytes = 400;
constexpr uint8_t kUntouched = 0xEE;

class DisplayListPatchTest : public ::testing::Test
{
protected:
    void SetUp() override { Tintforge::GetGlobalProperties().Clear(); }
    void TearDown() override { Tintforge::GetGlobalProperties().Clear(); }

    // Patches of each kind: one with its own storage, one looked up by name, and one that would run past
    // the bytes by one (or more); a texture environment that fits and one that does not.
    void MakePatches(const Tintforge::TexEnv* env)
    {
        GfxPatchInfo& p = data.patches;
        p.floats = {{0, &ownFloat, 0}, {floatName.index, nullptr, 4}, {floatName.index, nullptr, kBytes - 3}};
        p.vectors = {{0, &ownVector, 8}, {vectorName.index, nullptr, 24}, {vectorName.index, nullptr, kBytes - 15}};
        p.valueArrays = {{0, ownMatrix.GetPtr(), 40}, {matrixName.index, nullptr, 104}, {0, ownMatrix.GetPtr(), kBytes - 63}};
        p.buffers = {{0, &ownBuffer, 168}, {bufferName.index, nullptr, 176}, {0, &ownBuffer, kBytes - 7}};
        p.texEnvs = {{textureName.index, -1, env, kTexDim2D, 184, GfxTexEnvPatch::kPatchTexture | GfxTexEnvPatch::kPatchMatrix},
                     {textureName.index, -1, env, kTexDim2D, kBytes - 87, GfxTexEnvPatch::kPatchTexture}};
        data.data.assign(kBytes, kUntouched);
        // The record's identity bit stays the record's.
        const uint16_t bits = 0x100;
        std::memcpy(&data.data[184 + offsetof(TexEnvData, bits)], &bits, 2);
    }

    template <typename T>
    T At(const std::vector<uint8_t>& bytes, size_t offset)
    {
        T value;
        std::memcpy(&value, &bytes[offset], sizeof(T));
        return value;
    }

    // The bytes a queued call leaves: the values as the client sends them, written by the worker.
    std::vector<uint8_t> PatchedThroughAStream()
    {
        ThreadedStreamBuffer out;
        out.Create(ThreadedStreamBuffer::kModeGrowable, 0);
        data.WriteParameters(out);
        ThreadedStreamBuffer in;
        in.CreateReadOnly(out.GetBuffer(), out.GetCurrentSize());
        ThreadedDisplayList::PatchableData copy = data;
        copy.Patch(in);
        return copy.data;
    }

    const Tintforge::FastPropertyName floatName{"_PatchFloat_t"}, vectorName{"_PatchVector_t"},
        matrixName{"_PatchMatrix_t"}, bufferName{"_PatchBuffer_t"}, textureName{"_PatchTexture_t"};
    float ownFloat = 3.5f;
    Vector4f ownVector{1, 2, 3, 4};
    Matrix4x4f ownMatrix;
    ComputeBufferID ownBuffer{77};
    ThreadedDisplayList::PatchableData data;
};

TEST_F(DisplayListPatchTest, ValuesComeFromTheirStorageOrTheirNameAndOnlyWhereTheyFit)
{
    Tintforge::PropertySheet& globals = Tintforge::GetGlobalProperties();
    Tintforge::TexEnv& env = globals.SetTexture(textureName, TextureID(9), kTexDim2D);
    Matrix4x4f texMatrix = Matrix4x4f::identity;
    texMatrix[12] = 0.25f;
    env.SetTextureMatrix(texMatrix);
    MakePatches(&env);
    for (int i = 0; i < 16; ++i)
        ownMatrix[i] = float(i) * 0.5f;

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // Each round changes every source, so a value kept from the round before shows.
        const float named = round == 0 ? 1.25f : -6.0f;
        globals.SetFloat(floatName, named);
        globals.SetVector(vectorName, Vector4f(named, 5, 6, 7));
        float sixteen[16];
        for (int i = 0; i < 16; ++i)
            sixteen[i] = named + float(i);
        globals.SetValueArray(matrixName, sixteen, 16);
        globals.SetComputeBuffer(bufferName, ComputeBufferID(round == 0 ? 55 : 66));
        ownFloat = named * 2;
        ownVector.x = named * 3;
        ownMatrix[5] = named * 4;
        ownBuffer.m_ID = round == 0 ? 77 : 88;

        const std::vector<uint8_t> queued = PatchedThroughAStream();
        data.PatchImmediate();
        const std::vector<uint8_t>& bytes = data.data;
        EXPECT_EQ(bytes, queued);

        EXPECT_EQ(named * 2, At<float>(bytes, 0));
        EXPECT_EQ(named, At<float>(bytes, 4));
        EXPECT_EQ(named * 3, At<float>(bytes, 8));
        EXPECT_EQ(4.0f, At<float>(bytes, 20));
        EXPECT_EQ(named, At<float>(bytes, 24));
        EXPECT_EQ(7.0f, At<float>(bytes, 36));
        EXPECT_EQ(0, std::memcmp(&bytes[40], ownMatrix.GetPtr(), 64));
        EXPECT_EQ(0, std::memcmp(&bytes[104], sixteen, 64));
        EXPECT_EQ(int64_t(ownBuffer.m_ID), At<int64_t>(bytes, 168));
        EXPECT_EQ(round == 0 ? 55 : 66, At<int64_t>(bytes, 176));
        const TexEnvData record = At<TexEnvData>(bytes, 184);
        EXPECT_EQ(9, record.textureID.m_ID);
        EXPECT_EQ(textureName.index, record.textureName);
        EXPECT_EQ(kTexDim2D, record.GetDimension());
        EXPECT_TRUE(record.IsIdentityMatrix());
        EXPECT_EQ(0.25f, record.matrix[12]);
        // Nothing written past the bytes' end, nor into the last bytes by a patch that did not fit.
        EXPECT_EQ(kBytes, bytes.size());
        for (size_t i = kBytes - 87; i < kBytes; ++i)
            EXPECT_EQ(kUntouched, bytes[i]) << i;
    }
}

TEST_F(DisplayListPatchTest, AValueEndingAtTheLastByteIsWrittenAndOneByteFurtherIsNot)
{
    Tintforge::TexEnv& env = Tintforge::GetGlobalProperties().SetTexture(textureName, TextureID(9), kTexDim2D);
    const struct
    {
        size_t size;
        std::vector<GfxPatch> GfxPatchInfo::*kind;
    } cases[] = {{4, &GfxPatchInfo::floats},
                 {16, &GfxPatchInfo::vectors},
                 {64, &GfxPatchInfo::valueArrays},
                 {8, &GfxPatchInfo::buffers},
                 {sizeof(TexEnvData), nullptr}};
    ownMatrix = Matrix4x4f::identity;
    for (const auto& c : cases)
        for (const size_t offset : {size_t(0), size_t(1)})
        {
            SCOPED_TRACE(testing::Message() << "size " << c.size << " at " << offset);
            data.patches = GfxPatchInfo();
            const void* source = c.size == 4    ? static_cast<const void*>(&ownFloat)
                                 : c.size == 16 ? static_cast<const void*>(&ownVector)
                                 : c.size == 64 ? static_cast<const void*>(ownMatrix.GetPtr())
                                                : static_cast<const void*>(&ownBuffer);
            if (c.kind != nullptr)
                (data.patches.*c.kind).push_back({0, source, offset});
            else
                data.patches.texEnvs.push_back({textureName.index, -1, &env, kTexDim2D, offset,
                                                GfxTexEnvPatch::kPatchTexture | GfxTexEnvPatch::kPatchMatrix});
            data.data.assign(c.size, kUntouched);
            const std::vector<uint8_t> queued = PatchedThroughAStream();
            data.PatchImmediate();
            EXPECT_EQ(data.data, queued);
            EXPECT_EQ(offset == 0, data.data[0] != kUntouched);
            // The last bytes the value has (a texture record's tail is not patched).
            const size_t end = c.kind != nullptr ? c.size : offsetof(TexEnvData, matrix) + 64;
            EXPECT_EQ(offset == 0, data.data[end - 2] != kUntouched || data.data[end - 1] != kUntouched);
        }
}
} // namespace
