// Program texts per renderer, parameter lists and the packed value buffer, byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "External/tintforge/Library/BuiltinShaderParamNames.h"
#include "External/tintforge/Library/ShaderErrors.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A device that reports a chosen renderer.
class RendererDevice : public NullGfxDevice
{
public:
    // The base class is built first, then its renderer is overwritten, so code that asks the
    // current device for its renderer sees the chosen one while everything else behaves as in
    // NullGfxDevice.
    explicit RendererDevice(GfxDeviceRenderer r) { m_Renderer = r; }
};

class MarkerProgram : public GpuProgram
{
public:
    // Does nothing, because the tests look only at whether a program was made, never at what it
    // draws.
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};

GpuProgram* MakeMarker(const std::string&, CreateGpuProgramOutput&)
{
    // The caller owns the result: it is released through DestroyGpuProgram or a plain delete,
    // depending on the test.
    return new MarkerProgram();
}

// Swaps process-wide state (current device, program factories, global properties) around each
// test. Tests install devices that live on their own stack, so the restore in TearDown is what
// keeps the global device pointer from outliving them.
class GpuProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Read before any test installs its own device, so that TearDown has the earlier one to
        // put back.
        m_Previous = GetUncheckedGfxDevice();
        // Every kind gets the same factory, so a non-null program means only that some factory was
        // reached. Tests that need to know which one install their own on top.
        for (int k = 0; k < kGpuProgramKindCount; ++k)
            SetGpuProgramFactory(GpuProgramKind(k), &MakeMarker);
    }
    void TearDown() override
    {
        // The test body's local devices are already destroyed by now, so the pointer is replaced
        // before anything else runs.
        SetGfxDevice(m_Previous);
        for (int k = 0; k < kGpuProgramKindCount; ++k)
            SetGpuProgramFactory(GpuProgramKind(k), nullptr);
        // Global properties outlive a test. A value such as _Shadowed_t left behind would be found
        // by a later test that expects the zero default.
        Tintforge::GetGlobalProperties().Clear();
    }
    GfxDevice* m_Previous = nullptr;
};

TEST_F(GpuProgramTest, ProgramTextsPerRenderer)
{
    // Created and usable are separate answers. "!!error" on GLES 3.0 makes no program yet counts
    // as usable, and the null renderer calls an ARB text usable without making it. The first row
    // also guards the prefix order: "!!GLES3" starts with "!!GLES", so a GLES 2.0 device must not
    // take it as a GLES text whose body starts with "3".
    const struct
    {
        GfxDeviceRenderer renderer;
        const char* text;
        bool created;
        bool usable;
    } cases[] = {
        {kGfxRendererOpenGLES20Mobile, "!!GLES3 void main(){}", false, false},
        {kGfxRendererOpenGLES30, "!!GLES void main(){}", false, false},
        {kGfxRendererOpenGLES30, "!!GLES3 void main(){}", true, true},
        {kGfxRendererOpenGLES20Mobile, "!!GLES void main(){}", true, true},
        {kGfxRendererOpenGLES20Desktop, "!!GLES", true, true},
        {kGfxRendererNull, "!!ARBvp1.0 MOV", false, true},
        {kGfxRendererOpenGLES30, "!!ARBvp1.0 MOV", false, false},
        {kGfxRendererOpenGLES30, "vs_4_0_level_9 x", false, false},
        {kGfxRendererMetal, "metal_vs x", true, true},
        {kGfxRendererOpenGLES30, "metal_fs x", false, false},
        {kGfxRendererOpenGLES30, "!!error", false, true},
        {kGfxRendererOpenGLES30, "", false, true},
        {kGfxRendererOpenGLES30, "something else", false, true},
    };
    for (const auto& c : cases)
    {
        RendererDevice device(c.renderer);
        // CheckGpuProgramUsable takes only the text, so the renderer it judges by has to come from
        // the installed device.
        SetGfxDevice(&device);
        CreateGpuProgramOutput out;
        GpuProgram* program = device.CreateGpuProgram(c.text, out);
        EXPECT_EQ(c.created, program != nullptr) << c.renderer << " " << c.text;
        EXPECT_EQ(c.usable, CheckGpuProgramUsable(c.text)) << c.renderer << " " << c.text;
        // Also reached with a null program, in the rows where nothing was created.
        device.DestroyGpuProgram(program);
        // The device goes out of scope at the end of this iteration, so it is uninstalled first.
        SetGfxDevice(nullptr);
    }
}

