// The fixed-function key the OpenGL ES devices build from their state, and the linked fixed-function
// program against a scripted driver: its attribute locations, sampler units, a failed link, and the
// device record let go when the current program is deleted.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/FixedFunctionGLES.h"
#include "Tests/Runtime/GfxDevice/FfpKeyTable.h"
#include "Tests/Support/LogCapture.h"

namespace ffpkeytest
{
// Covers the path from device state to fixed-function key, and from key to linked program. The key
// tests fill a DeviceStateGLES, pass it through Key and compare the packed fields; the caps are
// saved because the alpha test also depends on them. The program tests link against small
// functions that record their calls in g_Ffp, with g_DeviceStateGLES pointing at the fixture's own
// record. That record's activeProgram is what the program object and the tests share: linking sets
// it, and destroying the current program clears it.
class FixedFunctionKeyGLES : public ::testing::Test
{
protected:
    void SetUp() override { m_SavedCaps = gGraphicsCaps; }
    void TearDown() override { gGraphicsCaps = m_SavedCaps; }

    // Passes a fog set-up in which only the mode is chosen, and hands back the key by value, so
    // each call starts from a new key.
    static FfpState Key(const DeviceStateGLES& state, int fogMode = 0)
    {
        GfxFogParams fog;
        fog.mode = fogMode;
        FfpState key;
        gles::ComputeFFPState(state, fog, key);
        return key;
    }

