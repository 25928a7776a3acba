// The texture base: sampler settings as the recording device sees them, the anisotropy limits and mode,
// the user list, the master texture limit and reloads, cleanup of device identifiers, the stored
// settings, and the quality settings' apply step reaching textures.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Interfaces/IQualityTargets.h"
#include "Runtime/Misc/Settings/QualitySettings.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestClassIDs.h"

namespace
{
// A concrete texture that counts what the global settings ask of it.
class CountingTexture : public Texture
{
public:
    CountingTexture(ObjectMemLabel label, ObjectCreationMode mode) : Texture(label, mode) {}
    TextureDimension GetDimension() const override { return kTexDim2D; }
    bool ExtractImage(ImageReference*, int) const override { return false; }
    int GetDataWidth() const override { return 4; }
    int GetDataHeight() const override { return 4; }
    bool HasMipMap() const override { return mipMap; }
    // A 4 x 4 image has levels of 4, 2 and 1 pixels, so a full chain is three.
    int CountMipmaps() const override { return mipMap ? 3 : 1; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override
    {
        ++unloads;
        lastForce = forceUnloadAll;
        // Taken during the unload itself, so a test can tell a reload that drops the users
        // afterwards from one that drops them first.
        usersAtUnload = GetTexEnvUserCount();
    }
    void UploadToGfxDevice() override { ++uploads; }

    bool mipMap = false;
    int unloads = 0;
    int uploads = 0;
    bool lastForce = false;
    // -1 means no unload has happened yet; 0 would read as an unload that found no users.
    int usersAtUnload = -1;
};

class TestTexture : public CountingTexture
{
public:
    // Super skips CountingTexture, which has no class identifier or table entry of its own. The
    // parent named here has to agree with kTextureClassID in the entry below.
    typedef Texture Super;
    static constexpr ClassIDTableEntry kClassEntry{kTestTextureClassID, "TestTexture", kTextureClassID, false};
    TestTexture(ObjectMemLabel label, ObjectCreationMode mode) : CountingTexture(label, mode) {}
    static constexpr int GetClassIDStatic() { return kTestTextureClassID; }
    int GetClassIDVirtualInternal() const override { return kTestTextureClassID; }
    DECLARE_OBJECT_SERIALIZE()
};

// One body serves writing, reading and type tree generation, so the order of these calls is the
// stored order. Moving a line changes the layout for all three at once.
template<class TransferFunction>
void TestTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
}
IMPLEMENT_OBJECT_SERIALIZE(TestTexture)

// Stands in for the procedural texture class, which reloads through its materials instead.
class FakeProceduralTexture : public CountingTexture
{
public:
    typedef Texture Super;
    FakeProceduralTexture(ObjectMemLabel label, ObjectCreationMode mode) : CountingTexture(label, mode) {}
    static constexpr int GetClassIDStatic() { return kProceduralTextureClassID; }
    // Reports the engine's procedural texture identifier, which is how the reload code can tell
    // this object from a plain texture although both derive from CountingTexture.
    int GetClassIDVirtualInternal() const override { return kProceduralTextureClassID; }
};

// A material texture slot of our own: records the notifications it hears.
class RecordingUser : public TextureUser
{
public:
    // Keeps the whole history and not just the last value: the length of the list shows how many
    // times the texture was applied, even when the bias stayed the same.
    void TextureMipBiasChanged(float bias) override { biases.push_back(bias); }
    void TextureUVScaleChanged(float x, float y) override { scales.push_back({x, y}); }
    std::vector<float> biases;
    std::vector<std::pair<float, float>> scales;
};

struct ReloadHookCalls
{
    int procedural = 0;
    bool lastUnload = false;
    bool lastLoad = false;
    int sprites = 0;
};
// The hooks installed by the tests are lambdas without captures, so they reach their counters
// through this global. SetUp resets it, which keeps counts from leaking between tests.
ReloadHookCalls s_HookCalls;
bool s_LinearColorSpace = false;

// The arguments of one "SetTextureParams" log entry: id, dimension, filter, wrap, aniso, mip map, colour space.
std::vector<double> ParamsOf(const std::string& entry)
{
    std::istringstream in(entry);
    // The operation name is read off first because the numeric loop below stops at the first token
    // that is not a number; left in place, it would make the result empty.
    std::string operation;
    in >> operation;
    std::vector<double> args;
    double value;
    while (in >> value)
        args.push_back(value);
    // Seven values for a complete entry. The tests index them directly: [4] is the anisotropy and
    // [6] the colour space.
    return args;
}

// Runs the texture code against a recording null device and a registry holding the two test
// classes. SetUp replaces process-wide state (module hooks, current device, reload hooks), so
// whatever it or a test replaces has to be put back in TearDown.
class TextureTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        // Modules fill their hooks once per process: when this is the first test to bring the registry
        // up, that must happen before the hooks are saved, or TearDown would take them away from every
        // later test.
        RegisterEngineModules();
        m_SavedHooks = GetModuleHooks();
        // Replaces the engine's colour space query, so a test switches the active colour space by
        // setting s_LinearColorSpace, with no player settings involved.
        GetModuleHooks().engineQueries[kEngineQueryActiveColorSpaceIsLinear] = [] { return s_LinearColorSpace; };
        s_LinearColorSpace = false;
        s_HookCalls = ReloadHookCalls();
        m_PreviousDevice = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        StartRegistry([] {
            RegisterClassWithSuper<TestTexture>();
            RegisterClassWithSuper<FakeProceduralTexture>();
        });
        Object::CallInitializeClass();
        // The tests count calls in m_Device's own log. If another device stood in front of or in
        // place of it, those counts would mean nothing, so the test stops here.
        ASSERT_EQ(&m_Device, GetUncheckedRealGfxDevice());
    }
    void TearDown() override
    {
        // The objects are gathered into a list first and destroyed afterwards, so the search is
        // not walking the objects while they disappear. This happens while m_Device and the
        // registry are still up, since texture cleanup may need both.
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, false);
        for (Object* object : all)
            DestroySingleObject(object);
        Texture::SetReloadHooks(TextureReloadHooks());
        StopRegistry();
        SetGfxDevice(m_PreviousDevice);
        GetModuleHooks() = m_SavedHooks;
    }

    template<class T = TestTexture>
    T* MakeTexture()
    {
        // The caller need not destroy the result: TearDown destroys every object that is still
        // alive. A test that destroys one earlier must not use the pointer again.
        return Create<T>();
    }

    std::vector<std::vector<double>> SentParams() const
    {
        // One row per call since the log was last cleared, in call order, so back() is the most
        // recent apply.
        std::vector<std::vector<double>> sent;
        for (const std::string& entry : m_Device.GetCalls("SetTextureParams"))
            sent.push_back(ParamsOf(entry));
        return sent;
    }

    NullGfxDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    ModuleHooks m_SavedHooks;
};

