// Device creation from the shell's API choice, the shared capability post-initialisation and the
// whole-word extension lookup.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
int s_SelectedAPI = 0;
GfxDeviceRenderer s_Created = kGfxRendererNull;

template <GfxDeviceRenderer R>
GfxDevice* FakeCreator()
{
    s_Created = R;
    return new NullGfxDevice();
}

class GfxDeviceSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = gGraphicsCaps;
        m_PreviousDevice = GetUncheckedGfxDevice();
        SetGfxDeviceCreator(kGfxRendererOpenGLES20Mobile, &FakeCreator<kGfxRendererOpenGLES20Mobile>);
        SetGfxDeviceCreator(kGfxRendererOpenGLES30, &FakeCreator<kGfxRendererOpenGLES30>);
        SetGfxDeviceCreator(kGfxRendererMetal, &FakeCreator<kGfxRendererMetal>);
        SetSelectedGraphicsAPISource([] { return s_SelectedAPI; });
    }
    void TearDown() override
    {
        delete GetUncheckedGfxDevice();
        SetGfxDevice(m_PreviousDevice);
        ResetGfxDeviceCreators();
        SetSelectedGraphicsAPISource(nullptr);
        gGraphicsCaps = m_SavedCaps;
    }

    GraphicsCaps m_SavedCaps;
    GfxDevice* m_PreviousDevice = nullptr;
};

TEST_F(GfxDeviceSetupTest, TheSelectedAPIReachesItsCreator)
{
    const struct
    {
        int api;
        GfxDeviceRenderer creator;
    } cases[] = {{2, kGfxRendererOpenGLES20Mobile}, {3, kGfxRendererOpenGLES30}, {4, kGfxRendererMetal}};
    for (const auto& c : cases)
    {
        s_SelectedAPI = c.api;
        s_Created = kGfxRendererNull;
        delete GetUncheckedGfxDevice();
        EXPECT_TRUE(InitializeGfxDevice());
        EXPECT_EQ(c.creator, s_Created);
        EXPECT_NE(nullptr, GetUncheckedGfxDevice());
        // Never a threaded client, whatever the processor count.
        EXPECT_EQ(kGfxThreadingModeDirect, GetGfxThreadingMode());
        EXPECT_EQ(0, g_ForcedGfxThreadingMode);
        EXPECT_NE(0u, GetLastGfxDeviceCreationFlags() & 4u);
    }
}

TEST_F(GfxDeviceSetupTest, AnyOtherAPIGivesTheNullRendererAndNoDevice)
{
    for (int api : {0, 1, 5, -1})
    {
        s_SelectedAPI = api;
        delete GetUncheckedGfxDevice();
        SetGfxDevice(nullptr);
        EXPECT_EQ(kGfxRendererNull, GetRendererForSelectedAPI(api));
        EXPECT_FALSE(InitializeGfxDevice());
        EXPECT_EQ(nullptr, GetUncheckedGfxDevice());
    }
    EXPECT_EQ(nullptr, CreateRealGfxDevice(kGfxRendererNull, false));
}

TEST_F(GfxDeviceSetupTest, PrePassNeedsTheGPUFlagsAnd450MBOrUnknownMemory)
{
    GraphicsCaps caps;
    caps.shaderCaps = 30;
    caps.hasRenderToTexture = true;
    caps.supportsRenderTextureFormat[1] = true;
    caps.hasRenderTargetStencil = true;
    caps.hasTwoSidedStencil = true;
    const struct
    {
        int memory;
        bool prePass;
    } cases[] = {{449, false}, {450, true}, {0, true}, {4096, true}};
    for (const auto& c : cases)
    {
        caps.SharedCapsPostInitialize(c.memory);
        EXPECT_EQ(c.prePass, caps.hasPrePassRenderLoop) << c.memory;
    }
    caps.hasTwoSidedStencil = false;
    caps.SharedCapsPostInitialize(1024);
    EXPECT_FALSE(caps.hasPrePassRenderLoop);
}

TEST(GraphicsCaps, DefaultsOfTheRecord)
{
    GraphicsCaps caps;
    EXPECT_EQ(20, caps.shaderCaps);
    EXPECT_EQ(16.0f, caps.videoMemoryMB);
    EXPECT_EQ(128, caps.maxRenderTextureSize);
    EXPECT_TRUE(caps.supportsTextureFormat[14]);
    EXPECT_FALSE(caps.supportsTextureFormat[15]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[7]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[9]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[1]);
    EXPECT_TRUE(caps.clearIgnoresViewport);
    EXPECT_TRUE(caps.CheckGPUSupported().empty());
}

TEST(GLExtensions, OnlyWholeWordsMatch)
{
    const char* list = "GL_OES_depth24 GL_OES_depth24_stencil GL_EXT_a GL_OES_depth GL_KHR_debug";
    const struct
    {
        const char* name;
        bool found;
    } cases[] = {
        {"GL_OES_depth24", true},
        {"GL_KHR_debug", true},         // the last word, no trailing space
        {"GL_OES_dep", false},          // a prefix that recurs three times
        {"GL_OES_depth", true},         // found at its third occurrence
        {"GL_KHR_debu", false},         // cut short at the end
        {"OES_depth24", false},         // not at a word start
        {"", false},
        {"GL_EXT_a GL_OES_depth", false}, // names with a space never match
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, FindGLExtension(list, c.name)) << c.name;
    EXPECT_FALSE(FindGLExtension(nullptr, "GL_KHR_debug"));
}

const char* s_ExtensionList = nullptr;
int s_ExtensionQueries = 0;

TEST(GLExtensions, ANullListAnswersFalseAndIsAskedAgain)
{
    s_ExtensionList = nullptr;
    s_ExtensionQueries = 0;
    SetGLExtensionStringSource([]() -> const char* {
        ++s_ExtensionQueries;
        return s_ExtensionList;
    });
    EXPECT_FALSE(QueryExtension("GL_EXT_a"));
    EXPECT_FALSE(QueryExtension("GL_EXT_a"));
    EXPECT_EQ(2, s_ExtensionQueries);
    s_ExtensionList = "GL_EXT_a GL_EXT_b";
    EXPECT_TRUE(QueryExtension("GL_EXT_b"));
    EXPECT_TRUE(QueryExtension("GL_EXT_a"));
    EXPECT_EQ(3, s_ExtensionQueries); // kept once fetched
    SetGLExtensionStringSource(nullptr);
    EXPECT_FALSE(QueryExtension("GL_EXT_a"));
}
} // namespace