    GraphicsCaps m_SavedCaps;
};

TEST_F(FixedFunctionKeyGLES, LightsAndColorMaterialSetTheLightingFlags)
{
    struct Case
    {
        const char* what;
        bool lighting, specular, colors;
        int colorMaterial, lightCount;
        std::vector<int> types;
        uint16_t flags;
        int keyLights;
        uint32_t lightTypes;
        bool error;
    };
    const uint16_t kNoColor = kFfpNoVertexColor;
    // Light types are packed four bits each, with light 0 lowest and unused places filled with F:
    // types 1 and 2 give 0xFFFFFF21. Without lighting the lights, specular and colour material are
    // ignored. The all-directional flag holds for no lights too, and one light of another type
    // removes it. Twelve lights are cut to eight, and the eighth being type 2 puts the 2 on top of
    // 0x21111111. A count of -1 is treated as none.
    const Case cases[] = {
        {"unlit", false, true, false, 2, 3, {1, 1, 1}, kNoColor, 0, 0xFFFFFFFFu, false},
        {"unlit with colours", false, false, true, 0, 0, {}, 0, 0, 0xFFFFFFFFu, false},
        {"no lights", true, false, true, 0, 0, {}, kFfpLighting | kFfpAllDirectional, 0, 0xFFFFFFFFu, false},
        {"two directional", true, false, false, 0, 2, {1, 1}, kFfpLighting | kFfpAllDirectional | kNoColor, 2,
         0xFFFFFF11u, false},
        {"directional and point", true, false, false, 0, 2, {1, 2}, kFfpLighting | kNoColor, 2, 0xFFFFFF21u, false},
        {"spot first", true, false, false, 0, 2, {0, 1}, kFfpLighting | kNoColor, 2, 0xFFFFFF10u, false},
        {"specular, emission", true, true, true, 1, 0, {}, kFfpLighting | kFfpAllDirectional | kFfpSpecular |
                                                                kFfpColorMaterialEmission, 0, 0xFFFFFFFFu, false},
        {"ambient and diffuse", true, false, true, 2, 0, {}, kFfpLighting | kFfpAllDirectional |
                                                                 kFfpColorMaterialAmbientDiffuse, 0, 0xFFFFFFFFu, false},
        {"unknown material", true, false, true, 3, 0, {}, kFfpLighting | kFfpAllDirectional, 0, 0xFFFFFFFFu, true},
        {"too many lights", true, false, true, 12, 12, {1, 1, 1, 1, 1, 1, 1, 2}, kFfpLighting, 8, 0x21111111u, true},
        {"negative count", true, false, true, 0, -1, {}, kFfpLighting | kFfpAllDirectional, 0, 0xFFFFFFFFu, false},
    };
    for (const Case& c : cases)
    {
        // Value-initialised, so whatever a row doesn't set is zero and can't carry over from the
        // row before.
        DeviceStateGLES state{};
        state.lighting = c.lighting;
        state.separateSpecular = c.specular;
        state.vertexDataHasColors = c.colors;
        state.colorMaterial = uint8_t(c.colorMaterial);
        state.lightCount = c.lightCount;
        for (size_t i = 0; i < c.types.size(); ++i)
            state.lightTypes[i] = c.types[i];
        // Has to exist before the key is built, since the message is logged during that call.
        LogCapture log;
        const FfpState key = Key(state);
        EXPECT_EQ(c.flags, key.flags) << c.what;
        EXPECT_EQ(c.keyLights, int(key.lightCount)) << c.what;
        EXPECT_EQ(c.lightTypes, key.lightTypes) << c.what;
        // Material 3, and 12 in the row with too many lights, are unknown and log once. Material 2
        // in the unlit row logs nothing.
        EXPECT_EQ(c.error ? 1u : 0u, log.CountContaining("Unsupported color material mode")) << c.what;
    }
}

TEST_F(FixedFunctionKeyGLES, UnitsFogAlphaTestAndPointsEnterTheKey)
{
    DeviceStateGLES state{};
    state.vertexDataHasColors = true;
    // The smaller of the two counts decides: three textures are set but the pass uses two units,
    // so unit 2 below must leave no trace.
    state.textureCount = 3;
    state.ffUnitCount = 2;
    // A zeroed unit would say that its matrix is not the identity and count as transformed, so all
    // of them are made identity first and unit 1 is changed on purpose.
    for (TextureUnitStateGLES& unit : state.textures)
        unit.identityMatrix = true;
    state.textures[0].colorCombiner = 11;
    state.textures[0].alphaCombiner = 12;
    state.textures[0].texGen = kTexGenObject;
    state.textures[0].isProjected = true;
    state.textures[1].dimension = kTexDimCUBE;
    state.textures[1].identityMatrix = false;
    state.textures[1].colorCombiner = 21;
    state.textures[2].dimension = kTexDimCUBE; // past the pass's units
    state.textures[2].texGen = kTexGenObject;
    FfpState key = Key(state, 2);
    EXPECT_EQ(2, int(key.texUnitCount));
    // One bit per unit: unit 1 gives 2. Unit 2 is a cube as well and would make it 6 if units past
    // the count were read.
    EXPECT_EQ(2, int(key.cubeUnits));
    EXPECT_EQ(11u, key.colorCombiners[0]);
    EXPECT_EQ(12u, key.alphaCombiners[0]);
    EXPECT_EQ(21u, key.colorCombiners[1]);
    EXPECT_EQ(int(kTexGenObject), key.texGenModes[0]);
    EXPECT_EQ(0, key.texGenModes[2]);
    EXPECT_EQ(1u | 2u | 4u, key.texCoordFlags); // unit 0 generated and projected, unit 1 transformed
    EXPECT_EQ(2, int(key.fogMode));
    // A negative fog mode becomes 0 in the key instead of wrapping to a large value.
    EXPECT_EQ(0, int(Key(state, -1).fogMode));
    // Both counts are raised, because either one alone would hold the result below the limit of
    // eight.
    state.ffUnitCount = 12;
    state.textureCount = 12;
    EXPECT_EQ(8, int(Key(state).texUnitCount));
    state.textureCount = -2;
    EXPECT_EQ(0, int(Key(state).texUnitCount));

    // The alpha test: off for "always", "never" past the compare functions and the GPU's own test.
    const struct
    {
        int alpha;
        bool qcom;
        int key;
    } alphas[] = {{0, false, 0}, {1, false, 1}, {5, false, 5}, {7, false, 7}, {8, false, 0}, {255, false, 0}, {5, true, 0}};
    for (const auto& a : alphas)
    {
        // The caps are read while the key is built, so the flag is set before each call. The
        // fixture restores it afterwards.
        gGraphicsCaps.gles.hasAlphaTestQCOM = a.qcom;
        state.alphaTest = uint8_t(a.alpha);
        EXPECT_EQ(a.key, int(Key(state).alphaTest)) << a.alpha << (a.qcom ? " with the GPU's test" : "");
    }
    for (GfxPrimitiveType topology : {kPrimitivePoints, kPrimitiveTriangles, kPrimitiveLines})
    {
        state.drawCallTopology = topology;
        EXPECT_EQ(topology == kPrimitivePoints, (Key(state).flags & kFfpPoints) != 0) << int(topology);
    }
}

TEST(FixedFunctionSourcesGLES, UnitsBeyondTheCountAddNoCoordinates)
{
    FfpState key = ffptest::WithUnits(1, ffptest::kModulateTexturePrimary, ffptest::kModulateTexturePrimary);
    key.texGenModes[0] = kTexGenObject;
    // The key counts one unit, so this mode sits in a slot that isn't in use. If it were read, the
    // fragment source would mention a second coordinate and a second sampler.
    key.texGenModes[1] = kTexGenObject;
    for (int version : {200, 300})
    {
        const std::string fragment = ffp::gles::BuildFShaderSource(key, version);
        // Generated object coordinates are divided by w in the fragment stage, and the result
        // takes the ordinary name v_texCoord0.
        EXPECT_NE(std::string::npos, fragment.find("highp vec2 v_texCoord0 = v_texGenObjCoord0.xy / v_texGenObjCoord0.w;"))
            << fragment;
        EXPECT_EQ(std::string::npos, fragment.find("v_texGenObjCoord1")) << fragment;
        EXPECT_EQ(std::string::npos, fragment.find("u_sampler1")) << fragment;
    }
}

// ---- The linked program ---------------------------------------------------------------------------------

struct FfpDriver
{
    // Chosen by the test; the lists below are filled by the scripted functions in call order.
    bool links = true;
    std::vector<std::pair<GLuint, std::string>> attributes;
    std::vector<std::pair<GLint, GLint>> samplerUnits;
    std::vector<GLuint> deleted, used;
};
// A global, because GL entry points are plain functions with no argument through which a test
// could pass its own data.
FfpDriver g_Ffp;

// Every program gets the same name, as a driver may hand out a deleted name again. A record still
// saying 42 would then wrongly match the next program.
GLuint GL_APIENTRY CreateProgram() { return 42; }
void GL_APIENTRY BindAttribLocation(GLuint, GLuint location, const GLchar* name) { g_Ffp.attributes.emplace_back(location, name); }
void GL_APIENTRY AttachShader(GLuint, GLuint) {}
void GL_APIENTRY LinkProgram(GLuint) {}
// Anything but the link status reads as 0, the length of the info log included. The failed link
// still has to report its log, so that can't hinge on the length asked for here.
void GL_APIENTRY GetProgramiv(GLuint, GLenum name, GLint* out)
{
    *out = name == GL_LINK_STATUS ? (g_Ffp.links ? GL_TRUE : GL_FALSE) : 0;
}
void GL_APIENTRY GetProgramInfoLog(GLuint, GLsizei size, GLsizei* length, GLchar* out)
{
    // snprintf cuts the text to the buffer and ends it with a zero, and the length given back
    // leaves that zero out, as GL does.
    std::snprintf(out, size_t(size), "%s", "link log");
    if (length != nullptr)
        *length = GLsizei(std::strlen(out));
}
void GL_APIENTRY DeleteProgram(GLuint program) { g_Ffp.deleted.push_back(program); }
void GL_APIENTRY UseProgram(GLuint program) { g_Ffp.used.push_back(program); }
// Two samplers are active and the rest give -1, GL's answer for a uniform the program doesn't use.
// The locations 3 and 5 differ from the units 0 and 2, so swapped arguments show.
GLint GL_APIENTRY GetUniformLocation(GLuint, const GLchar* name)
{
    return std::strcmp(name, "u_sampler0") == 0 ? 3 : std::strcmp(name, "u_sampler2") == 0 ? 5 : -1;
}
void GL_APIENTRY Uniform1i(GLint location, GLint unit) { g_Ffp.samplerUnits.emplace_back(location, unit); }

class FfpProgramScriptedDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Ffp = FfpDriver();
        m_SavedCaps = gGraphicsCaps;
        m_SavedGL = gles::gGL;
        m_SavedState = g_DeviceStateGLES;
        m_GL.glCreateProgram = &CreateProgram;
        m_GL.glBindAttribLocation = &BindAttribLocation;
        m_GL.glAttachShader = &AttachShader;
        m_GL.glLinkProgram = &LinkProgram;
        m_GL.glGetProgramiv = &GetProgramiv;
        m_GL.glGetProgramInfoLog = &GetProgramInfoLog;
        m_GL.glDeleteProgram = &DeleteProgram;
        m_GL.glUseProgram = &UseProgram;
        m_GL.glGetUniformLocation = &GetUniformLocation;
        m_GL.glUniform1i = &Uniform1i;
        gles::gGL = &m_GL;
        gGraphicsCaps.gles.isES3 = false;
        gGraphicsCaps.gles.maxAttributes = 16;
        g_DeviceStateGLES = &m_State;
    }
    void TearDown() override
    {
        // The test's programs are locals and already gone by now, so their destructors ran against
        // the scripted table and this record.
        g_DeviceStateGLES = m_SavedState;
        gles::gGL = m_SavedGL;
        gGraphicsCaps = m_SavedCaps;
    }

    gles::GLFunctions m_GL;
    gles::GLFunctions* m_SavedGL = nullptr;
    GraphicsCaps m_SavedCaps;
    DeviceStateGLES m_State;
    DeviceStateGLES* m_SavedState = nullptr;
};