TEST_F(TextureTest, ConstructionCleanupAndConsistency)
{
    TestTexture* a = MakeTexture();
    TestTexture* b = MakeTexture();
    EXPECT_TRUE(a->GetTextureID().IsValid());
    EXPECT_NE(a->GetTextureID(), b->GetTextureID());
    EXPECT_EQ(a->GetTextureID(), a->GetUnscaledTextureID());
    EXPECT_EQ(1.0f, a->GetUVScaleX());
    EXPECT_EQ(1.0f, a->GetTexelSizeY());
    EXPECT_EQ(kTexFilterBilinear, a->GetFilterMode());
    EXPECT_EQ(1, a->GetSettings().m_Aniso);
    EXPECT_EQ(4, a->GetGLWidth());
    EXPECT_FALSE(a->IsNPOTAllowed());
    EXPECT_TRUE(a->ShouldIgnoreInGarbageDependencyTracking());
    // Texture is abstract, so its registered type has no factory; only concrete classes can be
    // produced by identifier.
    EXPECT_EQ(nullptr, Object::ClassIDToRTTI(kTextureClassID)->factory(kMemBaseObjectLabel, kCreateOnMainThread));

    // Out-of-range loaded values are clamped; anisotropy is left for the apply step.
    a->GetSettingsNonConst().m_FilterMode = 7;
    a->GetSettingsNonConst().m_WrapMode = -3;
    a->GetSettingsNonConst().m_Aniso = 40;
    // The filter mode 7 comes down to 2, the highest valid mode, and the wrap mode -3 comes up to
    // 0. The anisotropy of 40 passes through untouched, because its limits depend on the global
    // mode, which can change later.
    a->CheckConsistency();
    EXPECT_EQ(2, a->GetFilterMode());
    EXPECT_EQ(0, a->GetWrapMode());
    EXPECT_EQ(40, a->GetSettings().m_Aniso);
    a->SetStoredColorSpaceNoDirtyNoApply(1);
    a->SetUsageMode(kTexUsageNPOTPadded);
    a->Reset();
    EXPECT_EQ(0, a->GetStoredColorSpace());
    EXPECT_EQ(0, a->GetUsageMode());

    // Cleanup drops the texture's own map entries, also one a derived class left behind.
    const TextureID own = a->GetTextureID();
    // An identifier the texture does not report as its own. The offset keeps it apart from the one
    // b received just after a.
    const TextureID extra(own.m_ID + 1000);
    Texture::s_TextureIDMap[own] = a;
    Texture::s_TextureIDMap[extra] = a;
    Texture::s_TextureIDMap[b->GetTextureID()] = b;
    EXPECT_EQ(a, Texture::FindTextureByID(own));
    // Both entries pointing at a must go, so the cleanup has to match on the texture stored in the
    // map and not just on its own identifier. The entry for b shows that it removes nothing else.
    DestroySingleObject(a);
    EXPECT_EQ(nullptr, Texture::FindTextureByID(own));
    EXPECT_EQ(nullptr, Texture::FindTextureByID(extra));
    EXPECT_EQ(b, Texture::FindTextureByID(b->GetTextureID()));
}