TEST_F(GpuProgramTest, RefusedTextsReportAsStated)
{
    RendererDevice device(kGfxRendererOpenGLES30);
    SetGfxDevice(&device);
    LogCapture cap;
    CreateGpuProgramOutput a;
    CreateGpuProgram("!!error", a);
    // Exactly one message is expected; a second report of the same text would fail here.
    EXPECT_EQ(1u, cap.CountContaining("Shader had programs with errors, disabling subshader"));
    // A text that is itself an error marker is reported through the log alone. The error list
    // stays null, unlike for the empty and unrecognized texts below.
    EXPECT_EQ(nullptr, a.shaderErrors);
    CreateGpuProgram("!!ATIfs1.0 x", a);
    EXPECT_EQ(1u, cap.CountContaining("@TODO: found ATIfs1.0 shader; those are not supported anymore"));

    CreateGpuProgramOutput empty;
    CreateGpuProgram("", empty);
    // Stops the test here on null, since the next lines dereference the list.
    ASSERT_NE(nullptr, empty.shaderErrors);
    EXPECT_EQ("Empty program string", empty.shaderErrors->GetErrors().begin()->message);
    EXPECT_EQ(-1, empty.shaderErrors->GetErrors().begin()->line);

    CreateGpuProgramOutput other;
    CreateGpuProgram("0123456789abcdef", other);
    ASSERT_NE(nullptr, other.shaderErrors);
    // The message quotes only the first ten characters: the 16-character text is cut after "9" and
    // followed by " ...".
    EXPECT_EQ("Unrecognized program string: 0123456789 ...", other.shaderErrors->GetErrors().begin()->message);
}

