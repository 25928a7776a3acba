// PlayerSettings and the cursor registry: defaults, the upgrade conversions in every pass, range
// checks, queries, and the cursor set-up.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Misc/Cursors/Cursors.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
bool s_HasSRGB = false;

class PlayerSettingsTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        // The graphics device module's answer about sRGB, faked in its slot.
        m_SavedHooks = GetModuleHooks();
        GetModuleHooks().engineQueries[kEngineQueryGraphicsSupportsSRGB] = [] { return s_HasSRGB; };
        s_HasSRGB = false;
        m_PreviousDevice = GetUncheckedGfxDevice();
        SetGfxDevice(nullptr);
        Cursors::CleanupCursors();
    }
    void TearDown() override
    {
        GetModuleHooks() = m_SavedHooks;
        SetGfxDevice(m_PreviousDevice);
        Cursors::CleanupCursors();
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, true);
        for (Object* o : all)
            DestroySingleObject(o);
        ObjectModelFixture::TearDown();
    }

    ModuleHooks m_SavedHooks;
    GfxDevice* m_PreviousDevice = nullptr;
};

TEST_F(PlayerSettingsTest, UnstoredManagerHasTheDefaults)
{
    PlayerSettings* settings = Create<PlayerSettings>();
    EXPECT_EQ("com.Company.ProductName", settings->iPhoneBundleIdentifier);
    for (int orientation = 0; orientation < 4; ++orientation)
        EXPECT_TRUE(settings->GetAutoRotationAllowed(orientation)) << orientation;
    EXPECT_EQ(4, settings->defaultScreenOrientation);
    EXPECT_EQ(-1, settings->targetIOSGraphics);
    EXPECT_EQ(1, settings->GetRenderingPathRuntime());
    EXPECT_TRUE(settings->m_SupportedAspectRatios.m_Others && settings->m_SupportedAspectRatios.m_16_9);
}

// The bytes a manager nobody changed writes: every default, even those of options this player only stores,
// in the stored order with its alignments, as the data builder writes them for a project that sets nothing.
TEST_F(PlayerSettingsTest, FreshManagerWritesEveryDefaultInItsStoredOrder)
{
    std::vector<uint8_t> expected;
    const auto align = [&] { expected.resize((expected.size() + 3) & ~size_t(3), 0); };
    const auto bools = [&](std::initializer_list<bool> values) {
        for (bool v : values)
            expected.push_back(v ? 1 : 0);
    };
    const auto ints = [&](std::initializer_list<int32_t> values) {
        for (int32_t v : values)
            for (int b = 0; b < 4; ++b)
                expected.push_back(uint8_t(uint32_t(v) >> (8 * b)));
    };
    const auto text = [&](const std::string& s) {
        ints({int32_t(s.size())});
        expected.insert(expected.end(), s.begin(), s.end());
        align();
    };
    bools({false}); // AndroidProfiler
    align();
    ints({4, 2, 1, -1, 0, 60}); // orientation, device, GLES level, iOS level, resolution, accelerometer
    align();
    text(""); // company
    text(""); // product
    ints({0, 0, 0, 0}); // the cursor (file and path id) and its hotspot (0.0f, 0.0f)
    ints({1024, 768, 960, 600, 1, 1, 0}); // screen sizes, rendering paths, colour space
    bools({true, false, true, false}); // MT rendering, mobile MT, DX11, stereo
    align();
    ints({-1, -1, 1}); // activity indicators, resolution dialog
    bools({true, true, true, true, true, true, true}); // the four rotations, OS rotation, display and depth buffers
    align();
    bools({true, true, false, false, false, false, true, true}); // full screen .. player log
    bools({false, false, false, false, false, false, false, false, false, false, false}); // strip physics .. background
    align();
    ints({2, 1}); // Mac and D3D9 full-screen modes
    bools({false});
    align();
    ints({0}); // speech database
    bools({false, false});
    align();
    ints({0}); // vertex-buffer memory
    bools({true, true, true, true, true}); // every aspect ratio
    align();
    text("com.Company.ProductName");
    bools({false, false});
    align();

    PlayerSettings* settings = Create<PlayerSettings>();
    std::vector<uint8_t> data;
    WriteObjectToVector(*settings, &data);
    ASSERT_EQ(expected.size(), data.size());
    for (size_t i = 0; i < data.size(); ++i)
        EXPECT_EQ(int(expected[i]), int(data[i])) << "byte " << i;
}