TEST_F(TextureTest, AnisotropySentToTheDeviceFollowsFilterAndMode)
{
    struct Case
    {
        int mode, filter, aniso, expected;
    };
    const Case cases[] = {
        {1, kTexFilterBilinear, 0, 1},   // anisotropy off
        {2, kTexFilterNearest, 8, 1},    // point filtering never filters anisotropically
        {2, kTexFilterBilinear, 4, 9},   // forced on: raised to 9
        {1, kTexFilterTrilinear, 20, 16},
        {1, kTexFilterBilinear, 4, 4},
        {0, kTexFilterTrilinear, 8, 1},  // mode 0: 1 whatever is asked
    };
    TestTexture* texture = MakeTexture();
    // Fixes the mip map flag and, with the next line, the wrap mode at 1, so only the filter and
    // the anisotropy differ between the expected rows.
    texture->mipMap = true;
    texture->SetWrapMode(kTexWrapClamp);
    for (const Case& c : cases)
    {
        Texture::SetAnisoLimit(c.mode);
        // Written straight into the settings, which applies nothing; the setters would add calls
        // of their own to the log.
        texture->GetSettingsNonConst().m_FilterMode = c.filter;
        texture->GetSettingsNonConst().m_Aniso = c.aniso;
        // Cleared after SetAnisoLimit, because a change of mode applies every texture by itself.
        // The single entry checked below then comes from ApplySettings alone.
        m_Device.ClearCallLog();
        texture->ApplySettings();
        const std::vector<double> expected = {double(texture->GetTextureID().m_ID), 2, double(c.filter), 1,
                                              double(c.expected), 1, 0};
        ASSERT_EQ(1u, SentParams().size());
        EXPECT_EQ(expected, SentParams()[0]) << "mode " << c.mode << " aniso " << c.aniso;
    }
}