TEST_F(FfpProgramScriptedDriver, AttributesWithinTheLimitAndSamplersOnTheirUnits)
{
    // Four attributes allow locations 0 to 3, so the binding has to stop after the first texture
    // coordinate.
    gGraphicsCaps.gles.maxAttributes = 4;
    {
        // The inner block ends the program's life early, so that what its destructor does can be
        // checked right after.
        FfpGpuProgramGLES program(7, 8);
        EXPECT_EQ(42u, program.GetProgram());
        EXPECT_EQ(7u, program.GetVertexShader());
        EXPECT_EQ(8u, program.GetFragmentShader());
        EXPECT_EQ((std::vector<std::pair<GLuint, std::string>>{
                      {0, "_glesVertex"}, {1, "_glesColor"}, {2, "_glesNormal"}, {3, "_glesMultiTexCoord0"}}),
                  g_Ffp.attributes);
        EXPECT_EQ((std::vector<std::pair<GLint, GLint>>{{3, 0}, {5, 2}}), g_Ffp.samplerUnits);
        EXPECT_EQ(42u, m_State.activeProgram);
        // Deleting the current program lets the record go, so a new program of the same name is bound.
    }
    EXPECT_EQ(0u, m_State.activeProgram);
    EXPECT_EQ(std::vector<GLuint>{42}, g_Ffp.deleted);
    // A program that is not current leaves the record alone.
    {
        FfpGpuProgramGLES program(7, 8);
        // Set after construction, which has just made 42 current. The destructor then finds
        // another program's name in the record.
        m_State.activeProgram = 9;
    }
    EXPECT_EQ(9u, m_State.activeProgram);
    // Three fixed attributes and eight texture coordinates make 11, so the last location is 10.
    gGraphicsCaps.gles.maxAttributes = 11;
    g_Ffp.attributes.clear();
    FfpGpuProgramGLES all(7, 8);
    // Asserted rather than expected, because back() below needs a list that isn't empty.
    ASSERT_EQ(11u, g_Ffp.attributes.size());
    EXPECT_EQ(std::make_pair(GLuint(10), std::string("_glesMultiTexCoord7")), g_Ffp.attributes.back());
}