TEST_F(PlayerSettingsTest, OldTargetValuesAreConvertedByEveryPass)
{
    struct Case
    {
        int iosGraphics, resolution, iosGraphicsAfter, resolutionAfter;
    };
    const Case cases[] = {{9000, 1, 4, 6}, {3, 2, 3, 0}, {-1, 5, -1, 5}, {4, 0, 4, 0}};
    for (const Case& c : cases)
    {
        PlayerSettings* source = Create<PlayerSettings>();
        source->targetIOSGraphics = c.iosGraphics;
        source->targetResolution = c.resolution;
        std::vector<uint8_t> data;
        WriteObjectToVector(*source, &data);
        // The write pass converts the source too.
        EXPECT_EQ(c.iosGraphicsAfter, source->targetIOSGraphics);

        // Data written before the conversion existed: patch the raw values back in.
        PlayerSettings* reader = Create<PlayerSettings>();
        const int oldValues[2] = {c.iosGraphics, c.resolution};
        std::memcpy(&data[16], oldValues, sizeof(oldValues));  // after the flag, its padding and 3 ints
        ReadObjectFromVector(reader, data);
        EXPECT_EQ(c.iosGraphicsAfter, reader->targetIOSGraphics) << c.iosGraphics;
        EXPECT_EQ(c.resolutionAfter, reader->targetResolution) << c.resolution;
        DestroySingleObject(source);
        DestroySingleObject(reader);
    }
}

TEST_F(PlayerSettingsTest, DescribedLayoutListsTheStoredFieldsInOrder)
{
    PlayerSettings* settings = Create<PlayerSettings>();
    TypeTree tree;
    GenerateTypeTree(*settings, &tree);
    EXPECT_EQ("PlayerSettings", tree.m_TypeName);
    EXPECT_EQ(3, tree.m_Version);
    ASSERT_EQ(62u, tree.m_Children.size());
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_FieldName);
    EXPECT_EQ("AndroidProfiler", fields[0]);
    EXPECT_EQ("defaultCursor", fields[9]);
    EXPECT_EQ("Override IPod Music", fields[36]);
    EXPECT_EQ("Prepare IOS For Recording", fields[37]);
    EXPECT_EQ("m_SupportedAspectRatios", fields[58]);
    EXPECT_EQ("metroEnableLowLatencyPresentationAPI", fields[61]);
    std::vector<std::string> ratios;
    for (const TypeTree& child : std::next(tree.m_Children.begin(), 58)->m_Children)
        ratios.push_back(child.m_FieldName);
    EXPECT_EQ((std::vector<std::string>{"4:3", "5:4", "16:10", "16:9", "Others"}), ratios);
}

TEST_F(PlayerSettingsTest, StoredFieldsRoundTrip)
{
    PlayerSettings* source = Create<PlayerSettings>();
    source->AndroidProfiler = true;
    source->companyName = "Velto";
    source->productName = "Arcade";
    source->cursorHotspot = Vector2f(3.0f, 4.0f);
    source->defaultScreenWidthWeb = 800;
    source->m_ActiveColorSpace = 1;
    source->prepareIOSForRecording = true;
    source->visibleInBackground = true;
    source->d3d11ForceExclusiveMode = true;
    source->xboxSpeechDB = 0xABCDu;
    source->xboxEnableGuest = true;
    source->m_SupportedAspectRatios.m_5_4 = false;
    source->iPhoneBundleIdentifier = "org.velto.arcade";
    source->metroEnableLowLatencyPresentationAPI = true;
    std::vector<uint8_t> data;
    WriteObjectToVector(*source, &data);
    EXPECT_EQ(0u, data.size() % 4);

    PlayerSettings* copy = Create<PlayerSettings>();
    ReadObjectFromVector(copy, data);
    EXPECT_TRUE(copy->AndroidProfiler);
    EXPECT_EQ("Velto", copy->companyName);
    EXPECT_EQ("Arcade", copy->productName);
    EXPECT_EQ(Vector2f(3.0f, 4.0f), copy->cursorHotspot);
    EXPECT_EQ(800, copy->defaultScreenWidthWeb);
    EXPECT_EQ(1, copy->m_ActiveColorSpace);
    EXPECT_TRUE(copy->prepareIOSForRecording);
    EXPECT_FALSE(copy->overrideIPodMusic);
    EXPECT_TRUE(copy->visibleInBackground);
    EXPECT_TRUE(copy->d3d11ForceExclusiveMode);
    EXPECT_EQ(0xABCDu, copy->xboxSpeechDB);
    EXPECT_TRUE(copy->xboxEnableGuest);
    EXPECT_FALSE(copy->m_SupportedAspectRatios.m_5_4);
    EXPECT_TRUE(copy->m_SupportedAspectRatios.m_4_3);
    EXPECT_EQ("org.velto.arcade", copy->iPhoneBundleIdentifier);
    EXPECT_TRUE(copy->metroEnableLowLatencyPresentationAPI);
    EXPECT_FALSE(copy->metroEnableIndependentInputSource);
}

