// Procedural materials and textures on objects made directly (the classes are off the player's list):
// stored layouts against packed fixtures, uploads, input rules, packing with the absent kit and the queue.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Graphics/TextureFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
#include "Tests/Runtime/Procedural/StoredForms.inc"

// Taking the array by reference lets N be deduced, so the vector gets the array's exact length. A
// plain pointer would not compile here, which keeps a fixture from being read with a wrong size.
template<size_t N>
std::vector<uint8_t> Bytes(const uint8_t (&data)[N])
{
    return std::vector<uint8_t>(data, data + N);
}

// Fixture for the tests below. It inherits the device that records uploads and adds helpers for a
// material with one input and for the bytes a plain material writes.
class ProceduralTest : public TextureFixture
{
protected:
    void SetUp() override
    {
        TextureFixture::SetUp();
        // The registry is stopped and started again because the start callback is where these
        // classes can be registered. The tests then create all three by type.
        StopRegistry();
        StartRegistry([] {
            RegisterClass_SubstanceArchive();
            RegisterClass_ProceduralTexture();
            RegisterClass_ProceduralMaterial();
        });
    }

    // A material with one output texture and one input of the given kind.
    ProceduralMaterial* MakeMaterial(int inputType, int internalType, unsigned flags = 0)
    {
        // The input's value is left at its default of 0, which the tests rely on when they check
        // whether a set changed anything.
        ProceduralMaterial* material = Create<ProceduralMaterial>();
        SubstanceInput input;
        input.name = "in";
        input.type = inputType;
        input.internalType = internalType;
        // The range 0 to 7 goes with the clamp cases: with kFlagClamp a value of 7.4 ends at 7,
        // and without the flag it stays 7.4.
        input.minimum = 0.0f;
        input.maximum = 7.0f;
        input.flags = flags;
        material->GetInputs().push_back(input);
        return material;
    }

    // What the material's own base writes, so the fixtures hold only the procedural part.
    std::vector<uint8_t> MaterialPart(const char* name)
    {
        // The name is part of the written bytes, so the caller must pass the one its material is
        // expected to write back. A procedural material's stored form is these bytes followed by
        // its own part.
        Velto::Material* plain = Create<Velto::Material>();
        plain->SetName(name);
        std::vector<uint8_t> bytes;
        WriteObjectToVector(*plain, &bytes);
        DestroySingleObject(plain);
        return bytes;
    }
};

TEST_F(ProceduralTest, TextureLayoutRoundTripsAndFormatsAboveThreeReadAsZero)
{
    // Reads a stored texture, checks the fields, then writes it back. The byte comparison also
    // covers fields that have no check of their own.
    ProceduralTexture* texture = Create<ProceduralTexture>();
    ReadObjectFromVector(texture, Bytes(kStoredProceduralTexture));
    EXPECT_STREQ("Rock_Diffuse", texture->GetName());
    EXPECT_EQ((7ull << 32) | 7, texture->GetSubstanceTextureUID());
    // The 64-bit id is checked with different halves here, 5 above and 0 below. Swapped halves
    // would go unnoticed in the id before it, where both are 7.
    EXPECT_EQ(5ull << 32, texture->GetAlphaSourceUID());
    EXPECT_TRUE(texture->GetAlphaSourceIsGrayscale());
    EXPECT_EQ(1, texture->GetSubstanceFormat());
    EXPECT_EQ(3, texture->GetSettings().m_Aniso);
    EXPECT_EQ(5u, texture->GetBakedData().size());
    EXPECT_EQ(5, texture->GetBakedParameters().textureFormat);
    EXPECT_EQ(4, texture->GetUsageMode());
    std::vector<uint8_t> written;
    WriteObjectToVector(*texture, &written);
    EXPECT_EQ(Bytes(kStoredProceduralTexture), written);

    // The same texture is read again, so the format 1 from the first read has to be replaced. The
    // stored 7 becomes 0 in memory, and the write gives the bytes of the format 0 fixture, not the
    // 7 that was read.
    ReadObjectFromVector(texture, Bytes(kStoredProceduralTextureFormat7));
    EXPECT_EQ(0, texture->GetSubstanceFormat());
    WriteObjectToVector(*texture, &written);
    EXPECT_EQ(Bytes(kStoredProceduralTextureFormat0), written);
}