TEST_F(TextureTest, SettersApplyOnlyWhenTheValueChanges)
{
    TestTexture* texture = MakeTexture();
    RecordingUser user;
    texture->AddTexEnvUser(&user);
    m_Device.ClearCallLog();

    texture->SetFilterMode(kTexFilterTrilinear);
    texture->SetFilterMode(kTexFilterTrilinear);
    EXPECT_EQ(1, m_Device.CountCalls("SetTextureParams"));
    texture->SetWrapMode(kTexWrapClamp);
    texture->SetWrapMode(kTexWrapClamp);
    texture->SetUsageMode(kTexUsageNPOTPadded);
    texture->SetUsageMode(kTexUsageNPOTPadded);
    // One call each for filter, wrap and usage; the repeated setters added none.
    EXPECT_EQ(3, m_Device.CountCalls("SetTextureParams"));
    texture->SetMipMapBias(-0.5f);
    texture->SetMipMapBias(-0.5f);
    EXPECT_EQ(4, m_Device.CountCalls("SetTextureParams"));
    // Every apply tells the users the bias; the bias itself never reaches the device.
    EXPECT_EQ((std::vector<float>{0, 0, 0, -0.5f}), user.biases);

    // The stored colour space reaches the device only while the active colour space is linear.
    texture->SetStoredColorSpace(kTexColorSpaceSRGB);
    // The fifth apply: sRGB is stored on the texture, but 0 is sent while the active colour space
    // is not linear.
    EXPECT_EQ(0, SentParams().back()[6]);
    s_LinearColorSpace = true;
    texture->ApplySettings();
    EXPECT_EQ(1, SentParams().back()[6]);
    // Changes the stored value without an apply, so the count stays at six: four from the setters
    // above, one from SetStoredColorSpace and one from the explicit ApplySettings.
    texture->SetStoredColorSpaceNoDirtyNoApply(kTexColorSpaceLinear);
    EXPECT_EQ(6, m_Device.CountCalls("SetTextureParams"));
    // The user lives on this function's stack, while the texture lives until TearDown. Left in the
    // list, it would be a dangling pointer when the texture unhooks its users on destruction.
    texture->RemoveTexEnvUser(&user, 0);
}

TEST_F(TextureTest, AnisotropicModeAppliesEveryTextureOnceAndLimitsAreReported)
{
    MakeTexture();
    MakeTexture();
    m_Device.ClearCallLog();
    Texture::SetAnisoLimit(2);
    // Two textures, one apply each. Setting the same mode again further down leaves the count at
    // two.
    EXPECT_EQ(2, m_Device.CountCalls("SetTextureParams"));
    int minimum = 0, maximum = 0;
    TextureSettings::GetAnisoLimits(minimum, maximum);
    EXPECT_EQ(9, minimum);
    EXPECT_EQ(16, maximum);
    Texture::SetAnisoLimit(2);
    EXPECT_EQ(2, m_Device.CountCalls("SetTextureParams"));
    // Mode 0 closes the range to 1, which is why the table test above gets 1 for any request. Mode
    // 3 opens it to 1 to 16 again.
    Texture::SetAnisoLimit(0);
    TextureSettings::GetAnisoLimits(minimum, maximum);
    EXPECT_EQ(1, maximum);
    Texture::SetAnisoLimit(3);
    TextureSettings::GetAnisoLimits(minimum, maximum);
    EXPECT_EQ(1, minimum);
    EXPECT_EQ(16, maximum);

    LogCapture log;
    TextureSettings::SetAnisoLimits(16, 16);
    EXPECT_EQ(0u, log.Count());
    // Limits outside 1 to 16 are reported, one message per bound, but stored all the same: 0 and
    // 17 are read back below.
    TextureSettings::SetAnisoLimits(0, 17);
    EXPECT_TRUE(log.Contains("gUserMinAniso < 1"));
    EXPECT_TRUE(log.Contains("gUserMaxAniso > 16"));
    TextureSettings::GetAnisoLimits(minimum, maximum);
    EXPECT_EQ(0, minimum);
    EXPECT_EQ(17, maximum);
}