template <class T>
T Read(const uint8_t* p)
{
    // Copied rather than read through a cast pointer, because records are packed without
    // alignment. In the test below the 64-bit buffer ID starts at byte 164, which is not a
    // multiple of 8. T must be trivially copyable.
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

TEST_F(GpuProgramTest, PackedValuesByteByByte)
{
    Tintforge::PropertySheet sheet;
    sheet.SetFloat(Tintforge::FastPropertyName("_Shininess_t"), 2.5f);
    sheet.SetVector(Tintforge::FastPropertyName("_Color_t"), Vector4f(1, 2, 3, 4));
    float ten[10];
    // Holds 1 to 10, so the last element equals the element count.
    for (int i = 0; i < 10; ++i)
        ten[i] = float(i + 1);
    sheet.SetValueArray(Tintforge::FastPropertyName("_Array_t"), ten, 10);
    sheet.SetTexture(Tintforge::FastPropertyName("_MainTex_t"), TextureID(42), kTexDim2D);
    sheet.SetComputeBuffer(Tintforge::FastPropertyName("_Buffer_t"), ComputeBufferID(9));

    GpuProgramParameters params;
    PropertyNamesSet names;
    // Added in an order the name sort changes: the interned order is _Shininess_t, _Color_t, _Array_t.
    params.AddMatrixParam(3, kShaderParamFloat, "_Array_t", 2, 2, -1, &names);
    params.AddVectorParam(2, kShaderParamFloat, 4, "_Color_t", -1, &names);
    params.AddVectorParam(1, kShaderParamFloat, 1, "_Shininess_t", -1, &names);
    params.AddTextureParam(0, 0, "_MainTex_t", kTexDim2D, &names);
    params.AddBufferParam(5, "_Buffer_t", &names);
    // The sizes are upper bounds: 16 for the float padded to four, 16 for the vector, 68 for the
    // array (a 4-byte count and room for 16 floats, even though the parameter is 2 x 2), 88 for
    // the texture and 8 for the buffer, 196 in total.
    EXPECT_EQ(16 + 16 + 68 + 88 + 8, params.GetValuesSize());
    EXPECT_EQ(16 + 16 + 68 + 88 + 8, names.GetValueBytes());

    // Filled with a pattern so that bytes nobody wrote can be told from written zeros.
    std::vector<uint8_t> buffer(params.GetValuesSize(), 0xCD);
    uint8_t* end = params.PrepareValues(&sheet, buffer.data());
    const uint8_t* p = buffer.data();
    // The value parameters sorted by name index.
    const dynamic_array<GpuProgramParameters::ValueParameter>& values = params.GetValueParams();
    ASSERT_EQ(3u, values.size());
    EXPECT_LT(values[0].name, values[1].name);
    // The cursor p moves by what each record really takes, and the shape tells which parameter it
    // is: 1 x 1 is the float, one row the vector, anything else the array.
    for (const GpuProgramParameters::ValueParameter& v : values)
    {
        if (v.cols == 1 && v.rows == 1)
        {
            EXPECT_EQ(2.5f, Read<float>(p));
            // A lone float still fills a four-float slot, and the three unused floats are written
            // as zero rather than left with the fill pattern.
            EXPECT_EQ(0.0f, Read<float>(p + 4));
            EXPECT_EQ(0.0f, Read<float>(p + 8));
            EXPECT_EQ(0.0f, Read<float>(p + 12));
            p += 16;
        }
        else if (v.rows == 1)
        {
            // The third component of (1, 2, 3, 4) lies 8 bytes into the record.
            EXPECT_EQ(3.0f, Read<float>(p + 8));
            p += 16;
        }
        else
        {
            // The array asks for 4 floats (at least 16) and delivers 10: the count says 10.
            EXPECT_EQ(10, Read<int32_t>(p));
            // The tenth float starts 4 + 36 = 40 bytes into the record.
            EXPECT_EQ(10.0f, Read<float>(p + 4 + 9 * 4));
            // The step is 44 bytes, not the 68 reserved: the next record follows directly behind
            // the delivered floats, so later offsets depend on the data.
            p += 4 + 10 * 4;
        }
    }
    // Textures come after all value parameters, and buffers after the textures.
    const TexEnvData tex = Read<TexEnvData>(p);
    EXPECT_EQ(42, tex.textureID.m_ID);
    EXPECT_EQ(kTexDim2D, tex.GetDimension());
    EXPECT_TRUE(tex.IsIdentityMatrix());
    p += 88;
    EXPECT_EQ(9, Read<int64_t>(p));
    p += 8;
    // 16 + 16 + 44 + 88 + 8 = 172 bytes are written of the 196 reserved, so a caller has to use
    // the returned end and not GetValuesSize to find where the data stops.
    EXPECT_EQ(end, p);

    // A prepare recorded for patching writes the same bytes and ends at the same place.
    std::vector<uint8_t> recorded(buffer.size(), 0xCD);
    GfxPatchInfo patches;
    bool missing = false;
    uint8_t* recordedEnd = params.PrepareValues(&sheet, recorded.data(), recorded.data(), &patches, &missing);
    // Offsets are compared because the two prepares write to different buffers.
    EXPECT_EQ(end - buffer.data(), recordedEnd - recorded.data());
    // Covers the 24 unwritten bytes at the tail as well: both buffers must still hold the fill
    // pattern there.
    EXPECT_EQ(buffer, recorded);
}

TEST_F(GpuProgramTest, AValueArrayRecordHoldsAtMostSixteenFloats)
{
    Tintforge::PropertySheet sheet;
    std::vector<float> many(40, 7.0f);
    sheet.SetValueArray(Tintforge::FastPropertyName("_Big_t"), many.data(), int(many.size()));
    GpuProgramParameters params;
    params.AddMatrixParam(0, kShaderParamFloat, "_Big_t", 4, 4, -1, nullptr);
    // The 16 extra bytes are a guard zone, so an overrun shows up as a changed byte instead of
    // damaging the heap.
    std::vector<uint8_t> buffer(params.GetValuesSize() + 16, 0xCD);
    const uint8_t* end = params.PrepareValues(&sheet, buffer.data());
    // The sheet holds 40 floats, but the record's count is cut to the 16 it has room for.
    EXPECT_EQ(16, Read<int32_t>(buffer.data()));
    // A 4-byte count plus 16 floats of 4 bytes.
    EXPECT_EQ(68, end - buffer.data());
    EXPECT_EQ(0xCD, buffer[68]);
}

// Prepares keep where each value comes from between draws; every change between two prepares shows
// in the second: values written in place, a local value shadowing a global one, a shorter array, a
// cleared global sheet, another device's built-ins, and a new sheet where a destroyed one was.
TEST_F(GpuProgramTest, RepeatedPreparesFollowEveryChangeOfTheSheets)
{
    using Tintforge::FastPropertyName;
    // Each device keeps its own built-in values. Giving them 7 and 8 for _Time shows which device
    // a prepare read from.
    NullGfxDevice first, second;
    SetGfxDevice(&first);
    Tintforge::PropertySheet& global = Tintforge::GetGlobalProperties();
    global.SetFloat(FastPropertyName("_Shadowed_t"), 1.0f);
    GpuProgramParameters params;
    params.AddVectorParam(0, kShaderParamFloat, 1, "_Shadowed_t", -1, nullptr);
    params.AddVectorParam(1, kShaderParamFloat, 4, "_Tint_t", -1, nullptr);
    params.AddMatrixParam(2, kShaderParamFloat, "_Run_t", 4, 4, -1, nullptr);
    params.AddVectorParam(3, kShaderParamFloat, 4, "_Time", -1, nullptr);
    // The slack leaves room for reads at offsets that shift with the array's length.
    std::vector<uint8_t> buffer(params.GetValuesSize() + 64, 0);
    // Sorted by name: the float, the vector, the array record, then the built-in.
    const size_t kRun = 16 + 16;
    const int time = FastPropertyName("_Time").BuiltinIndex();
    // On the heap so that it can be destroyed halfway through and replaced by another sheet,
    // possibly at the same address.
    auto* sheet = new Tintforge::PropertySheet();
    const float six[6] = {1, 2, 3, 4, 5, 6};
    sheet->SetValueArray(FastPropertyName("_Run_t"), six, 6);
    first.GetBuiltinParamValues().SetVectorParam(time, Vector4f(7, 0, 0, 0));
    second.GetBuiltinParamValues().SetVectorParam(time, Vector4f(8, 0, 0, 0));

    params.PrepareValues(sheet, buffer.data());
    EXPECT_EQ(1.0f, Read<float>(buffer.data()));
    // _Tint_t is in neither sheet yet, so its slot is filled with zeros.
    EXPECT_EQ(0.0f, Read<float>(buffer.data() + 16));
    EXPECT_EQ(6, Read<int32_t>(buffer.data() + kRun));
    // The built-in sits behind the count and the six floats: 32 + 4 + 24 = byte 60.
    EXPECT_EQ(7.0f, Read<float>(buffer.data() + kRun + 4 + 6 * 4));

    // One change alters a value in place, the other adds a name that the last prepare could not
    // find. A remembered "not found" must not survive the second.
    global.SetFloat(FastPropertyName("_Shadowed_t"), 2.0f);
    sheet->SetVector(FastPropertyName("_Tint_t"), Vector4f(3, 3, 3, 3));
    params.PrepareValues(sheet, buffer.data());
    EXPECT_EQ(2.0f, Read<float>(buffer.data()));
    EXPECT_EQ(3.0f, Read<float>(buffer.data() + 16));

    // The name now exists in both sheets, and the local 4 has to win over the global 2.
    sheet->SetFloat(FastPropertyName("_Shadowed_t"), 4.0f);
    sheet->SetVector(FastPropertyName("_Tint_t"), Vector4f(5, 5, 5, 5));
    // Two floats instead of six also move the built-in behind them, from byte 60 to 32 + 4 + 8 =
    // 44.
    sheet->SetValueArray(FastPropertyName("_Run_t"), six, 2);
    SetGfxDevice(&second);
    params.PrepareValues(sheet, buffer.data());
    EXPECT_EQ(4.0f, Read<float>(buffer.data()));
    EXPECT_EQ(5.0f, Read<float>(buffer.data() + 16));
    EXPECT_EQ(2, Read<int32_t>(buffer.data() + kRun));
    EXPECT_EQ(8.0f, Read<float>(buffer.data() + kRun + 4 + 2 * 4));
    // Only the device changes: the built-in comes from the device now in use.
    SetGfxDevice(&first);
    params.PrepareValues(sheet, buffer.data());
    EXPECT_EQ(7.0f, Read<float>(buffer.data() + kRun + 4 + 2 * 4));
    SetGfxDevice(&second);

    delete sheet;
    auto* other = new Tintforge::PropertySheet();
    // Together with the fresh sheet this removes every source for the first three parameters, so
    // anything other than zero below would come from a remembered location.
    global.Clear();
    params.PrepareValues(other, buffer.data());
    EXPECT_EQ(0.0f, Read<float>(buffer.data()));
    EXPECT_EQ(0.0f, Read<float>(buffer.data() + 16));
    // An array found nowhere shrinks to its bare count of 0. The built-in then follows at 32 + 4 =
    // byte 36.
    EXPECT_EQ(0, Read<int32_t>(buffer.data() + kRun));
    EXPECT_EQ(8.0f, Read<float>(buffer.data() + kRun + 4));
    delete other;
}

TEST_F(GpuProgramTest, BuiltinPerObjectNamesOnlySetTheirIndexEntry)
{
    GpuProgramParameters params;
    params.AddMatrixParam(4, kShaderParamFloat, "glstate_matrix_mvp", 4, 4, -1, nullptr);
    // The name is recognised as a per-object built-in, so it adds no value parameter and no bytes,
    // and the list stays in its new state. Only the GPU index is noted.
    EXPECT_EQ(0u, params.GetValueParamsRaw().size());
    EXPECT_EQ(0, params.GetValuesSize());
    EXPECT_EQ(GpuProgramParameters::kStatusNew, params.GetStatus());
    EXPECT_EQ(4, params.GetBuiltinParams().mat[0].gpuIndex);

    params.AddVectorParam(1, kShaderParamFloat, 4, "_V_t", -1, nullptr);
    params.MakeReady();
    EXPECT_EQ(GpuProgramParameters::kStatusReady, params.GetStatus());
    params.AddBufferParam(0, "_B_t", nullptr);
    // Adding a buffer parameter leaves a ready list ready.
    EXPECT_EQ(GpuProgramParameters::kStatusReady, params.GetStatus());
    // Starts at a value no lookup would give, so the -1 for the globals must have been written by
    // FindParam.
    int cb = 5;
    EXPECT_NE(nullptr, params.FindParam(Tintforge::FastPropertyName("_V_t"), &cb));
    EXPECT_EQ(-1, cb);
    EXPECT_EQ(nullptr, params.FindParam(Tintforge::FastPropertyName("_Missing_t"), &cb));
}

TEST_F(GpuProgramTest, PatchesKeepPointersForGlobalAndBuiltinValuesAndNoneForDefaults)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    Tintforge::GetGlobalProperties().SetVector(Tintforge::FastPropertyName("_GlobalVec_t"), Vector4f(1, 1, 1, 1));
    Tintforge::PropertySheet sheet;
    sheet.SetVector(Tintforge::FastPropertyName("_LocalVec_t"), Vector4f(2, 2, 2, 2));

    GpuProgramParameters params;
    params.AddVectorParam(0, kShaderParamFloat, 4, "_GlobalVec_t", -1, nullptr); // location 1
    params.AddVectorParam(1, kShaderParamFloat, 4, "_Time", -1, nullptr);        // location 2
    params.AddVectorParam(2, kShaderParamFloat, 4, "_NowhereVec_t", -1, nullptr); // location 4
    params.AddVectorParam(3, kShaderParamFloat, 4, "_LocalVec_t", -1, nullptr);  // location 0: not patched
    params.AddTextureParam(0, 0, "_NowhereTex_t", kTexDim2D, nullptr);          // location 4
    std::vector<uint8_t> buffer(params.GetValuesSize(), 0);
    GfxPatchInfo patches;
    bool missing = false;
    // The sheet's own value is packed into the buffer only; the patch list receives the entries
    // that came from elsewhere.
    params.PrepareValues(&sheet, buffer.data(), buffer.data(), &patches, &missing);

    // Four vectors were added, and the one found in the sheet is not recorded.
    ASSERT_EQ(3u, patches.vectors.size());
    int withPointer = 0;
    for (const GfxPatch& patch : patches.vectors)
        withPointer += patch.source != nullptr ? 1 : 0;
    EXPECT_EQ(2, withPointer);
    // Which ones: the global and the built-in keep their storage, the default is looked up again, and the
    // material's own value is no patch at all.
    std::map<int, bool> patched; // name -> has a pointer
    // Keyed by name index because the order of the patches follows the parameter sort, not the
    // order of the Add calls.
    for (const GfxPatch& patch : patches.vectors)
        patched[patch.name] = patch.source != nullptr;
    EXPECT_EQ((std::map<int, bool>{{Tintforge::FastPropertyName("_GlobalVec_t").index, true},
                                   {Tintforge::FastPropertyName("_Time").index, true},
                                   {Tintforge::FastPropertyName("_NowhereVec_t").index, false}}),
              patched);
    // Two names here are found nowhere, the vector and the texture; the check does not tell which
    // of them raised the flag.
    EXPECT_TRUE(missing);
    // A texture found nowhere adds no texture patch.
    EXPECT_TRUE(patches.texEnvs.empty());
    // The texture record is written all the same.
    const TexEnvData tex = Read<TexEnvData>(buffer.data() + 4 * 16);
    EXPECT_EQ(Tintforge::FastPropertyName("_NowhereTex_t").index, tex.textureName);
}