TEST_F(ProceduralTest, MaterialLayoutRoundTripsWithItsInputsEnumItemsAndHash)
{
    // The stored form is put together from the base material's bytes and the procedural fixture,
    // and the final write must give back both parts unchanged.
    ProceduralMaterial* material = Create<ProceduralMaterial>();
    material->SetName("Rock");
    std::vector<uint8_t> stored = MaterialPart("Rock");
    const std::vector<uint8_t> part = Bytes(kStoredProceduralMaterialPart);
    stored.insert(stored.end(), part.begin(), part.end());
    ReadObjectFromVector(material, stored);
    // Width and height differ from each other and from the default of 9, so a swapped or skipped
    // read would show.
    EXPECT_EQ(10, material->GetWidth());
    EXPECT_EQ(8, material->GetHeight());
    EXPECT_FALSE(material->GetGenerateMipmaps());
    // 0x1024 sets bits 2, 5 and 12. Reading clears bits 0 and 16, so this value comes through
    // whole and the round trip can match.
    EXPECT_EQ(0x1024u, material->GetFlags());
    ASSERT_EQ(1u, material->GetInputs().size());
    const SubstanceInput& input = material->GetInputs()[0];
    EXPECT_EQ("$time", input.name);
    EXPECT_EQ(1.5f, input.value.scalar[0]);
    EXPECT_EQ(0x1234u, input.internalIdentifier);
    EXPECT_EQ(std::vector<std::string>{"X"}, input.componentLabels);
    EXPECT_EQ((std::set<unsigned>{7, 9}), input.alteredTexturesUID);
    ASSERT_EQ(1u, input.enumValues.size());
    EXPECT_EQ("Two", input.enumValues[0].text);
    // Index 15 is checked because a hash read that stopped early would leave it wrong.
    EXPECT_EQ(15, material->GetHash().bytes[15]);
    std::vector<uint8_t> written;
    WriteObjectToVector(*material, &written);
    EXPECT_EQ(stored, written);
}

TEST_F(ProceduralTest, ReadingClearsRunningFlagsAndNamesTheMissingPrototype)
{
    // A new material's defaults are checked first, on an object that has read nothing.
    ProceduralMaterial* fresh = Create<ProceduralMaterial>();
    EXPECT_EQ(9, fresh->GetWidth());
    EXPECT_EQ(9, fresh->GetHeight());
    EXPECT_TRUE(fresh->GetGenerateMipmaps());
    EXPECT_EQ(42, fresh->GetAnimationUpdateRate());

    ProceduralMaterial* material = Create<ProceduralMaterial>();
    material->SetName("Lava");
    std::vector<uint8_t> stored = MaterialPart("Lava");
    const std::vector<uint8_t> running = Bytes(kStoredProceduralMaterialRunningFlags);
    stored.insert(stored.end(), running.begin(), running.end());
    ReadObjectFromVector(material, stored);
    EXPECT_EQ(0x4u, material->GetFlags()) << "bits 0 and 16 describe a running material";
    EXPECT_EQ("Rock", material->GetPrototypeName());

    // The same material is read again, now from a form without a prototype name. It must fall back
    // to its own name, Lava, and not keep the Rock of the read before.
    stored = MaterialPart("Lava");
    const std::vector<uint8_t> unnamed = Bytes(kStoredProceduralMaterialNoPrototype);
    stored.insert(stored.end(), unnamed.begin(), unnamed.end());
    ReadObjectFromVector(material, stored);
    EXPECT_EQ("Lava", material->GetPrototypeName());
}

TEST_F(ProceduralTest, AnInputCountBeyondTheBytesLeftIsRefused)
{
    // The count in this fixture is larger than the remaining bytes could hold. The reader has to
    // notice that before it fills the list: the inputs stay empty and something is logged.
    ProceduralMaterial* material = Create<ProceduralMaterial>();
    std::vector<uint8_t> stored = MaterialPart("");
    const std::vector<uint8_t> hostile = Bytes(kStoredProceduralMaterialHugeInputCount);
    stored.insert(stored.end(), hostile.begin(), hostile.end());
    LogCapture log;
    ReadObjectFromVector(material, stored);
    EXPECT_TRUE(material->GetInputs().empty());
    EXPECT_FALSE(log.All().empty());
}

