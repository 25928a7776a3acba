// The device client's state, program, upload, surface, read-back, immediate-mode, statistics and marker
// calls: with a worker thread, with the worker run inline, and on the real device directly, the real device
// receives the same calls with the same arguments (its own surfaces for the client's records), and the caller
// gets the same answers, programs and pixels back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/TextureBinding.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Tests/Runtime/GfxDevice/threaded/RecorderClientFixture.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Writes a number with no trailing zeros, so that expected texts can be typed by hand.
// std::to_string gives six decimals: -0.5 starts as "-0.500000" and ends as "-0.5", and 2 goes
// from "2.000000" through "2." to "2". Anything beyond the sixth decimal is lost.
std::string Num(double value)
{
    std::string text = std::to_string(value);
    // The search stops at the decimal point at the latest, so zeros before it survive: "10.000000"
    // becomes "10." and not "1".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// A program that does nothing when applied. RunCalls looks only at whether a program pointer came
// back.
class RecordedProgram : public GpuProgram
{
public:
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};

// A device that says what it was asked, as text, in order; a surface is named by its texture's id.
class CallRecorder : public NullGfxDevice
{
public:
    // The device made last by Create. A client makes its real device out of the test's sight, so
    // this is how the test reaches it. The pointer owns nothing and must not be used once the
    // client is deleted. The direct recorder stands on the stack and does not change it.
    static inline CallRecorder* s_Last = nullptr;
    static GfxDevice* Create()
    {
        s_Last = new CallRecorder();
        return s_Last;
    }

    // With a worker thread these entries are added on that thread, so the test reads them only
    // after FinishRendering.
    std::vector<std::string> calls;
    void Say(const std::string& text) { calls.push_back(text); }
    // Texture ids are compared because the surface objects differ between a direct run and a
    // client run, while the ids given by RunCalls are the same in both.
    static std::string Name(RenderSurfaceHandle rs)
    {
        return rs.object != nullptr ? "rs" + std::to_string(rs.object->textureID.m_ID) : "none";
    }

    void SetMaxBufferedFrames(int frames) override
    {
        // The null device still gets the value, here and in the other setters that call the base,
        // so logging does not replace what the base does with it.
        NullGfxDevice::SetMaxBufferedFrames(frames);
        Say("buffered frames " + std::to_string(frames));
    }
    void SetUserBackfaceMode(bool enable) override { Say(std::string("user backface ") + (enable ? "on" : "off")); }
    void SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture, TextureDimension dim,
                    float bias) override
    {
        // Enumerations are logged as their numbers, so kTexDimCUBE reads "dim 4" in the expected
        // text.
        Say("texture stage " + std::to_string(int(shaderType)) + " unit " + std::to_string(unit) + " sampler " +
            std::to_string(samplerUnit) + " id " + std::to_string(texture.m_ID) + " dim " + std::to_string(int(dim)) +
            " bias " + Num(bias));
    }
    // Makes one program, with a parameter block filled in, for a source reading "make".
    GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output) override
    {
        // Logged before the source is looked at, so a refused program leaves an entry too.
        Say("program '" + source + "'");
        if (source != "make")
            return nullptr;
        // This is what makes output.params non-null, which RunCalls reports as "with parameters".
        output.CreateParams();
        // The address of a member: the recorder owns the program, and the caller must not delete
        // it.
        return &program;
    }
    RecordedProgram program;
    void SetConstantBufferInfo(int id, int size) override
    {
        Say("constant buffer " + std::to_string(id) + " " + std::to_string(size));
    }
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int size, int mip, int x, int y, int width,
                                int height, unsigned format, TextureColorSpace colorSpace) override
    {
        // The bytes themselves are written out, not the pointer, so a client that hands over a
        // copy of the data still compares equal, while a short, shifted or reordered copy does
        // not.
        std::string bytes;
        for (int i = 0; i < size; ++i)
            bytes += (i ? "," : "") + std::to_string(data[i]);
        Say("sub upload " + std::to_string(texture.m_ID) + " mip " + std::to_string(mip) + " at " + std::to_string(x) +
            "," + std::to_string(y) + " " + std::to_string(width) + "x" + std::to_string(height) + " format " +
            std::to_string(format) + " space " + std::to_string(int(colorSpace)) + " [" + bytes + "]");
    }
    void ImmediateNormal(float x, float y, float z) override
    {
        Say("normal " + Num(x) + " " + Num(y) + " " + Num(z));
    }
    void ImmediateTexCoord(int unit, float x, float y, float z) override
    {
        Say("texcoord " + std::to_string(unit) + " " + Num(x) + " " + Num(y) + " " + Num(z));
    }
    void InsertCustomMarker(int marker) override { Say("marker " + std::to_string(marker)); }
    void SetStereoTarget(StereoscopicEye eye) override { Say("eye " + std::to_string(int(eye))); }
    bool SetDisplayTarget(unsigned index) override
    {
        // Says yes to whatever index it gets, which RunCalls turns into the answer "display
        // taken".
        Say("display " + std::to_string(index));
        return true;
    }
    void ResetFrameStats() override { Say("reset stats"); }
    void SaveDrawStats() override { Say("save stats"); }
    void RestoreDrawStats() override { Say("restore stats"); }
    void SetActiveContext(void* context) override
    {
        // Only the value of the pointer is logged and nothing is read through it: 0x55 appears as
        // 85.
        Say("context " + std::to_string(reinterpret_cast<intptr_t>(context)));
    }
    void ResolveColorSurface(RenderSurfaceHandle from, RenderSurfaceHandle to) override
    {
        Say("resolve " + Name(from) + " into " + Name(to));
    }
    // The handle comes by reference but is left as it is, so RunCalls can go on to destroy the
    // same surface.
    void DiscardContents(RenderSurfaceHandle& rs) override { Say("discard " + Name(rs)); }
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override
    {
        Say("resolve depth " + Name(color) + " " + Name(depth));
    }
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override
    {
        Say("grab " + Name(color) + " " + Name(depth) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
            std::to_string(width) + "x" + std::to_string(height));
    }
    // Fills the asked rectangle with bytes made of its place; fails for an empty one.
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                       int destY) override
    {
        // Logged before the size check, so the failing empty request is expected in the log as
        // well.
        Say("read back " + std::to_string(left) + "," + std::to_string(bottom) + " " + std::to_string(width) + "x" +
            std::to_string(height) + " to " + std::to_string(destX) + "," + std::to_string(destY));
        if (width <= 0 || height <= 0)
            return false;
        // Here x counts bytes, four to a pixel, and rows are stepped by the image's own row size,
        // not by the width asked for. For the place (5, 6) the first row gets 5 + 6 + 0 = 11 up to
        // 18, and the second starts 16 higher at 27. The cast wraps sums above 255.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width * 4; ++x)
                image.GetImageData()[(destY + y) * image.GetRowBytes() + destX * 4 + x] = uint8_t(left + bottom + y * 16 + x);
        return true;
    }
    static std::string OnOff(bool value) { return value ? "on" : "off"; }
    void SetSRGBWrite(bool enable) override
    {
        NullGfxDevice::SetSRGBWrite(enable);
        Say("srgb " + OnOff(enable));
    }
    void SetWireframe(bool wire) override
    {
        NullGfxDevice::SetWireframe(wire);
        Say("wireframe " + OnOff(wire));
    }
    void SetInvertProjectionMatrix(bool invert) override
    {
        NullGfxDevice::SetInvertProjectionMatrix(invert);
        Say("invert projection " + OnOff(invert));
    }
    void SetNormalizationBackface(NormalizationMode mode, bool backface) override
    {
        NullGfxDevice::SetNormalizationBackface(mode, backface);
        Say("normalization " + std::to_string(int(mode)) + " backface " + OnOff(backface));
    }
    void SetFFLighting(bool on, bool separateSpecular, ColorMaterialMode colorMaterial) override
    {
        NullGfxDevice::SetFFLighting(on, separateSpecular, colorMaterial);
        Say("lighting " + OnOff(on) + " specular " + OnOff(separateSpecular) + " colour material " +
            std::to_string(int(colorMaterial)));
    }
    void SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, bool hasMipMap, TextureColorSpace colorSpace) override
    {
        Say("params " + std::to_string(texture.m_ID) + " dim " + std::to_string(int(texDim)) + " filter " +
            std::to_string(int(filter)) + " wrap " + std::to_string(int(wrap)) + " aniso " +
            std::to_string(anisoLevel) + " mips " + OnOff(hasMipMap) + " space " + std::to_string(int(colorSpace)));
    }
    void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                             const float* matrix) override
    {
        NullGfxDevice::SetTextureTransform(unit, dim, texGen, identity, matrix);
        // Of the matrix only element 12 is logged, the x shift when columns are stored one after
        // another. RunCalls changes just that element of an identity matrix, so it is enough to
        // tell the two matrices apart.
        Say("transform " + std::to_string(unit) + " dim " + std::to_string(int(dim)) + " texgen " +
            std::to_string(int(texGen)) + " identity " + OnOff(identity) + " x " + Num(matrix[12]));
    }
    TextureCombinersHandle CreateTextureCombiners(int count, const Tintforge::TextureBinding* bindings,
                                                  const Tintforge::PropertySheet* props, bool hasVertexColorOrLighting,
                                                  bool separateSpecular) override
    {
        // The bindings and properties are not logged, so this test does not show whether their
        // contents arrive, only the count and the two flags.
        Say("combiners " + std::to_string(count) + " lit " + std::to_string(int(hasVertexColorOrLighting)) +
            " specular " + std::to_string(int(separateSpecular)));
        return NullGfxDevice::CreateTextureCombiners(count, bindings, props, hasVertexColorOrLighting,
                                                     separateSpecular);
    }
    bool IsRenderTargetConfigValid(unsigned width, unsigned height, RenderTextureFormat color,
                                   DepthBufferFormat depth) override
    {
        Say("config " + std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(color) + " " +
            std::to_string(depth));
        // The rule has a limit on the width and one refused colour format, so RunCalls can get
        // both answers: 64 wide with format 0 passes at the very limit, 128 fails on width, and 16
        // wide with format 5 fails on format. Height and depth format are logged but decide
        // nothing.
        return width <= 64 && color != 5;
    }
};

