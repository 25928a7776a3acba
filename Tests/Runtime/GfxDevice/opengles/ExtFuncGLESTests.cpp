// The OpenGL ES capability set-up both devices share, against a scripted driver: the driver library
// read from the version string, the video memory estimate, the limits and vendor flags, the extension
// report, and which entry points the optional table takes from which extension.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ContextServicesGLES.h"
#include "Runtime/GfxDevice/opengles/ExtFuncGLES.h"
#include "Tests/Support/LogCapture.h"

namespace extfunctest
{
// Runs the capability set-up without a GPU by swapping the process-wide tables it reads. The
// scripted functions answer from the g_ globals, which a test sets first. Resolve hands out a
// distinct made-up address per entry point name and Address looks it up again, so a filled table
// shows which name each slot came from. The fixture saves the caps, both function tables and the
// resolver, and puts them back after each test. A test that changes the extension list before
// refilling a table resets the queried extensions in between. The context services test uses
// callbacks and counters of its own.
TEST(ExtFuncGLESStrings, TheDriverLibraryIsWhatFollowsTheVersion)
{
    // The fixed words and a version have to come first, with text after them: a bare "OpenGL ES
    // 3.0" has nothing left over and gives "n/a". '/' and ':' are the ASCII neighbours of '0' and
    // '9', so a range check that is off by one at either end fails here.
    const struct
    {
        const char* version;
        const char* library;
    } cases[] = {
        {"OpenGL ES 3.2 Mesa 23.2.1", "Mesa 23.2.1"},
        {"OpenGL ES 2.0 Driver", "Driver"},
        {"OpenGL ES 0.0 low", "low"},
        {"OpenGL ES 9.9 high", "high"},
        {"OpenGL ES /.0 below", "n/a"}, // the characters on either side of the digits
        {"OpenGL ES :.0 above", "n/a"},
        {"OpenGL ES 3.0", "n/a"},
        {"OpenGL EX 3.0 Driver", "n/a"},
        {"OpenGX ES 3.0 Driver", "n/a"},
        {"", "n/a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.library, GetDriverLibraryStringGLES(c.version)) << c.version;
    // glGetString returns null on an error, so a null version has to give the same answer as one
    // that can't be read.
    EXPECT_EQ("n/a", GetDriverLibraryStringGLES(nullptr));
}

// The memory is rounded up to a power of two and divided by four in whole numbers: 3 becomes 4 and
// gives 1, 1025 becomes 2048 and gives 512, while 2 stays 2 and gives 0 rather than 0.5. Zero and
// negative sizes give 0.
TEST(ExtFuncGLESStrings, VideoMemoryIsAQuarterOfThePowerOfTwoAboveTheMemory)
{
    // INT_MAX rounds up to 2147483648, one more than a signed 32-bit int holds, so the rounding
    // can't be done in that type. A quarter of it is the 536870912 expected in the last row.
    const struct
    {
        int memory;
        float estimate;
    } cases[] = {{-5, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {1024, 256}, {1025, 512}, {3000, 1024},
                 {INT_MAX, 536870912.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(c.estimate, EstimateVideoMemoryMB(c.memory)) << c.memory;
}

// ---- The scripted driver -------------------------------------------------------------------------------

std::string g_Renderer, g_Version;
// Null and empty differ: null is a driver that fails to give a list, the empty string one that
// lists nothing.
const char* g_Extensions = nullptr;
std::set<std::string> g_Missing; // entry points the resolver does not know
// Filled by Resolve as names are asked for, so it also tells which entry points were looked up and
// found.
std::map<std::string, uintptr_t> g_Addresses;

const GLubyte* GL_APIENTRY GetString(GLenum name)
{
    // The pointers lead into the global strings, so a result holds only until a test assigns that
    // string again.
    const char* value = name == GL_RENDERER ? g_Renderer.c_str()
                        : name == GL_VENDOR ? "The Vendor"
                        : name == GL_VERSION ? g_Version.c_str()
                        : name == GL_EXTENSIONS ? g_Extensions
                                                : nullptr;
    return reinterpret_cast<const GLubyte*>(value);
}
// A limit asked for under an unlisted name comes back as -7, which no expectation accepts. 0x1234
// is answered differently from GL_MAX_SAMPLES, 2 against 8, so a test can tell which of the two
// was asked.
void GL_APIENTRY GetIntegerv(GLenum name, GLint* out)
{
    *out = name == GL_MAX_VERTEX_ATTRIBS ? 16
           : name == GL_MAX_VARYING_VECTORS ? 12
           : name == GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS ? 4
           : name == GL_MAX_SAMPLES ? 8
           : name == 0x1234 ? 2
                           : -7;
}
void* Resolve(const char* name)
{
    if (g_Missing.count(name) != 0)
        return nullptr;
    // emplace leaves an existing entry alone, so a name asked for twice keeps its address. New
    // names get 0x1000, 0x1010, 0x1020 and so on, all different and none of them null.
    auto it = g_Addresses.emplace(name, 0x1000 + 0x10 * g_Addresses.size()).first;
    return reinterpret_cast<void*>(it->second);
}
// at() throws for a name that was never resolved, so a wrong expectation fails the test instead of
// comparing equal to an empty slot.
void* Address(const char* name) { return reinterpret_cast<void*>(g_Addresses.at(name)); }
const char* Extensions() { return g_Extensions; }

class ExtFuncGLESScriptedDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Renderer = "Renderer";
        g_Version = "OpenGL ES 3.0 Scripted 1";
        g_Extensions = "";
        g_Missing.clear();
        // Starts the addresses at 0x1000 again, and makes Address fail for names that only an
        // earlier test resolved.
        g_Addresses.clear();
        // The caps are saved as a whole copy, so a test may change whichever fields it likes.
        m_SavedCaps = gGraphicsCaps;
        m_SavedGL = gles::gGL;
        m_SavedExt = gExtFuncGLES;
        m_SavedResolver = gles::GetGLExtProcAddressResolver();
        m_GL.glGetString = &GetString;
        m_GL.glGetIntegerv = &GetIntegerv;
        gles::gGL = &m_GL;
        gles::SetGLExtProcAddressResolver(&Resolve);
        SetGLExtensionStringSource(&Extensions);
    }
    void TearDown() override
    {
        // The extension source isn't saved like the others: it simply goes back to null.
        SetGLExtensionStringSource(nullptr);
        gles::SetGLExtProcAddressResolver(m_SavedResolver);
        gExtFuncGLES = m_SavedExt;
        gles::gGL = m_SavedGL;
        gGraphicsCaps = m_SavedCaps;
    }

    gles::GLFunctions m_GL;
    gles::GLFunctions* m_SavedGL = nullptr;
    ExtFuncGLES* m_SavedExt = nullptr;
    gles::ProcAddressResolver m_SavedResolver = nullptr;
    GraphicsCaps m_SavedCaps;
};

TEST_F(ExtFuncGLESScriptedDriver, EntryPointsComeOnlyFromListedExtensions)
{
    // The last six fields name the entry point each slot should hold, with null for a slot that
    // has to stay empty.
    struct Case
    {
        const char* what;
        const char* extensions;
        std::set<std::string> missing;
        const char *pushMarker, *alpha, *counter, *results, *control, *callback;
    };
    // The two families fall back differently. The timer slots are filled one by one: with
    // glQueryCounterEXT missing, the counter comes from NV while the results stay with EXT. The
    // debug names are a pair: the plain names are used when both suffixed ones are missing, but
    // with only the control missing its slot stays null beside the suffixed callback.
    const Case cases[] = {
        {"none listed", "", {}, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"every first choice", "GL_EXT_debug_marker GL_QCOM_alpha_test GL_EXT_disjoint_timer_query GL_KHR_debug", {},
         "glPushGroupMarkerEXT", "glAlphaFuncQCOM", "glQueryCounterEXT", "glGetQueryObjectui64vEXT",
         "glDebugMessageControlKHR", "glDebugMessageCallbackKHR"},
        {"the NVIDIA timer and the plain debug names", "GL_NV_timer_query GL_KHR_debug",
         {"glDebugMessageControlKHR", "glDebugMessageCallbackKHR"}, nullptr, nullptr, "glQueryCounterNV",
         "glGetQueryObjectui64vNV", "glDebugMessageControl", "glDebugMessageCallback"},
        {"one suffixed debug name keeps the other", "GL_KHR_debug", {"glDebugMessageControlKHR"}, nullptr, nullptr,
         nullptr, nullptr, nullptr, "glDebugMessageCallbackKHR"},
        {"the timer of one extension only", "GL_EXT_disjoint_timer_query GL_NV_timer_query", {"glQueryCounterEXT"},
         nullptr, nullptr, "glQueryCounterNV", "glGetQueryObjectui64vEXT", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        g_Extensions = c.extensions;
        g_Missing = c.missing;
        // Each case brings another list, so what was queried for the previous one is dropped
        // before the table is filled.
        ResetQueriedExtensions();
        // A new table for each case, so that a pointer from an earlier one can't pass for a
        // result.
        ExtFuncGLES table;
        ExtFuncGLES_InitCommonExt(table);
        auto expect = [&](const char* name, void* got, const char* field) {
            EXPECT_EQ(name != nullptr ? Address(name) : nullptr, got) << c.what << ": " << field;
        };
        expect(c.pushMarker, table.glPushGroupMarkerEXT, "push marker");
        // The pop marker has no column of its own, as it is expected exactly when the push marker
        // is.
        expect(c.pushMarker != nullptr ? "glPopGroupMarkerEXT" : nullptr, table.glPopGroupMarkerEXT, "pop marker");
        expect(c.alpha, table.glAlphaFuncQCOM, "alpha test");
        expect(c.counter, table.glQueryCounter, "query counter");
        expect(c.results, table.glGetQueryObjectui64v, "query results");
        expect(c.control, table.glDebugMessageControl, "debug control");
        expect(c.callback, table.glDebugMessageCallback, "debug callback");
    }
}

// The bodies are empty because the test compares the addresses of these two and doesn't call them.
void GetProgramBinaryCore(GLuint, GLsizei, GLsizei*, GLenum*, void*) {}
void ProgramBinaryCore(GLuint, GLenum, const void*, GLsizei) {}

TEST_F(ExtFuncGLESScriptedDriver, ProgramBinariesFromTheCoreElseFromTheExtension)
{
    ExtFuncGLES table;
    // A complete core pair wins with no extension listed at all.
    m_GL.glGetProgramBinary = &GetProgramBinaryCore;
    m_GL.glProgramBinary = &ProgramBinaryCore;
    ExtFuncGLES_InitProgramBinary(table);
    EXPECT_EQ(&GetProgramBinaryCore, table.glGetProgramBinary);
    EXPECT_EQ(&ProgramBinaryCore, table.glProgramBinary);
    // Half the core pair is no pair: the extension's, when it is listed.
    m_GL.glProgramBinary = nullptr;
    g_Extensions = "GL_OES_get_program_binary";
    ResetQueriedExtensions();
    ExtFuncGLES_InitProgramBinary(table);
    EXPECT_EQ(Address("glGetProgramBinaryOES"), reinterpret_cast<void*>(table.glGetProgramBinary));
    EXPECT_EQ(Address("glProgramBinaryOES"), reinterpret_cast<void*>(table.glProgramBinary));
    // The table still holds the extension's pointers from the step before, so this also shows that
    // a set-up finding no pair clears both slots.
    g_Extensions = "";
    ResetQueriedExtensions();
    ExtFuncGLES_InitProgramBinary(table);
    EXPECT_EQ(nullptr, table.glGetProgramBinary);
    EXPECT_EQ(nullptr, table.glProgramBinary);
}

TEST_F(ExtFuncGLESScriptedDriver, CommonCapsReadTheDriverAndReportEachExtensionOnItsLine)
{
    g_Renderer = "Adreno (TM) 640";
    // The double space is deliberate: splitting the list must not turn the gap into an extension
    // or lose the name after it.
    g_Extensions = "GL_EXT_debug_marker  GL_QCOM_alpha_test GL_KHR_debug";
    ExtFuncGLES ext;
    ExtFuncGLES_InitCommonExt(ext);
    // The flags are worked out from this table, so it is filled and installed before the caps are
    // read. It is a local, and the global is set to null again before the test ends.
    gExtFuncGLES = &ext;
    GraphicsCaps caps;
    caps.hasMultiSample = false;
    LogCapture log;
    InitCapsCommonGLES(caps, 1000);
    EXPECT_EQ("Adreno (TM) 640", caps.rendererString);
    EXPECT_EQ("The Vendor", caps.vendorString);
    EXPECT_EQ(g_Version, caps.driverVersionString);
    EXPECT_EQ("Scripted 1", caps.driverLibraryString);
    EXPECT_EQ(g_Version, caps.fixedVersionString);
    // 1000 rounds up to 1024, and a quarter of that is 256.
    EXPECT_EQ(256.0f, caps.videoMemoryMB);
    EXPECT_EQ(16, caps.gles.maxAttributes);
    EXPECT_EQ(12, caps.gles.maxVaryings);
    EXPECT_EQ(4, caps.gles.maxVertexTextureUnits);
    EXPECT_EQ(GLint(GL_MAX_SAMPLES), caps.gles.maxSamplesQueryEnum);
    EXPECT_NE(8, caps.gles.maxSamples); // not asked without multisampling
    EXPECT_TRUE(caps.gles.isAdrenoGpu);
    EXPECT_FALSE(caps.gles.isMaliGpu);
    EXPECT_FALSE(caps.gles.isTegraGpu);
    EXPECT_FALSE(caps.gles.isIntelGpu);
    EXPECT_TRUE(caps.clearOnRenderTargetStart);
    EXPECT_TRUE(caps.gles.hasDebugMarkers);
    EXPECT_TRUE(caps.gles.hasAlphaTestQCOM);
    EXPECT_TRUE(caps.gles.hasDebugKHR);
    EXPECT_EQ(1u, log.CountContaining("Renderer: Adreno (TM) 640"));
    for (const char* name : {"GL_EXT_debug_marker", "GL_QCOM_alpha_test", "GL_KHR_debug"})
    {
        // Counts the entries that hold the name and nothing else, with or without the line end. A
        // single entry listing all the extensions together would count as none.
        size_t alone = 0;
        for (const LogCapture::Entry& e : log.Entries())
            alone += e.text == std::string(name) + "\n" || e.text == name;
        EXPECT_EQ(1u, alone) << name << "\n" << log.All();
    }

    // Multisampling asks the limit through the query the device chose; entry points missing turn the flags off.
    caps.hasMultiSample = true;
    // 2 is the answer to this query and 8 the one to GL_MAX_SAMPLES, so the result below shows
    // which was sent.
    caps.gles.maxSamplesQueryEnum = 0x1234;
    // Push, alpha test and debug control were resolved above and stay in place. Losing one half of
    // the marker or debug pair is enough to turn that flag off.
    ext.glPopGroupMarkerEXT = nullptr;
    ext.glAlphaFuncQCOM = nullptr;
    ext.glDebugMessageCallback = nullptr;
    // The same caps are filled a second time, so the Adreno flag set by the first call has to be
    // written back to false.
    g_Renderer = "Mali-G78";
    InitCapsCommonGLES(caps, 1000);
    EXPECT_EQ(2, caps.gles.maxSamples);
    EXPECT_TRUE(caps.gles.isMaliGpu);
    EXPECT_FALSE(caps.gles.isAdrenoGpu);
    EXPECT_FALSE(caps.gles.hasDebugMarkers);
    EXPECT_FALSE(caps.gles.hasAlphaTestQCOM);
    EXPECT_FALSE(caps.gles.hasDebugKHR);
    // Without a table nothing optional is on; without an extension list, one line says so.
    gExtFuncGLES = nullptr;
    g_Extensions = nullptr;
    // Drops the entries of the two earlier calls, so that the count below covers this call alone.
    log.Clear();
    InitCapsCommonGLES(caps, 1000);
    EXPECT_FALSE(caps.gles.hasDebugMarkers);
    EXPECT_EQ(1u, log.CountContaining("glGetString(GL_EXTENSIONS) - failure"));
}
// The lambdas below capture nothing, so they report through these globals.
int s_Acquired = 0, s_Released = 0, s_Presented = 0, s_CreatedLevel = 0;
TEST(ContextServicesGLES, CallsGoToTheInstalledServicesElseTheDefaultsHold)
{
    // Services installed by an earlier test would hide the defaults checked first.
    ResetContextServicesGLES();
    bool needReset = true;
    EXPECT_TRUE(contextgles::Create(3));
    EXPECT_TRUE(contextgles::IsValid());
    EXPECT_TRUE(contextgles::HandleInvalidState(&needReset));
    EXPECT_FALSE(needReset);
    EXPECT_TRUE(contextgles::HandleInvalidState(nullptr));
    contextgles::Acquire();
    contextgles::Release();
    contextgles::Present();

    s_Acquired = s_Released = s_Presented = s_CreatedLevel = 0;
    ContextServicesGLES services;
    // Each answer is the opposite of the default: create, isValid and handleInvalidState say
    // false, and the reset flag becomes true. Every result therefore tells which side gave it.
    services.create = [](int level) {
        s_CreatedLevel = level;
        return false;
    };
    services.acquire = [] { ++s_Acquired; };
    services.release = [] { ++s_Released; };
    services.isValid = [] { return false; };
    services.handleInvalidState = [](bool* reset) {
        *reset = true;
        return false;
    };
    services.present = [] { ++s_Presented; };
    SetContextServicesGLES(services);
    EXPECT_FALSE(contextgles::Create(2));
    EXPECT_EQ(2, s_CreatedLevel);
    contextgles::Acquire();
    contextgles::Release();
    // Released twice, so that the release count differs from the other two and a call sent to the
    // wrong service shows.
    contextgles::Release();
    contextgles::Present();
    EXPECT_EQ(1, s_Acquired);
    EXPECT_EQ(2, s_Released);
    EXPECT_EQ(1, s_Presented);
    EXPECT_FALSE(contextgles::IsValid());
    needReset = false;
    EXPECT_FALSE(contextgles::HandleInvalidState(&needReset));
    EXPECT_TRUE(needReset);
    // Puts the defaults back for later tests, and the check after it proves that the installed
    // isValid is gone.
    ResetContextServicesGLES();
    EXPECT_TRUE(contextgles::IsValid());
}
} // namespace extfunctest
