// LayerMask from script: layer names both ways, the out-of-bounds error, and GetMask counting layer 0
// while skipping names no layer has.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptApi/LayerMask.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using api::LayerMask;

class LayerMaskTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        RegisterAllInternalCalls();
        RegisterDefaultTagsAndLayerMasks();
        RegisterLayer(9, "Arms");
    }
    void TearDown() override
    {
        RegisterDefaultTagsAndLayerMasks();
        ScriptApiFixture::TearDown();
    }

    zx::Ref<zx::Array<zx::Ref<zx::String>>> Names(std::initializer_list<const char*> names)
    {
        auto array = zx::Array<zx::Ref<zx::String>>::New(int32_t(names.size()));
        int32_t i = 0;
        for (const char* name : names)
            (*array)[i++] = zx::Str(name);
        return array;
    }
};

TEST_F(LayerMaskTest, LayerToNameOutOfBoundsLogsAndGivesEmpty)
{
    for (int32_t layer : {32, -1})
    {
        LogCapture log;
        EXPECT_EQ("", LayerMask::LayerToName(layer)->ToUtf8()) << layer;
        EXPECT_TRUE(log.Contains("Layer index out of bounds")) << layer;
    }
    EXPECT_EQ(LayerToString(0), LayerMask::LayerToName(0)->ToUtf8());
}

TEST_F(LayerMaskTest, NamesAndMasks)
{
    const std::string zero = LayerToString(0);
    ASSERT_FALSE(zero.empty());
    EXPECT_EQ(0, LayerMask::NameToLayer(zx::Str(zero)));
    EXPECT_EQ(-1, LayerMask::NameToLayer(zx::Str("No Such Layer")));
    // Layer 0 counts; an unknown name adds nothing (no bit 31).
    EXPECT_EQ(1 | (1 << 9), LayerMask::GetMask(Names({zero.c_str(), "No Such Layer", "Arms"})));
    EXPECT_EQ(0, LayerMask::GetMask(Names({})));
    EXPECT_EQ(0u, ScriptExceptionOf([] { LayerMask::GetMask(nullptr); }).rfind("System.NullReferenceException", 0));
    EXPECT_EQ(5, LayerMask::op_Implicit(LayerMask::op_Implicit(5)));
}
} // namespace