TEST_F(ProceduralTest, OutputFormatsPlaceholderAndBakedUploads)
{
    // Stored formats 1 and 3 share RGBA32, while 0 and 2 select the two PVRTC formats, with and
    // without alpha.
    const struct
    {
        int stored;
        TextureFormat format;
    } formats[] = {{0, kTexFormatPVRTC_RGBA4}, {1, kTexFormatRGBA32}, {2, kTexFormatPVRTC_RGB4}, {3, kTexFormatRGBA32}};
    for (const auto& f : formats)
        EXPECT_EQ(f.format, GetSubstanceTextureFormat(f.stored)) << f.stored;

    // No baked pixels: one opaque blue ARGB32 texel stands in, and usage mode 3 wakes up as 4.
    ProceduralTexture* waiting = Create<ProceduralTexture>();
    waiting->SetSubstanceFormat(2);
    waiting->SetUsageMode(3);
    waiting->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(1u, m_Device.uploads.size());
    const UploadCapturingDevice::Upload& placeholder = m_Device.uploads[0];
    EXPECT_EQ(1, placeholder.width);
    EXPECT_EQ(1, placeholder.height);
    EXPECT_EQ(unsigned(kTexFormatARGB32), placeholder.format);
    // The bytes are in ARGB order: alpha 255, red 0, green 0, blue 255.
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), placeholder.bytes);
    EXPECT_EQ(ProceduralTexture::kUploadStatePlaceholder, waiting->GetUploadState());
    // The texture goes on reporting the format that its stored value 2 selects, although the texel
    // sent to the device was ARGB32.
    EXPECT_EQ(kTexFormatPVRTC_RGB4, waiting->GetTextureFormat());
    EXPECT_EQ(4, waiting->GetUsageMode());

    // Baked pixels go up with their stored size and are released.
    ProceduralTexture* baked = Create<ProceduralTexture>();
    ReadObjectFromVector(baked, Bytes(kStoredProceduralTexture));
    // The fixture brings 5 bytes, too few for its size. Two texels of four bytes need 8, so the
    // data are replaced before the awake.
    baked->GetBakedData().assign(8, 7);
    baked->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(2u, m_Device.uploads.size());
    EXPECT_EQ(2, m_Device.uploads[1].width);
    EXPECT_EQ(unsigned(kTexFormatARGB32), m_Device.uploads[1].format);
    EXPECT_EQ(ProceduralTexture::kUploadStateBaked, baked->GetUploadState());
    EXPECT_TRUE(baked->GetBakedData().empty());
    EXPECT_EQ(2, baked->GetDataWidth());

    // Baked parameters claiming more than the pixels hold are refused.
    ProceduralTexture* short_ = Create<ProceduralTexture>();
    // This texture keeps the fixture's 5 bytes, so the upload stops with a message and the device
    // still counts the two earlier uploads.
    ReadObjectFromVector(short_, Bytes(kStoredProceduralTexture));
    LogCapture log;
    short_->UploadBakedTexture();
    EXPECT_EQ(2u, m_Device.uploads.size());
    EXPECT_EQ(1u, log.CountContaining("smaller than its size and format need"));
}

TEST_F(ProceduralTest, GeneratedPixelsUpdateInPlaceUntilInvalidatedAndKeepACopyWhenAsked)
{
    // The flag that asks for a copy sits on the material, so the texture needs its owner set
    // before the upload to find it.
    ProceduralMaterial* material = Create<ProceduralMaterial>();
    material->EnableFlag(ProceduralMaterial::kFlagKeepCPUCopy);
    ProceduralTexture* texture = Create<ProceduralTexture>();
    texture->SetSubstanceFormat(1);
    texture->SetOwner(material);
    // The buffer has 128 bytes. A full chain of 4x4, 2x2 and 1x1 texels at four bytes takes 64 +
    // 16 + 4 = 84, so it fits.
    std::vector<uint8_t> pixels(size_t(4 * 4 * 4 * 2), 9);
    SubstanceTexture generated{pixels.data(), 4, 4, 0};
    texture->UploadSubstanceTexture(generated);
    ASSERT_EQ(1u, m_Device.uploads.size());
    EXPECT_EQ(3, m_Device.uploads[0].mipCount) << "0 asks for the full chain";
    EXPECT_EQ(1u, m_Device.uploads[0].flags);
    EXPECT_EQ(ProceduralTexture::kUploadStateGenerated, texture->GetUploadState());
    // The kept copy is the top level alone: 4 x 4 x 4 = 64 bytes.
    EXPECT_EQ(64u, texture->GetBakedData().size());
    EXPECT_EQ(4, texture->GetBakedParameters().width);

    texture->UploadSubstanceTexture(generated);
    EXPECT_EQ(0u, m_Device.uploads[1].flags) << "same size, mips and format: updated in place";
    // Invalidating drops the match with the last upload, so the same pixels go up with flag 1
    // again, as they did the first time.
    texture->Invalidate();
    texture->UploadSubstanceTexture(generated);
    EXPECT_EQ(1u, m_Device.uploads[2].flags);
}