TEST_F(GpuProgramTest, WithoutASheetATextureComesFromTheGlobalProperties)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    Tintforge::GetGlobalProperties().SetTexture(Tintforge::FastPropertyName("_GlobalTex_t"), TextureID(77), kTexDim2D);
    GpuProgramParameters params;
    params.AddTextureParam(0, 0, "_GlobalTex_t", kTexDim2D, nullptr);
    std::vector<uint8_t> buffer(params.GetValuesSize(), 0);
    // A null sheet is allowed and leaves the global properties as the source. With a single
    // texture and no array, the written size equals the reserved size.
    EXPECT_EQ(buffer.data() + buffer.size(), params.PrepareValues(nullptr, buffer.data()));
    const TexEnvData tex = Read<TexEnvData>(buffer.data());
    EXPECT_EQ(77, tex.textureID.m_ID);
}

TEST(PropertyNamesSet, BuiltinNamesAreNeverNoted)
{
    PropertyNamesSet names;
    // Dropped because it is a built-in, so its 16 bytes are missing from the total below.
    names.Add(Tintforge::FastPropertyName("_Time").index, 16);
    names.Add(5, 16);
    // A repeated name counts once, for the bytes as well as for the number of names.
    names.Add(5, 16);
    // A negative index is kept like any other: 16 + 8 gives the 24 bytes expected.
    names.Add(-1, 8);
    EXPECT_EQ(2u, names.GetCount());
    EXPECT_EQ(24, names.GetValueBytes());
}
// Written by the recording factories and read by the test. They are globals because a factory is a
// plain function pointer with nowhere to carry state.
int s_MadeKind = -1;
std::string s_MadeBody;