TEST_F(TextureTest, UserListMovesTheLastUserIntoAFreedIndex)
{
    TestTexture* texture = MakeTexture();
    RecordingUser users[4];
    for (RecordingUser& user : users)
        texture->AddTexEnvUser(&user);
    EXPECT_EQ(3, users[3].GetTexUserIndex());
    EXPECT_EQ(texture, users[3].GetUserTexture());

    // Removal takes constant time: the last user, at index 3, moves into slot 1 and its own index
    // is rewritten to match. Without that rewrite its later removal would name the wrong slot.
    texture->RemoveTexEnvUser(&users[1], 1);
    EXPECT_EQ(3, texture->GetTexEnvUserCount());
    EXPECT_EQ(&users[3], texture->GetTexEnvUser(1));
    EXPECT_EQ(1, users[3].GetTexUserIndex());
    EXPECT_EQ(nullptr, users[1].GetUserTexture());
    // An index of 0 is also what the first user in a list holds, so the null texture, not the
    // index, marks a user as being in no list.
    EXPECT_EQ(0, users[1].GetTexUserIndex());
    texture->RemoveTexEnvUser(&users[2], 2); // the last one: nothing moves
    EXPECT_EQ(2, texture->GetTexEnvUserCount());
    EXPECT_EQ(1, users[3].GetTexUserIndex());

    // A user that is not at the given index is refused, the list unchanged.
    {
        LogCapture log;
        // Slot 1 now holds users[3], so the first call names the wrong user; the second names an
        // index past the end of the two that are left. Each is logged once.
        texture->RemoveTexEnvUser(&users[0], 1);
        texture->RemoveTexEnvUser(&users[0], 5);
        EXPECT_EQ(2u, log.Count());
        EXPECT_EQ(2, texture->GetTexEnvUserCount());
        EXPECT_EQ(texture, users[0].GetUserTexture());
    }

    texture->SetUVScale(0.5f, 0.25f);
    // Storing the scale and announcing it are separate steps: the users have heard exactly one
    // change after both calls, so SetUVScale alone tells them nothing.
    texture->NotifyUVScaleChanged();
    const std::vector<std::pair<float, float>> scale = {{0.5f, 0.25f}};
    EXPECT_EQ(scale, users[0].scales);
    EXPECT_EQ(scale, users[3].scales);
    EXPECT_TRUE(users[1].scales.empty());

    // A copied slot starts outside every list.
    RecordingUser copy = users[0];
    EXPECT_EQ(nullptr, copy.GetUserTexture());

    // Destroying the texture unhooks its users.
    DestroySingleObject(texture);
    EXPECT_EQ(nullptr, users[0].GetUserTexture());
    EXPECT_EQ(0, users[3].GetTexUserIndex());
}

TEST_F(TextureTest, MasterTextureLimitReloadsTexturesButNotProceduralOnes)
{
    TextureReloadHooks hooks;
    hooks.reloadProceduralMaterials = [](bool unload, bool load) {
        ++s_HookCalls.procedural;
        s_HookCalls.lastUnload = unload;
        s_HookCalls.lastLoad = load;
    };
    hooks.reloadSprites = [] { ++s_HookCalls.sprites; };
    Texture::SetReloadHooks(hooks);
    TestTexture* a = MakeTexture();
    TestTexture* b = MakeTexture();
    FakeProceduralTexture* procedural = MakeTexture<FakeProceduralTexture>();
    RecordingUser user;
    a->AddTexEnvUser(&user);

    EXPECT_EQ(0, Texture::GetMasterTextureLimit());
    // Passing true as the second argument does not force a reload; an unchanged limit returns
    // without touching textures or hooks.
    Texture::SetMasterTextureLimit(0, true); // unchanged: nothing
    EXPECT_EQ(0, a->uploads);
    EXPECT_EQ(0, s_HookCalls.sprites);

    Texture::SetMasterTextureLimit(2, true);
    EXPECT_EQ(2, Texture::GetMasterTextureLimit());
    for (TestTexture* texture : {a, b})
    {
        EXPECT_EQ(1, texture->unloads);
        EXPECT_EQ(1, texture->uploads);
        EXPECT_FALSE(texture->lastForce);
    }
    // The procedural texture is passed over by the loop, and the materials hook is called once in
    // its place, with both unload and load set.
    EXPECT_EQ(0, procedural->unloads + procedural->uploads);
    EXPECT_EQ(1, s_HookCalls.procedural);
    EXPECT_TRUE(s_HookCalls.lastUnload && s_HookCalls.lastLoad);
    EXPECT_EQ(1, s_HookCalls.sprites);
    EXPECT_EQ(a, user.GetUserTexture()); // a limit change keeps the users

    // The device's reload with the texture flag reaches every texture and forgets the users.
    GfxDevice::CommonReloadResources(4);
    EXPECT_EQ(2, a->unloads);
    // The user was still attached while the texture unloaded and is detached by the time the
    // reload returns.
    EXPECT_EQ(1, a->usersAtUnload);
    EXPECT_EQ(2, b->uploads);
    EXPECT_EQ(nullptr, user.GetUserTexture());
    EXPECT_EQ(0, procedural->unloads);
    EXPECT_EQ(2, s_HookCalls.sprites);

    // Unload without load, and forced: the unload count goes from 2 to 3, uploads stay at 2, and
    // the hook is told not to load either.
    Texture::ReloadAll(true, false, true);
    EXPECT_EQ(3, a->unloads);
    EXPECT_TRUE(a->lastForce);
    EXPECT_EQ(2, a->uploads);
    EXPECT_FALSE(s_HookCalls.lastLoad);
}