TEST_F(ProceduralTest, InputsFollowEnumerationClampAndRoundingRules)
{
    ProceduralMaterial* material = MakeMaterial(ProceduralMaterial::kInputTypeEnumeration, 4);
    // The value 4 lies midway between the choices 3 and 5, so it matches neither and the first in
    // the list is taken.
    material->GetInputs()[0].enumValues = {{3, "Three"}, {5, "Five"}};
    SubstanceValue value;
    value.scalar[0] = 4.0f;
    material->Callback_SetSubstanceInput("in", value);
    EXPECT_EQ(3.0f, material->GetInputs()[0].value.scalar[0]) << "not a choice: the first one";
    EXPECT_EQ(SubstanceInput::kFlagChanged, material->GetInputs()[0].flags & SubstanceInput::kFlagChanged);

    // Whole-number inputs are rounded before they are clamped, and halves go up: 12.5 gives 13,
    // where rounding to even would give 12. The value -0.4 rounds to zero, which equals the stored
    // value and so marks nothing.
    const struct
    {
        int internalType;
        unsigned flags;
        float in;
        float out;
    } cases[] = {
        {4, SubstanceInput::kFlagClamp, 7.6f, 7.0f},   // rounded to 8, then clamped
        {4, SubstanceInput::kFlagClamp, -0.4f, 0.0f},
        {4, 0, 12.5f, 13.0f},                           // rounded, not clamped
        {0, SubstanceInput::kFlagClamp, 7.4f, 7.0f},    // floats only clamped
        {0, 0, 7.4f, 7.4f},
    };
    for (const auto& c : cases)
    {
        // A new material for each case starts with the value 0 and no change flag, so one case
        // can't affect the next.
        ProceduralMaterial* m = MakeMaterial(0, c.internalType, c.flags);
        m->SetLoadingBehavior(4);
        SubstanceValue v;
        v.scalar[0] = c.in;
        m->Callback_SetSubstanceInput("in", v);
        EXPECT_EQ(c.out, m->GetInputs()[0].value.scalar[0]) << c.internalType << " " << c.in;
        // Only a value that differs from the stored one (0) marks the input and the material changed.
        EXPECT_EQ(c.out != 0.0f, m->IsFlagSet(ProceduralMaterial::kFlagInputsChanged)) << c.in;
        // A name that matches no input must be tolerated. No check follows, as getting past the
        // call is the test.
        m->Callback_SetSubstanceInput("missing", v);
    }
}

TEST_F(ProceduralTest, AClonesSavedPropertiesFollowItsOwnTextures)
{
    // The clone starts with the prototype's saved floats and texture references. Replacing a
    // texture must then touch the clone's own table, which shows that the two don't share one.
    ProceduralMaterial* prototype = MakeMaterial(0, 0);
    ProceduralTexture* original = Create<ProceduralTexture>();
    ProceduralTexture* copy = Create<ProceduralTexture>();
    const Tintforge::FastPropertyName mainTex("_MainTex"), glossiness("_Glossiness");
    prototype->GetWritableSavedProperties().m_TexEnvs[mainTex].m_Texture = PPtr<Texture>(original);
    prototype->GetWritableSavedProperties().m_Floats[glossiness] = 0.7f;

    ProceduralMaterial* clone = prototype->Clone();
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(0.7f, clone->GetSavedProperties().m_Floats.at(glossiness));
    EXPECT_EQ(original->GetInstanceID(), clone->GetSavedProperties().m_TexEnvs.at(mainTex).m_Texture.GetInstanceID());

    clone->ReplaceTextureReferences(*original, *copy);
    EXPECT_EQ(copy->GetInstanceID(), clone->GetSavedProperties().m_TexEnvs.at(mainTex).m_Texture.GetInstanceID());
    EXPECT_EQ(original->GetInstanceID(),
              prototype->GetSavedProperties().m_TexEnvs.at(mainTex).m_Texture.GetInstanceID())
        << "the prototype keeps its own texture";
}