// Every call once, as the engine makes them; returns what the caller got back, as text.
std::vector<std::string> RunCalls(GfxDevice& device)
{
    // Answers are gathered in call order, and the expected list relies on that order. A new call
    // that returns something needs an entry at the same place there, and a logged one also needs
    // an entry in the expected calls.
    std::vector<std::string> answers;
    device.SetMaxBufferedFrames(3);
    device.SetUserBackfaceMode(true);
    device.SetUserBackfaceMode(false);
    // The values differ from one another so that two swapped arguments would change the logged
    // text.
    device.SetTexture(kShaderFragment, 2, 5, TextureID(17), kTexDimCUBE, -0.5f);
    device.SetConstantBufferInfo(4, 256);
    for (const char* source : {"make", "refuse"})
    {
        // A fresh output for each source, so the parameters made for "make" cannot be taken for an
        // answer to "refuse".
        CreateGpuProgramOutput output;
        GpuProgram* made = device.CreateGpuProgram(source, output);
        answers.push_back(std::string(made != nullptr ? "a program" : "no program") +
                          (output.params != nullptr ? " with parameters" : ""));
    }
    // Six different bytes in falling order, so a wrong length, start or order shows in the logged
    // list.
    const uint8_t texels[6] = {9, 8, 7, 6, 5, 4};
    device.UploadTextureSubData2D(TextureID(21), texels, 6, 1, 2, 3, 1, 2, 3, kTexColorSpaceSRGB);
    // These fractions are exact in binary, so Num prints them without rounding: 0.25, -1 and 2.
    device.ImmediateNormal(0.25f, -1.0f, 2.0f);
    device.ImmediateTexCoord(3, 0.5f, 0.75f, -2.0f);
    device.InsertCustomMarker(77);
    device.SetStereoTarget(kStereoscopicEyeRight);
    answers.push_back(device.SetDisplayTarget(1) ? "display taken" : "display refused");
    // (The worker times a frame on the real device's statistics themselves, so frame beginnings and ends are
    // not among the calls.)
    device.ResetFrameStats();
    device.SaveDrawStats();
    device.RestoreDrawStats();
    device.SetActiveContext(reinterpret_cast<void*>(intptr_t(0x55)));

    // The ids 31, 32 and 33 name the surfaces in the log. The recorder does not log their making,
    // so the expected calls first mention them in "resolve rs31 into rs33".
    RenderSurfaceHandle color = device.CreateRenderColorSurface(TextureID(31), 32, 16, 4, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(TextureID(32), 32, 16, 4, kTexDim2D, 2, 0);
    RenderSurfaceHandle resolved = device.CreateRenderColorSurface(TextureID(33), 32, 16, 1, 1, kTexDim2D, 0, 0);
    device.ResolveColorSurface(color, resolved);
    device.DiscardContents(color);
    device.ResolveDepthIntoTexture(resolved, depth);
    device.GrabIntoRenderTexture(resolved, depth, 1, 2, 30, 14);
    // An empty depth handle must reach the device still empty, where it is logged as "none".
    device.GrabIntoRenderTexture(resolved, RenderSurfaceHandle(), 0, 0, 8, 8);

    // Read back into the lower right of a 4 x 3 image, then an empty rectangle, which fails.
    std::vector<uint8_t> pixels(4 * 3 * 4, 0);
    // The image writes into the vector's memory: 4 pixels of 4 bytes make the 16 bytes of a row,
    // and three rows make 48 bytes.
    ImageReference image(4, 3, 16, kTexFormatRGBA32, pixels.data());
    // Column 2 of row 1 puts the first written byte at 1 * 16 + 2 * 4 = 24, and the second row of
    // the rectangle starts at byte 40.
    answers.push_back(device.ReadbackImage(image, 5, 6, 2, 2, 2, 1) ? "read" : "not read");
    answers.push_back(device.ReadbackImage(image, 0, 0, 0, 2, 0, 0) ? "read" : "not read");
    // The whole image is dumped after both requests, so the text also shows that bytes outside the
    // rectangle stayed zero and that the failed request wrote nothing.
    std::string bytes;
    for (uint8_t b : pixels)
        bytes += std::to_string(b) + " ";
    answers.push_back(bytes);
    answers.push_back(device.IsRenderTargetConfigValid(64, 32, 0, 1) ? "valid" : "invalid");
    answers.push_back(device.IsRenderTargetConfigValid(128, 32, 0, 1) ? "valid" : "invalid");
    answers.push_back(device.IsRenderTargetConfigValid(16, 16, 5, 0) ? "valid" : "invalid");
    Tintforge::TextureBinding bindings[1];
    // Exactly one of the two flags is set each time, so a client that swapped them would be
    // noticed.
    for (const auto& [lit, specular] : {std::pair{true, false}, std::pair{false, true}})
    {
        TextureCombinersHandle combiners = device.CreateTextureCombiners(1, bindings, nullptr, lit, specular);
        answers.push_back(combiners.IsValid() ? "combiners" : "no combiners");
        // The recorder does not log deletions, so this leaves no entry in the expected calls.
        device.DeleteTextureCombiners(combiners);
    }
    // Each flag on, then off, with the values beside it.
    for (const bool on : {true, false})
    {
        device.SetSRGBWrite(on);
        device.SetWireframe(on);
        device.SetInvertProjectionMatrix(on);
        device.SetNormalizationBackface(on ? kNormalizationScale : kNormalizationFull, on);
        // The specular flag is the opposite of the lighting flag, again so that an exchange of the
        // two shows.
        device.SetFFLighting(on, !on, on ? kColorMatEmission : kColorMatAmbientAndDiffuse);
        device.SetTextureParams(TextureID(on ? 41 : 42), on ? kTexDimCUBE : kTexDim3D,
                                on ? kTexFilterTrilinear : kTexFilterBilinear, on ? kTexWrapClamp : kTexWrapRepeat,
                                on ? 3 : 9, on, on ? kTexColorSpaceSRGB : kTexColorSpaceLinear);
        // An identity matrix with one element changed, 0.5 in the first round and -0.25 in the
        // second, matching what the recorder prints after "x".
        Matrix4x4f shift = Matrix4x4f::identity;
        shift[12] = on ? 0.5f : -0.25f;
        // The identity flag is simply passed along and need not agree with the matrix, which is
        // shifted in both rounds.
        device.SetTextureTransform(on ? 2 : 7, on ? kTexDimCUBE : kTexDim2D, on ? kTexGenCubeReflect : kTexGenObject,
                                   on, shift.GetPtr());
    }

    // The surfaces live until here because the resolves and grabs above use them. Their
    // destruction is not logged by this recorder.
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
    device.DestroyRenderSurface(resolved);
    return answers;
}

using ClientForwardingTest = RecorderClientFixture<CallRecorder>;

// The direct run is the measure for the clients, so it is first compared with texts worked out by
// hand. Otherwise a mistake in the recorder would show up in both runs and cancel out.
TEST_F(ClientForwardingTest, ThreadedAndInlineClientsHandTheDeviceWhatTheDirectCallsDo)
{
    // Used without any client, so its calls are complete as soon as RunCalls returns.
    CallRecorder direct;
    const std::vector<std::string> directAnswers = RunCalls(direct);
    // What the direct calls give, worked by hand: the lower right 2 x 2 of the image from (5, 6), rows 16 apart.
    const std::vector<std::string> expectedAnswers = {
        "a program with parameters", "no program", "display taken", "read", "not read",
        "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
        "0 0 0 0 0 0 0 0 11 12 13 14 15 16 17 18 "
        "0 0 0 0 0 0 0 0 27 28 29 30 31 32 33 34 ",
        "valid", "invalid", "invalid", "combiners", "combiners"};
    EXPECT_EQ(expectedAnswers, directAnswers);
    // One line per logged call in the order RunCalls makes them. Creations, destructions and
    // deletions are absent because the recorder adds no entry for them.
    const std::vector<std::string> expectedCalls = {
        "buffered frames 3",
        "user backface on",
        "user backface off",
        "texture stage 2 unit 2 sampler 5 id 17 dim 4 bias -0.5",
        "constant buffer 4 256",
        "program 'make'",
        "program 'refuse'",
        "sub upload 21 mip 1 at 2,3 1x2 format 3 space 1 [9,8,7,6,5,4]",
        "normal 0.25 -1 2",
        "texcoord 3 0.5 0.75 -2",
        "marker 77",
        "eye 1",
        "display 1",
        "reset stats",
        "save stats",
        "restore stats",
        "context 85",
        "resolve rs31 into rs33",
        "discard rs31",
        "resolve depth rs33 rs32",
        "grab rs33 rs32 1,2 30x14",
        "grab rs33 none 0,0 8x8",
        "read back 5,6 2x2 to 2,1",
        "read back 0,0 0x2 to 0,0",
        "config 64x32 0 1",
        "config 128x32 0 1",
        "config 16x16 5 0",
        "combiners 1 lit 1 specular 0",
        "combiners 1 lit 0 specular 1",
        "srgb on",
        "wireframe on",
        "invert projection on",
        "normalization 1 backface on",
        "lighting on specular off colour material 1",
        "params 41 dim 4 filter 2 wrap 1 aniso 3 mips on space 1",
        "transform 2 dim 4 texgen 4 identity on x 0.5",
        "srgb off",
        "wireframe off",
        "invert projection off",
        "normalization 2 backface off",
        "lighting off specular on colour material 2",
        "params 42 dim 3 filter 1 wrap 0 aniso 9 mips off space 0",
        "transform 7 dim 2 texgen 2 identity off x -0.25",
    };
    EXPECT_EQ(expectedCalls, direct.calls);

    // The flag is cast to unsigned so that both list entries have one type. Zero asks for the
    // worker's code to be run inline.
    for (unsigned flags : {unsigned(kGfxClientThreaded), 0u})
    {
        SCOPED_TRACE(flags ? "threaded" : "without a thread");
        LogCapture quiet;
        GfxDevice* device = CreateClientGfxDevice(kGfxRendererMetal, flags, 0, nullptr);
        ASSERT_NE(nullptr, device);
        // Creating the client has just made the real device, so s_Last now points at it and not at
        // one from the round before.
        CallRecorder* real = CallRecorder::s_Last;
        // Whatever the client asked of the device while starting is dropped, since the direct run
        // has no such calls.
        real->calls.clear();
        EXPECT_EQ(directAnswers, RunCalls(*device));
        // A call that returns nothing may still be waiting for the worker. The log is complete
        // only after this, so it must come before the comparison.
        device->FinishRendering();
        EXPECT_EQ(direct.calls, real->calls);
        // Comes last because the real device, and the log in it, goes with the client.
        delete device;
    }
}
} // namespace