TEST_F(PlayerSettingsTest, ConsistencyClampsRenderingPathAndColorSpace)
{
    struct Case
    {
        int path, space, pathAfter, spaceAfter;
    };
    const Case cases[] = {{5, 2, 2, 1}, {-3, -1, 0, 0}, {1, 1, 1, 1}};
    PlayerSettings* settings = Create<PlayerSettings>();
    for (const Case& c : cases)
    {
        settings->m_RenderingPath = c.path;
        settings->m_ActiveColorSpace = c.space;
        settings->CheckConsistency();
        EXPECT_EQ(c.pathAfter, settings->m_RenderingPath) << c.path;
        EXPECT_EQ(c.spaceAfter, settings->m_ActiveColorSpace) << c.space;
    }
}

TEST_F(PlayerSettingsTest, QueriesReportOrientationErrorsAndFallBackToGamma)
{
    PlayerSettings* settings = Create<PlayerSettings>();
    settings->allowedAutorotateToLandscapeLeft = false;
    EXPECT_FALSE(settings->GetAutoRotationAllowed(3));
    for (int orientation : {4, -1})
    {
        LogCapture cap;
        EXPECT_FALSE(settings->GetAutoRotationAllowed(orientation));
        EXPECT_TRUE(cap.Contains("orientation out of range"));
    }

    settings->m_ActiveColorSpace = 1;
    EXPECT_EQ(-1, GetActiveColorSpace());  // no settings in the context
    EXPECT_EQ(0, settings->GetValidatedColorSpace());
    s_HasSRGB = true;
    EXPECT_EQ(1, settings->GetValidatedColorSpace());
    SetManagerPtrInContext(kPlayerSettings, settings);
    EXPECT_EQ(1, GetActiveColorSpace()) << "the settings in the context answer";
    SetManagerPtrInContext(kPlayerSettings, nullptr);
}

TEST_F(PlayerSettingsTest, CursorIsSetUpOnlyWithADeviceAndForTheLoadModes)
{
    PlayerSettings* settings = Create<PlayerSettings>();
    Object* texture = Create<PlayerSettings>();  // any object stands in for the texture
    settings->defaultCursor = PPtr<Object>(texture);
    settings->cursorHotspot = Vector2f(1.0f, 2.0f);

    settings->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(nullptr, Cursors::GetCursorManagerPtr());  // no device

    NullGfxDevice device;
    SetGfxDevice(&device);
    settings->AwakeFromLoad(static_cast<AwakeFromLoadMode>(3));
    EXPECT_EQ(nullptr, Cursors::GetCursorManagerPtr());  // the managers' own load waits for graphics

    settings->AwakeFromLoad(kDidLoadThreaded);
    Cursors::CursorManager* cursors = Cursors::GetCursorManagerPtr();
    ASSERT_NE(nullptr, cursors);
    EXPECT_EQ(texture->GetInstanceID(), cursors->defaultCursor.textureInstanceID);
    EXPECT_EQ(Vector2f(1.0f, 2.0f), cursors->currentCursor.hotSpot);
    EXPECT_TRUE(cursors->changed);

    // A null texture keeps the earlier default.
    Cursors::InitializeCursors(nullptr, Vector2f(9.0f, 9.0f));
    EXPECT_EQ(texture->GetInstanceID(), Cursors::GetCursorManagerPtr()->defaultCursor.textureInstanceID);
    Cursors::CleanupCursors();
    Cursors::CleanupCursors();
    EXPECT_EQ(nullptr, Cursors::GetCursorManagerPtr());
    Cursors::InitializeCursors(nullptr, Vector2f());
    ASSERT_NE(nullptr, Cursors::GetCursorManagerPtr());
    EXPECT_EQ(0, Cursors::GetCursorManagerPtr()->defaultCursor.textureInstanceID);
}
}  // namespace
