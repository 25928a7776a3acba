// PrepareValues of a program with 10 vectors, 4 matrices and 2 textures against a plain copy of the
// bytes it writes, in ratio rounds in one process (the packing every draw runs before the device
// reads the values). A second program reads 10 floats and 6 vectors from the sheet, the global sheet,
// the device's built-ins and the defaults, without textures; a third reads the two textures alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "External/tintforge/Library/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "bench/RatioRounds.h"

namespace
{
// Compares packing a program's values with a memcpy of the same number of bytes. Each Make
// function declares parameters, stores values for them and ends with Finish, which sizes the
// buffers and packs once. CopyVariant and PrepareVariant then wrap the same program in timed loops
// of equal length, and main passes each pair to RatioRounds. The packed buffer links the two: one
// loop rewrites it and the other reads it.
constexpr int kPreparesPerRound = 200000;

struct PackedProgram
{
    GpuProgramParameters params;
    Tintforge::PropertySheet sheet;
    // The first holds the packed values; the second is only the target of the comparison copy and
    // has the same size.
    std::vector<uint8_t> buffer, copy;

    // Call it after the last parameter is added, because the size is taken once. The first packing
    // gives the copy variant real bytes to read even if it runs before PrepareValues is timed.
    void Finish()
    {
        buffer.resize(size_t(params.GetValuesSize()));
        copy.resize(buffer.size());
        params.PrepareValues(&sheet, buffer.data());
    }
};

void MakeDrawProgram(PackedProgram& p)
{
    for (int i = 0; i < 10; ++i)
    {
        const std::string name = "_Vec" + std::to_string(i);
        p.params.AddVectorParam(i, kShaderParamFloat, 4, name.c_str(), -1, nullptr);
        p.sheet.SetVector(Tintforge::FastPropertyName(name.c_str()), Vector4f(float(i), 1, 2, 3));
    }
    for (int i = 0; i < 4; ++i)
    {
        const std::string name = "_Mat" + std::to_string(i);
        // Matrices take indices 10 to 13, following the vectors at 0 to 9. The textures below
        // count from 0 again.
        p.params.AddMatrixParam(10 + i, kShaderParamFloat, name.c_str(), 4, 4, -1, nullptr);
        p.sheet.SetValueArray(Tintforge::FastPropertyName(name.c_str()), kIdentityMatrixData, 16);
    }
    for (int i = 0; i < 2; ++i)
    {
        const std::string name = "_Tex" + std::to_string(i);
        p.params.AddTextureParam(i, i, name.c_str(), kTexDim2D, nullptr);
        // The ids are 1 and 2, so neither texture has the id 0.
        p.sheet.SetTexture(Tintforge::FastPropertyName(name.c_str()), TextureID(i + 1), kTexDim2D);
    }
    p.Finish();
}

void MakeTexturesProgram(PackedProgram& p)
{
    for (int i = 0; i < 2; ++i)
    {
        // The names differ from those of the draw program, so the two programs share no texture
        // property.
        const std::string name = "_OnlyTex" + std::to_string(i);
        p.params.AddTextureParam(i, i, name.c_str(), kTexDim2D, nullptr);
        p.sheet.SetTexture(Tintforge::FastPropertyName(name.c_str()), TextureID(i + 1), kTexDim2D);
    }
    p.Finish();
}

void MakeValuesProgram(PackedProgram& p)
{
    Tintforge::PropertySheet& global = Tintforge::GetGlobalProperties();
    for (int i = 0; i < 10; ++i)
    {
        const std::string name = "_Float" + std::to_string(i);
        p.params.AddVectorParam(i, kShaderParamFloat, 1, name.c_str(), -1, nullptr);
        // Even numbers go to the program's own sheet and odd ones to the global sheet, so five
        // floats are found in each.
        if (i % 2 == 0)
            p.sheet.SetFloat(Tintforge::FastPropertyName(name.c_str()), float(i));
        else
            global.SetFloat(Tintforge::FastPropertyName(name.c_str()), float(i));
    }
    // The names cover the different sources: _Color and _Tint2 are set on the sheet, _GlobalTint
    // on the global sheet, and _Missing nowhere, so it takes the default. _Time and
    // _WorldSpaceCameraPos are not set here and come from the device's built-ins.
    const char* vectors[] = {"_Color", "_GlobalTint", "_Missing", "_Time", "_WorldSpaceCameraPos", "_Tint2"};
    for (int i = 0; i < 6; ++i)
        p.params.AddVectorParam(10 + i, kShaderParamFloat, 4, vectors[i], -1, nullptr);
    p.sheet.SetVector(Tintforge::FastPropertyName("_Color"), Vector4f(1, 0, 0, 1));
    p.sheet.SetVector(Tintforge::FastPropertyName("_Tint2"), Vector4f(0, 1, 0, 1));
    global.SetVector(Tintforge::FastPropertyName("_GlobalTint"), Vector4f(0, 0, 1, 1));
    p.Finish();
}

bench::Variant CopyVariant(const char* name, PackedProgram& p)
{
    // The closure keeps a reference to the program, which must outlive it; the programs in main
    // are static.
    return {name, [&p] {
                return bench::Seconds([&p] {
                    for (int i = 0; i < kPreparesPerRound; ++i)
                    {
                        std::memcpy(p.copy.data(), p.buffer.data(), p.copy.size());
                        // Makes the compiler treat the copied bytes as used. Otherwise it could
                        // fold the repeated identical copies into one.
                        benchmark::ClobberMemory();
                    }
                });
            }};
}

bench::Variant PrepareVariant(const char* name, PackedProgram& p)
{
    return {name, [&p] {
                return bench::Seconds([&p] {
                    for (int i = 0; i < kPreparesPerRound; ++i)
                    {
                        // The sheet does not change between calls, so each one does the full
                        // packing and writes the same bytes again.
                        benchmark::DoNotOptimize(p.params.PrepareValues(&p.sheet, p.buffer.data()));
                        benchmark::ClobberMemory();
                    }
                });
            }};
}
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    // One round count is read from the command line and used for all three comparisons.
    const int rounds = bench::RoundsArgument(argc, argv);
    static PackedProgram draw, values, textures;
    // All three programs are complete before the first measurement, so the global values set for
    // the third are already present while the first two are timed.
    MakeDrawProgram(draw);
    MakeTexturesProgram(textures);
    MakeValuesProgram(values);
    bench::RatioRounds("PrepareValues, 10 vectors + 4 matrices + 2 textures, against a copy of its bytes", rounds,
                       {CopyVariant("copy of the packed bytes", draw), PrepareVariant("PrepareValues", draw)});
    bench::RatioRounds("PrepareValues, 10 floats + 6 vectors from sheet, globals, built-ins, defaults", rounds,
                       {CopyVariant("copy of the packed bytes", values), PrepareVariant("PrepareValues", values)});
    bench::RatioRounds("PrepareValues, the 2 textures alone, against a copy of their bytes", rounds,
                       {CopyVariant("copy of the packed bytes", textures), PrepareVariant("PrepareValues", textures)});
    return 0;
}