TEST_F(ProceduralTest, PackingWithoutTheKitMarksEveryMaterialUnusableAndTheQueueIgnoresThem)
{
    // Two materials are packed but a single message is expected, so the failure is logged once for
    // the batch while each material is marked broken.
    std::vector<ProceduralMaterial*> materials = {MakeMaterial(0, 0), MakeMaterial(0, 0)};
    LogCapture log;
    ProceduralMaterial::PackSubstances(materials);
    EXPECT_EQ(1u, log.CountContaining("Failed to initialize substance linker"));
    for (ProceduralMaterial* material : materials)
        EXPECT_TRUE(material->IsFlagSet(ProceduralMaterial::kFlagBroken));

    // Both queue calls must drop a broken material. The input keeps its 0 although 5 was queued,
    // unlike the usable material in the next test, whose value is applied at once.
    SubstanceSystem system;
    SubstanceValue value;
    value.scalar[0] = 5.0f;
    system.QueueSubstance(materials[0]);
    system.QueueInput(materials[0], "in", value);
    EXPECT_EQ(0u, system.GetLoadingCount());
    EXPECT_EQ(0u, system.GetGenerationCount());
    EXPECT_FALSE(system.HasWaitingInputs(materials[0]));
    EXPECT_EQ(0.0f, materials[0]->GetInputs()[0].value.scalar[0]);
}

TEST_F(ProceduralTest, TheQueueLoadsMaterialsWithoutAHandleAndIntegratesAtMostFortyOneRecords)
{
    SubstanceSystem system;
    ProceduralMaterial* material = MakeMaterial(0, 0);
    SubstanceValue value;
    value.scalar[0] = 2.0f;
    system.QueueInput(material, "in", value);
    EXPECT_EQ(2.0f, material->GetInputs()[0].value.scalar[0]) << "no handle yet: applied at once";
    system.QueueSubstance(material);
    // Queueing the same material twice leaves one entry in the loading count.
    system.QueueSubstance(material);
    EXPECT_EQ(1u, system.GetLoadingCount());

    ProceduralTexture* texture = Create<ProceduralTexture>();
    texture->SetSubstanceFormat(1);
    for (int i = 0; i < 45; ++i)
    {
        // One 2x2 level at four bytes per texel fills the 16 bytes. The last field asks for one
        // level, since 0 would mean a full chain. The test doesn't free these buffers itself after
        // handing them to the system.
        SubstanceTexture generated{static_cast<uint8_t*>(VELTO_MALLOC(kMemSubstance, 16)), 2, 2, 1};
        std::memset(generated.buffer, i, 16);
        system.AddFinished(material, {{texture, generated}});
    }
    // One update integrates 41 of the 45 records, uploading the same texture each time, and leaves
    // 45 - 41 = 4 waiting.
    system.Update(false);
    EXPECT_EQ(4u, system.GetIntegrationCount());
    EXPECT_EQ(41u, m_Device.uploads.size());
    // Four records still point at the texture and the material is still queued for loading. After
    // both notifications neither list may hold anything that refers to them.
    system.NotifyTextureDestruction(texture);
    system.NotifySubstanceDestruction(material);
    EXPECT_EQ(0u, system.GetIntegrationCount());
    EXPECT_EQ(0u, system.GetLoadingCount());
    EXPECT_TRUE(material->IsFlagSet(ProceduralMaterial::kFlagDestructionReported));
}

TEST_F(ProceduralTest, TheEngineStepsSkipWithoutAGenerator)
{
    // The tests before this one build a local system. Here the global pointer is null, and the
    // hooks are registered all the same, so they have to cope with that.
    EXPECT_EQ(nullptr, GetSubstanceSystemPtr());
    const ModuleHooks& hooks = GetModuleHooks();
    ASSERT_NE(nullptr, hooks.playerLoop[kPlayerLoopHookUpdateSubstances]);
    // Running each step without a crash is the check, and the upload count at the end confirms
    // that none of them sent anything to the device.
    for (EngineStepSlot slot : {kEngineStepIntegrateSubstances, kEngineStepIntegrateSubstancesForced,
                                kEngineStepCountSubstanceLoad, kEngineStepWaitForSubstances})
    {
        ASSERT_NE(nullptr, hooks.engineSteps[slot]);
        RunEngineStep(slot);
    }
    CallPlayerLoopHook(kPlayerLoopHookUpdateSubstances);
    EXPECT_EQ(0u, m_Device.uploads.size());
}
} // namespace