// The factory is not told its kind, so each kind gets its own instance with the kind fixed at
// compile time.
template <GpuProgramKind K>
GpuProgram* MakeRecording(const std::string& body, CreateGpuProgramOutput&)
{
    s_MadeKind = K;
    s_MadeBody = body;
    return new MarkerProgram();
}

// Every program text family on every renderer: which factory makes it, from which part of the text, and
// whether the renderer can use it. Retired and foreign texts are never made and unusable on a real device.
TEST_F(GpuProgramTest, EachTextFamilyGoesToItsOwnFactoryWithItsBody)
{
    // The remaining kinds keep the marker factory from SetUp. A text sent to one of those would
    // give a non-null program while s_MadeKind stays -1, so it fails either way.
    SetGpuProgramFactory(kGpuProgramGLES, &MakeRecording<kGpuProgramGLES>);
    SetGpuProgramFactory(kGpuProgramGLES3, &MakeRecording<kGpuProgramGLES3>);
    SetGpuProgramFactory(kGpuProgramMetal, &MakeRecording<kGpuProgramMetal>);
    const GfxDeviceRenderer renderers[] = {kGfxRendererNull, kGfxRendererOpenGLES20Mobile,
                                           kGfxRendererOpenGLES20Desktop, kGfxRendererOpenGLES30, kGfxRendererMetal};
    struct Family
    {
        std::string text;
        int kind;         // -1: never made
        std::string body; // what the factory receives
        std::vector<GfxDeviceRenderer> on;
    };
    // GLES texts lose their prefix and nothing more: " precision" keeps its leading space. Metal
    // texts arrive whole, with their stage word.
    std::vector<Family> families = {
        {"!!GLES3 precision", kGpuProgramGLES3, " precision", {kGfxRendererOpenGLES30}},
        {"!!GLESvoid", kGpuProgramGLES, "void", {kGfxRendererOpenGLES20Mobile, kGfxRendererOpenGLES20Desktop}},
        {"metal_vs main", kGpuProgramMetal, "metal_vs main", {kGfxRendererMetal}},
        {"metal_fs main", kGpuProgramMetal, "metal_fs main", {kGfxRendererMetal}},
        {"!!ATIfs1.0 x", -1, "", {}},
    };
    for (const char* retired : {"!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL"})
        families.push_back({std::string(retired) + " x", -1, "", {}});
    for (const char* foreign :
         {"vs_1_1", "vs_2_0", "vs_3_0", "ps_2_0", "ps_3_0", "vs_4_0_level_9", "ps_4_0_level_9", "vs_dx11", "vs_4_0",
          "vs_5_0", "ps_dx11", "ps_4_0", "ps_5_0", "gs_4_0", "gs_5_0", "hs_5_0", "ds_5_0", "vs_360", "ps_360",
          "sce_vp_rsx", "sce_fp_rsx", "agal_vs", "agal_ps", "sce_vp_psp2", "sce_fp_psp2", "sce_vs", "sce_ps", "sce_hs",
          "sce_ds", "sce_gs"})
        families.push_back({std::string(foreign) + " x", -1, "", {}});
    LogCapture quiet;
    for (const Family& f : families)
        for (GfxDeviceRenderer r : renderers)
        {
            RendererDevice device(r);
            SetGfxDevice(&device);
            // Cleared on each round, otherwise a program made in the previous round could pass for
            // one made now.
            s_MadeKind = -1;
            s_MadeBody.clear();
            CreateGpuProgramOutput out;
            GpuProgram* program = CreateGpuProgram(f.text, out);
            const bool here = std::find(f.on.begin(), f.on.end(), r) != f.on.end();
            EXPECT_EQ(here, program != nullptr) << f.text << " on " << r;
            EXPECT_EQ(here ? f.kind : -1, s_MadeKind) << f.text << " on " << r;
            // Where nothing was made there is no body to compare.
            if (here)
            {
                EXPECT_EQ(f.body, s_MadeBody) << f.text << " on " << r;
            }
            // A known family that this renderer refuses is no shader error; the list stays null.
            EXPECT_EQ(nullptr, out.shaderErrors) << f.text << " on " << r;
            // The null renderer accepts every text as usable while making none of them.
            EXPECT_EQ(r == kGfxRendererNull || here, CheckGpuProgramUsable(f.text.c_str())) << f.text << " on " << r;
            // Comes from the free function and is deleted directly; a null program is fine here.
            delete program;
            SetGfxDevice(nullptr);
        }
    // Unknown texts are usable anywhere (they fail only when made), and no text at all likewise.
    RendererDevice device(kGfxRendererOpenGLES30);
    SetGfxDevice(&device);
    EXPECT_TRUE(CheckGpuProgramUsable("plain words"));
    EXPECT_TRUE(CheckGpuProgramUsable(nullptr));
    SetGfxDevice(nullptr);
}
// The first prepare of a process, before any property layout changed, still packs the values: a set that
// never resolved is never taken for resolved. Asked in a process of its own, since any other test changes the
// layout.
TEST(GpuProgramFreshProcess, TheFirstPrepareOfAProcessPacksTheValues)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style the child process starts the test binary anew and runs only this test, so no
    // earlier test has touched the property layout there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto firstPrepare = [] {
        GpuProgramParameters params;
        params.AddVectorParam(1, kShaderParamFloat, 1, "_FirstPrepareFloat", -1, nullptr);
        // Four bytes beyond the record catch a write past its end.
        std::vector<uint8_t> buffer(params.GetValuesSize() + 4, 0xCD);
        const uint8_t* end = params.PrepareValues(nullptr, buffer.data());
        float value[4];
        std::memcpy(value, buffer.data(), sizeof(value));
        // Nothing supplies the float, so zeros are expected. Skipped packing would leave the 0xCD
        // pattern in the floats or return another end.
        const bool packed = end == buffer.data() + 16 && value[1] == 0.0f && value[3] == 0.0f && buffer[16] == 0xCD;
        // The exit code carries the result, because a failed expectation inside the child would
        // not reach the parent.
        std::exit(packed ? 0 : 1);
    };
    EXPECT_EXIT(firstPrepare(), ::testing::ExitedWithCode(0), "");
    // The flag is global to the test run, so later death tests would otherwise inherit this style.
    GTEST_FLAG_SET(death_test_style, style);
}
// A per-object built-in inside a constant buffer notes that buffer's name, in the first buffer as in any
// other; outside a buffer it notes none.
TEST_F(GpuProgramTest, BuiltinsInAConstantBufferNoteItsName)
{
    // The names are asked from the library rather than spelled out, so the test follows whatever
    // entry 0 is called.
    const char* vectorName = GetShaderInstanceVectorParamName(0);
    const char* matrixName = GetShaderInstanceMatrixParamName(0);
    ASSERT_NE(nullptr, vectorName);
    ASSERT_NE(nullptr, matrixName);
    for (int cb : {0, 1, -1})
    {
        GpuProgramParameters params;
        // The count comes first, because the two entries named below exist only after it.
        params.SetConstantBufferCount(2);
        // Names that differ from the positions 0 and 1 show that cbIndex holds the buffer's name
        // and not its position.
        params.GetConstantBuffers()[0].name = 17;
        params.GetConstantBuffers()[1].name = 23;
        params.AddVectorParam(3, kShaderParamFloat, 4, vectorName, cb, nullptr);
        params.AddMatrixParam(5, kShaderParamFloat, matrixName, 4, 4, cb, nullptr);
        const int expected = cb == 0 ? 17 : cb == 1 ? 23 : -1;
        EXPECT_EQ(expected, params.GetBuiltinParams().vec[0].cbIndex) << cb;
        EXPECT_EQ(3, params.GetBuiltinParams().vec[0].gpuIndex) << cb;
        EXPECT_EQ(expected, params.GetBuiltinParams().mat[0].cbIndex) << cb;
        EXPECT_EQ(5, params.GetBuiltinParams().mat[0].gpuIndex) << cb;
        // Per-object built-ins take no room in the packed values, inside a constant buffer too.
        EXPECT_EQ(0, params.GetValuesSize()) << cb;
    }
}
} // namespace