TEST_F(TextureTest, SettingsRoundTripUnderTheirStoredTypeName)
{
    TestTexture* source = MakeTexture();
    source->SetName("bricks");
    TextureSettings& settings = source->GetSettingsNonConst();
    settings.m_FilterMode = 2;
    settings.m_Aniso = 7;
    settings.m_MipBias = -1.25f;
    settings.m_WrapMode = 1;
    source->SetUsageMode(kTexUsageNPOTPadded);
    source->SetStoredColorSpaceNoDirtyNoApply(1);

    std::vector<uint8_t> bytes;
    WriteObjectToVector(*source, &bytes);
    // A new texture starts with bilinear filtering and an anisotropy of 1, so the 7 read back
    // below can only have come from the stored bytes.
    TestTexture* copy = MakeTexture();
    ReadObjectFromVector(copy, bytes);
    EXPECT_STREQ("bricks", copy->GetName());
    EXPECT_EQ(2, copy->GetFilterMode());
    EXPECT_EQ(7, copy->GetSettings().m_Aniso);
    EXPECT_EQ(-1.25f, copy->GetMipMapBias());
    EXPECT_EQ(1, copy->GetWrapMode());
    EXPECT_EQ(kTexUsageNPOTPadded, copy->GetUsageMode());
    EXPECT_EQ(1, copy->GetStoredColorSpace());

    TypeTree tree;
    GenerateTypeTree(*source, &tree);
    const TypeTree* node = FindAttributeInTypeTreeNoArrays(tree, "m_TextureSettings");
    ASSERT_NE(nullptr, node);
    // The stored type name differs from the C++ name TextureSettings. It is part of the serialized
    // layout, so renaming the struct must not change it.
    EXPECT_EQ("GLTextureSettings", node->m_TypeName);
    std::vector<std::string> fields;
    for (const TypeTree& child : node->m_Children)
        fields.push_back(child.m_FieldName);
    EXPECT_EQ((std::vector<std::string>{"m_FilterMode", "m_Aniso", "m_MipBias", "m_WrapMode"}), fields);
    // Four fields of 4 bytes each, with no padding between or after them.
    EXPECT_EQ(16, node->m_ByteSize);
}

TEST_F(TextureTest, QualityLevelSetsAnisotropicModeAndMasterTextureLimit)
{
    // The quality settings reach the textures through this interface; without a registered target
    // the checks below would have nothing to observe.
    ASSERT_NE(nullptr, GetIQualityTargets());
    TestTexture* texture = MakeTexture();
    texture->GetSettingsNonConst().m_Aniso = 2;
    QualitySettings* quality = Create<QualitySettings>();
    quality->Reset();
    QualitySetting& level = quality->GetLevelsForEditing()[quality->GetCurrentIndex()];
    level.anisotropicTextures = 2;
    level.textureQuality = 1;
    m_Device.ClearCallLog();

    quality->ApplySettings(-1, false);
    EXPECT_EQ(2, Texture::GetAnisoLimit());
    EXPECT_EQ(1, Texture::GetMasterTextureLimit());
    // Only the change of anisotropic mode produces a device call. The new texture limit reloads
    // the texture too, but CountingTexture's upload just counts. The requested anisotropy of 2 is
    // raised to 9, as mode 2 forces it on.
    ASSERT_EQ(1u, SentParams().size());
    EXPECT_EQ(9, SentParams()[0][4]);
    EXPECT_EQ(1, texture->uploads);
}
} // namespace