TEST_F(FfpProgramScriptedDriver, AFailedLinkLeavesNoProgram)
{
    g_Ffp.links = false;
    LogCapture log;
    FfpGpuProgramGLES program(7, 8);
    EXPECT_EQ(0u, program.GetProgram());
    // The object is still alive here, so the program was deleted by the constructor as soon as the
    // link failed, not at the end.
    EXPECT_EQ(std::vector<GLuint>{42}, g_Ffp.deleted);
    EXPECT_TRUE(log.Contains("link log")) << log.All();
    EXPECT_TRUE(g_Ffp.samplerUnits.empty());
    // Applying it unbinds whatever was current and sends nothing.
    m_State.activeProgram = 9;
    BuiltinShaderParamValues builtins;
    program.ApplyGpuProgramGLES(builtins, nullptr);
    EXPECT_EQ(0u, m_State.activeProgram);
}
TEST(DeviceStateRecordGLES, InvalidatedUnitsMatchNoStateAndTexGenSetsWhatItReads)
{
    TextureUnitStateGLES unit{};
    // Each field starts at a value other than the one expected, so the checks below can't pass by
    // accident.
    unit.isProjected = unit.posForTexGen = unit.nmlForTexGen = true;
    unit.identityMatrix = false;
    unit.textureMatrix[1] = 5;
    gles::Invalidate(unit);
    EXPECT_FALSE(unit.isProjected);
    EXPECT_FALSE(unit.posForTexGen);
    EXPECT_FALSE(unit.nmlForTexGen);
    EXPECT_TRUE(unit.identityMatrix);
    EXPECT_EQ(0.0f, unit.textureMatrix[1]);
    EXPECT_EQ(1.0f, unit.textureMatrix[15]);
    // -1, all bits set, a negative colour and a huge bias lie outside what a real unit holds, so a
    // comparison with the next state asked for finds a difference. The matrix and its identity
    // flag are reset together and stay in step.
    EXPECT_EQ(-1, unit.texGen);
    EXPECT_EQ(0, unit.dimension);
    EXPECT_EQ(~GLuint(0), unit.texture);
    EXPECT_EQ(~uint32_t(0), unit.colorCombiner);
    EXPECT_EQ(~uint32_t(0), unit.alphaCombiner);
    EXPECT_EQ(-1.0f, unit.color[3]);
    EXPECT_EQ(1000000.0f, unit.bias);
    const struct
    {
        TexGenMode mode;
        bool position, normal;
    } modes[] = {{kTexGenDisabled, false, false},   {kTexGenSphereMap, false, true}, {kTexGenObject, true, false},
                 {kTexGenEyeLinear, true, false},   {kTexGenCubeReflect, false, true}, {kTexGenCubeNormal, false, true}};
    // The same unit goes through all the modes, so each call also has to clear what the last one
    // set: going from the sphere map to object coordinates turns the normal off and the position
    // on.
    for (const auto& m : modes)
    {
        gles::SetTexGen(unit, m.mode);
        EXPECT_EQ(int(m.mode), unit.texGen);
        EXPECT_EQ(m.position, unit.posForTexGen) << int(m.mode);
        EXPECT_EQ(m.normal, unit.nmlForTexGen) << int(m.mode);
    }
    DeviceStateGLES state{};
    gles::SetDrawCallTopology(state, kPrimitiveLines);
    EXPECT_EQ(kPrimitiveLines, state.drawCallTopology);
}
} // namespace ffpkeytest
