// The graphics settings: the stored shader list and the render manager's lifetime.
#include <gtest/gtest.h>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraFixture.h"

namespace
{
// Exercises the settings object along three paths: its type tree, the context slot that publishes
// it, and a byte round trip from one instance into another. MakeSettings builds an instance with a
// chosen number of newly created shaders, so both the length and the entries of a list can be
// checked after reading. The context slot is reached through free functions, so the test that
// fills it also empties it.
class GraphicsSettingsTest : public CameraFixture
{
protected:
    GraphicsSettings* MakeSettings(int shaders)
    {
        GraphicsSettings* settings = Create<GraphicsSettings>();
        for (int i = 0; i < shaders; ++i)
            settings->GetAlwaysIncludedShaders().push_back(PPtr<Shader>(Create<Shader>()));
        return settings;
    }
};

TEST_F(GraphicsSettingsTest, TheRenderManagerExistsBeforeAnySettingsAreLoaded)
{
    std::vector<Object*> settings;
    Object::FindObjectsOfType(kGraphicsSettingsClassID, &settings, false);
    EXPECT_TRUE(settings.empty());
    EXPECT_NE(nullptr, GetRenderManagerPtr());
}

// The stored layout is version 2 of the settings with the shader list its one field; the settings the level
// loaded are the ones the context holds.
TEST_F(GraphicsSettingsTest, StoredLayoutIsVersionTwoAndTheContextHoldsTheSettings)
{
    GraphicsSettings* settings = MakeSettings(1);
    TypeTree layout;
    GenerateTypeTree(*settings, &layout);
    EXPECT_EQ(2, layout.m_Version);
    ASSERT_EQ(1u, layout.m_Children.size());
    EXPECT_EQ("m_AlwaysIncludedShaders", layout.m_Children.front().m_FieldName);
    // Nothing has filled the slot yet: creating settings does not publish them,
    // SetManagerPtrInContext does.
    EXPECT_EQ(nullptr, GetGraphicsSettingsPtr());
    SetManagerPtrInContext(kGraphicsSettings, settings);
    EXPECT_EQ(settings, GetGraphicsSettingsPtr());
    // Empties the slot again so the context does not keep a pointer to this test's object.
    SetManagerPtrInContext(kGraphicsSettings, nullptr);
}

TEST_F(GraphicsSettingsTest, ReadingTakesExactlyTheStoredList)
{
    struct Case
    {
        int stored;
        int held;
    };
    // Going from 2 held to 0 and from 5 to 3 shows that old entries are dropped; 0 to 2 shows that
    // the list grows.
    for (const Case& c : {Case{0, 2}, Case{3, 5}, Case{2, 0}})
    {
        GraphicsSettings* source = MakeSettings(c.stored);
        std::vector<uint8_t> data;
        WriteObjectToVector(*source, &data);
        GraphicsSettings* target = MakeSettings(c.held);
        ReadObjectFromVector(target, data);
        ASSERT_EQ(size_t(c.stored), target->GetAlwaysIncludedShaders().size());
        for (int i = 0; i < c.stored; ++i)
            EXPECT_EQ(source->GetAlwaysIncludedShaders()[i], target->GetAlwaysIncludedShaders()[i]);
    }
}

TEST_F(GraphicsSettingsTest, ADamagedListIsRefusedWithoutACrash)
{
    GraphicsSettings* source = MakeSettings(2);
    std::vector<uint8_t> data;
    WriteObjectToVector(*source, &data);
    // A count far beyond the bytes that follow.
    data[0] = 0xFF;
    data[1] = 0xFF;
    data[2] = 0xFF;
    // With the bytes before it this makes 0x7FFFFFFF as a little-endian 32-bit count: 2147483647
    // entries claimed, two present.
    data[3] = 0x7F;
    GraphicsSettings* target = MakeSettings(1);
    ReadObjectFromVector(target, data);
    // An empty list and a partly read one both pass; the bound is the two entries written.
    EXPECT_LE(target->GetAlwaysIncludedShaders().size(), 2u);
}
} // namespace
