// Materials: colour conversion between the saved and live sheets, saved-versus-live values, queue,
// keywords, instantiated copies, the stored form against an independently written fixture, and bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Tests/Runtime/Shaders/MaterialFixture.h"
#include "Tests/Support/LogCapture.h"

using Velto::Material;

namespace
{
#include "Tests/Runtime/Shaders/Fixtures/MaterialReference.inc"

using MaterialTest = MaterialFixture;

// Exercises native materials, which keep values in two places: the saved sheet, which is stored
// and outlives a shader change, and the live sheet, which the passes read. Most tests make a
// material from shader text, set values, then compare GetSavedProperties with the live sheet,
// often through LiveVector. That helper answers -1 in all four components when the live sheet has
// no such vector, a colour no test sets. WriteMaterial and ReadMaterial carry a material to bytes
// and back for the stored-form tests. The rest covers shadow passes, hashes, instantiated copies,
// default materials and renderer property blocks.
ColorRGBAf LiveVector(Material& material, const char* name)
{
    const Vector4f* v = material.GetProperties()->FindVector(Tintforge::FastPropertyName(name));
    return v != nullptr ? ColorRGBAf(v->x, v->y, v->z, v->w) : ColorRGBAf(-1, -1, -1, -1);
}

// Runs the material's own transfer into a byte vector through the cached writer. The vector is
// returned only after CompleteWriting has finished the output, so the result can be compared byte
// for byte with a fixture.
std::vector<uint8_t> WriteMaterial(Material& material)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWrite transfer;
    transfer.GetCachedWriter().InitWrite(sink);
    material.VirtualRedirectTransfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Loads a material the way the player does: produced, read, then awoken.
Material* ReadMaterial(const unsigned char* data, size_t size)
{
    // The reader works on this copy, so it has to stay alive until the transfer is done. InitRead
    // is given its exact size, which bounds the read when a test passes shortened data.
    const std::vector<uint8_t> bytes(data, data + size);
    Material* material =
        static_cast<Material*>(Object::Produce(kMaterialClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    MemoryCacheReader source(bytes);
    StreamedBinaryRead transfer;
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    material->VirtualRedirectTransfer(transfer);
    // Awaking comes after the transfer, when the stored shader reference and the saved entries are
    // in place for it to work from.
    material->AwakeFromLoad(kDidLoadFromDisk);
    return material;
}

TEST_F(MaterialTest, ColourTaggedValuesAreLinearisedInTheLiveSheetOnlyInLinearSpace)
{
    const Tintforge::FastPropertyName color("_Color"), dir("_Dir");
    const ColorRGBAf half(0.5f, 0.5f, 0.5f, 0.5f);
    for (const bool linear : {true, false})
    {
        SCOPED_TRACE(linear ? "linear" : "gamma");
        // Chosen before the material exists, so every conversion in this round of the loop uses
        // the same setting.
        SetLinear(linear);
        Material* material = MakeMaterial(MakeShader(kLitShaderText));
        material->SetColor(color, half);
        EXPECT_EQ(half, material->GetSavedProperties().m_Colors.at(color));
        // On the sRGB curve 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4, about 0.2140. The alpha
        // expected below stays 0.5 in both rounds, because setting a whole colour converts red,
        // green and blue only.
        const float live = linear ? 0.2140f : 0.5f;
        EXPECT_TRUE(Near(ColorRGBAf(live, live, live, 0.5f), LiveVector(*material, "_Color")));
        // GetColor has to undo the conversion, so the caller gets back about the 0.5 it set. The
        // comparison needs a tolerance because in linear space the value has gone through the
        // curve twice, while the saved value above was never converted and is compared exactly.
        EXPECT_TRUE(Near(half, material->GetColor(color)));

        // A property declared as a vector is never converted.
        material->SetColor(dir, ColorRGBAf(0.5f, 0.25f, 0.5f, 1));
        EXPECT_EQ(ColorRGBAf(0.5f, 0.25f, 0.5f, 1), LiveVector(*material, "_Dir"));

        // A saved colour reaches the live sheet through the rebuild.
        material->GetWritableSavedProperties().m_Colors[color] = ColorRGBAf(1, 0.5f, 0, 1);
        // Writing to the map bypasses the setter, so the live sheet still holds the earlier colour
        // until this rebuild. Of the new values only the 0.5 in green shows the conversion, since
        // 0 and 1 map to themselves.
        material->BuildProperties();
        EXPECT_TRUE(Near(ColorRGBAf(1, linear ? 0.2140f : 0.5f, 0, 1), LiveVector(*material, "_Color")));

        // One component, alpha included, is converted like the others.
        material->SetColorIndexed(color, 3, 0.5f);
        EXPECT_NEAR(linear ? 0.2140f : 0.5f, LiveVector(*material, "_Color").a, 0.002f);
        EXPECT_EQ(0.5f, material->GetSavedProperties().m_Colors.at(color).a);
    }
}

TEST_F(MaterialTest, SettersUpdateOnlyExistingSavedEntriesAndAShaderChangeRebuildsFromThem)
{
    Material* material = MakeMaterial(MakeShader(kLitShaderText));
    // The shader declares _Cutoff, so the saved sheet has had an entry for it since the material
    // was made. It does not declare _Extra, so a value set under that name goes to the live sheet
    // alone.
    const Tintforge::FastPropertyName cutoff("_Cutoff"), extra("_Extra");
    material->SetFloat(cutoff, 0.75f);
    material->SetFloat(extra, 2.0f);
    EXPECT_EQ(0.75f, material->GetSavedProperties().m_Floats.at(cutoff));
    EXPECT_EQ(0u, material->GetSavedProperties().m_Floats.count(extra));
    EXPECT_EQ(2.0f, material->GetFloat(extra));
    EXPECT_TRUE(material->HasProperty(extra));

    // The text is the same but the shader object is new, which is enough to have the live sheet
    // rebuilt. The rebuild starts from the shader's defaults and the saved entries: _Cutoff comes
    // back as 0.75, and _Extra, in neither of them, reads as 0.
    material->SetShader(MakeShader(kLitShaderText));
    EXPECT_EQ(0.0f, material->GetFloat(extra)) << "a value only the live sheet held is gone";
    EXPECT_FALSE(material->HasProperty(extra));
    EXPECT_EQ(0.75f, material->GetFloat(cutoff)) << "the saved value is poured into the new sheet";

    // A texture the saved sheet has no entry for lives in the live sheet only and is not reported.
    Texture2D* texture = Create<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
    const Tintforge::FastPropertyName detail("_Detail"), mainTex("_MainTex");
    material->SetTexture(detail, texture);
    // Both sides are checked: the live sheet did take the texture, yet GetTexture answers null
    // because the saved sheet has no entry for the name.
    EXPECT_NE(nullptr, material->GetProperties()->GetTexEnv(detail));
    EXPECT_EQ(nullptr, material->GetTexture(detail));
    material->SetTexture(mainTex, texture);
    EXPECT_EQ(texture, material->GetTexture(mainTex));
    material->SetTextureOffset(mainTex, Vector2f(0.25f, 0.5f));
    EXPECT_EQ(Vector2f(0.25f, 0.5f), material->GetTextureOffset(mainTex));
    EXPECT_EQ(Vector2f(0.25f, 0.5f), material->GetSavedProperties().m_TexEnvs.at(mainTex).m_Offset);
    // One animated component at a time: the second of the scale, the second of the offset.
    material->SetTextureScaleAndOffsetIndexed(mainTex, 1, 3.0f);
    material->SetTextureScaleAndOffsetIndexed(mainTex, 3, 0.125f);
    EXPECT_EQ(Vector2f(1.0f, 3.0f), material->GetSavedProperties().m_TexEnvs.at(mainTex).m_Scale);
    EXPECT_EQ(Vector2f(0.25f, 0.125f), material->GetTextureOffset(mainTex));
    EXPECT_EQ(Vector2f(0.25f, 0.125f), material->GetSavedProperties().m_TexEnvs.at(mainTex).m_Offset);
    // The whole scale reaches both sheets, so a saved material keeps it.
    material->SetTextureScale(mainTex, Vector2f(2.0f, 0.5f));
    // The live sheet keeps the placement as a matrix, with the scale on its diagonal: x at (0, 0)
    // and y at (1, 1).
    const Matrix4x4f& live = material->GetProperties()->GetTexEnv(mainTex)->GetMatrix();
    EXPECT_EQ(Vector2f(2.0f, 0.5f), Vector2f(live.Get(0, 0), live.Get(1, 1)));
    EXPECT_EQ(Vector2f(2.0f, 0.5f), material->GetSavedProperties().m_TexEnvs.at(mainTex).m_Scale);
}

// The calls that set a shadow pass return the address of the applied pass's channels, so comparing
// addresses tells which pass was used.
TEST_F(MaterialTest, EachShadowPassAppliesItsOwnPass)
{
    Shader* shader = MakeShader("Shader \"Shadows\" { SubShader {"
                                " Pass { Tags { \"LightMode\"=\"ShadowCaster\" } }"
                                " Pass { Tags { \"LightMode\"=\"ShadowCollector\" } } } }");
    Material* material = MakeMaterial(shader);
    const Tintforge::Pass* caster = shader->GetShadowCasterPassToUse(0);
    const Tintforge::Pass* collector = shader->GetShadowCollectorPassToUse(0);
    ASSERT_NE(nullptr, caster);
    ASSERT_NE(nullptr, collector);
    // If both look-ups gave the same pass, the comparisons below could not tell a caster from a
    // collector.
    ASSERT_NE(caster, collector);
    EXPECT_EQ(&caster->GetChannels(), material->SetShadowCasterPass(0));
    EXPECT_EQ(&collector->GetChannels(), material->SetShadowCollectorPass(0));
    // A null shader means the material's own one, so the results match those of the two calls
    // above.
    EXPECT_EQ(&caster->GetChannels(), material->SetShadowCasterPassWithShader(nullptr, 0));
    EXPECT_EQ(&collector->GetChannels(), material->SetShadowCollectorPassWithShader(nullptr, 0));
    // Another shader's passes, through this material's properties.
    Shader* other = MakeShader("Shader \"Other\" { SubShader {"
                               " Pass { Tags { \"LightMode\"=\"ShadowCollector\" } } } }");
    EXPECT_EQ(&other->GetShadowCollectorPassToUse(0)->GetChannels(),
              material->SetShadowCollectorPassWithShader(other, 0));
    // The other shader has a collector but no caster. The answer is null, and the material's own
    // caster is not used in its place.
    EXPECT_EQ(nullptr, material->SetShadowCasterPassWithShader(other, 0));
}

// Both shadow passes run a program that reads _Cutoff and _Tint, while _Gloss is declared but read
// by neither. Changing one of the first two must change both hashes, and changing _Gloss must
// change none.
TEST_F(MaterialTest, ShadowPassHashesFollowEveryValueTheirProgramsReadAndOnlyThose)
{
    const std::string program =
        "Program \"vp\" { SubProgram \"gles3 \" { Float 0 [_Cutoff] Vector 1 [_Tint] \"!!GLES3\" } }";
    Shader* shader = MakeShader("Shader \"Hashed\" { Properties { _Cutoff (\"a\", Float) = 0.5"
                                " _Tint (\"t\", Vector) = (1,1,1,1) _Gloss (\"g\", Float) = 1 } SubShader {"
                                " Pass { Tags { \"LightMode\"=\"ShadowCaster\" } " + program + " }"
                                " Pass { Tags { \"LightMode\"=\"ShadowCollector\" } " + program + " } } }");
    Material* reference = MakeMaterial(shader);
    // A hash of 0 on every material would make the equality checks below hold without showing
    // anything, so both are first required to be non-zero.
    ASSERT_NE(0u, reference->GetShadowCasterHash());
    ASSERT_NE(0u, reference->GetShadowCollectorHash());
    // Gives two answers, the caster's hash first and the collector's second, each saying whether
    // it equals the reference material's.
    const auto hashesEqual = [&](Material* material) {
        return std::make_pair(material->GetShadowCasterHash() == reference->GetShadowCasterHash(),
                              material->GetShadowCollectorHash() == reference->GetShadowCollectorHash());
    };
    EXPECT_EQ(std::make_pair(true, true), hashesEqual(MakeMaterial(shader))) << "the same values";
    const struct
    {
        const char* name;
        bool vector, read;
    } cases[] = {{"_Cutoff", false, true}, {"_Tint", true, true}, {"_Gloss", false, false}};
    // The value has to differ from every default in the shader text, 0.5 for _Cutoff and 1 for the
    // others, or the change would be no change.
    const ColorRGBAf quarter(0.25f, 0.25f, 0.25f, 0.25f);
    for (const auto& c : cases)
    {
        const Tintforge::FastPropertyName name(c.name);
        Material* changed = MakeMaterial(shader);
        // The same value takes two routes: `changed` gets it from a setter, `built` has it written
        // into the saved map and picks it up in the rebuild further down.
        Material* built = MakeMaterial(shader);
        if (c.vector)
        {
            changed->SetColor(name, quarter);
            built->GetWritableSavedProperties().m_Colors[name] = quarter;
        }
        else
        {
            changed->SetFloat(name, 0.25f);
            built->GetWritableSavedProperties().m_Floats[name] = 0.25f;
        }
        // For _Cutoff and _Tint the pair expected is (false, false), both hashes moved; for _Gloss
        // it is (true, true), both still equal to the reference.
        EXPECT_EQ(std::make_pair(!c.read, !c.read), hashesEqual(changed)) << c.name;
        // The hash made on a change is the one a material built with that value gets.
        built->BuildProperties();
        EXPECT_EQ(built->GetShadowCasterHash(), changed->GetShadowCasterHash()) << c.name;
        EXPECT_EQ(built->GetShadowCollectorHash(), changed->GetShadowCollectorHash()) << c.name;
    }
}

TEST_F(MaterialTest, AMaterialsMemoryCountsItsLiveSheet)
{
    Material* plain = MakeMaterial(MakeShader(kPlainShaderText));
    Material* lit = MakeMaterial(MakeShader(kLitShaderText));
    ASSERT_NE(nullptr, lit->GetProperties());
    // These are lower bounds, since the total may include more than the parts named here. For the
    // lit material the bound is the object itself plus what its live sheet reports.
    EXPECT_GE(plain->GetRuntimeMemorySize(), int(sizeof(Material)));
    EXPECT_GE(lit->GetRuntimeMemorySize(), int(sizeof(Material) + lit->GetProperties()->GetMemoryUsage()));
    EXPECT_GT(lit->GetRuntimeMemorySize(), plain->GetRuntimeMemorySize()) << "four properties cost more than none";
}

TEST_F(MaterialTest, ForwardAddPassesCastFullShadowsWhereTheyAskForThem)
{
    RenderMaterials* materials = GetRenderMaterials();
    ASSERT_NE(nullptr, materials);
    const std::string base = "Pass { Tags { \"LightMode\"=\"ForwardBase\" } } ";
    // The two shaders have the same passes and differ, apart from their names, only in the
    // SHADOWSUPPORT tag of the ForwardAdd pass, so the differing answers come from that tag.
    Shader* shadowed = MakeShader("Shader \"Shadowed\" { SubShader { " + base +
                                  "Pass { Tags { \"LightMode\"=\"ForwardAdd\" \"SHADOWSUPPORT\"=\"true\" } } } }");
    Shader* plain = MakeShader("Shader \"Unshadowed\" { SubShader { " + base +
                               "Pass { Tags { \"LightMode\"=\"ForwardAdd\" } } } }");
    EXPECT_TRUE(materials->ForwardAddSupportsShadows(*shadowed, 0));
    EXPECT_FALSE(materials->ForwardAddSupportsShadows(*plain, 0));
    EXPECT_FALSE(materials->ForwardAddSupportsShadows(*shadowed, 3)); // no such sub-shader
}

TEST_F(MaterialTest, TheSavedSheetTakesOnlyDefaultsItLacksAndSaysWhetherItTookAny)
{
    Tintforge::PropertySheet defaults;
    defaults.SetFloat(Tintforge::FastPropertyName("_Gloss"), 0.5f);
    defaults.SetVector(Tintforge::FastPropertyName("_Tint"), Vector4f(1, 0, 0, 1));
    VeltoPropertySheet saved;
    // The first call takes _Gloss and _Tint into the empty sheet and returns true. The second
    // finds both present and returns false, so the result tells a caller whether the saved sheet
    // changed.
    EXPECT_TRUE(saved.AddNewTintforgeProps(defaults));
    EXPECT_FALSE(saved.AddNewTintforgeProps(defaults)) << "nothing new the second time";
    EXPECT_FALSE(VeltoPropertySheet().AddNewTintforgeProps(Tintforge::PropertySheet())) << "nothing to take";
    EXPECT_EQ(0.5f, saved.m_Floats.at(Tintforge::FastPropertyName("_Gloss")));

    // A texture comes with its placement; one the saved sheet holds keeps its own.
    const Tintforge::FastPropertyName detail("_Detail"), mask("_Mask");
    defaults.SetTextureScale(detail, 2, 3);
    defaults.SetTextureOffset(detail, 0.5f, 0.25f);
    defaults.SetTextureScale(mask, 4, 4);
    // Writing to the entry creates it before the defaults are offered, so the default scale of (4,
    // 4) must not replace it. The call still returns true because _Detail is new.
    saved.m_TexEnvs[mask].m_Scale = Vector2f(0.5f, 0.5f);
    EXPECT_TRUE(saved.AddNewTintforgeProps(defaults));
    EXPECT_EQ(Vector2f(2, 3), saved.m_TexEnvs.at(detail).m_Scale);
    EXPECT_EQ(Vector2f(0.5f, 0.25f), saved.m_TexEnvs.at(detail).m_Offset);
    EXPECT_EQ(Vector2f(0.5f, 0.5f), saved.m_TexEnvs.at(mask).m_Scale);
}

// Two dependencies are declared, because with a single one a look-up that ignored the requested
// name would give the right answer too. A name that was not declared gives an empty string.
TEST_F(MaterialTest, AShaderNamesEachDependencyItsOwnShader)
{
    MakeShader("Shader \"Dep/X\" { SubShader { Pass { } } }");
    MakeShader("Shader \"Dep/Y\" { SubShader { Pass { } } }");
    Shader* shader = MakeShader("Shader \"Deps\" { SubShader { Pass { } }"
                                " Dependency \"First\" = \"Dep/X\" Dependency \"Second\" = \"Dep/Y\" }");
    const Tintforge::IntShader& runtime = *shader->GetRuntimeShader();
    EXPECT_EQ("Dep/X", runtime.GetDependency("First"));
    EXPECT_EQ("Dep/Y", runtime.GetDependency("Second"));
    EXPECT_EQ("", runtime.GetDependency("Third"));
}

TEST_F(MaterialTest, ReparsingAShaderRefreshesTheHashesOfItsMaterials)
{
    Shader* shader = MakeShader("Shader \"State\" { Properties { _Cull (\"c\", Float) = 0 }"
                                " SubShader { Pass { Cull [_Cull] } } }");
    Material* material = MakeMaterial(shader);
    Material* other = MakeMaterial(MakeShader(kLitShaderText));
    // Both hashes have to be taken before the new text is set, as the checks at the end compare
    // against them.
    const uint32_t before = material->GetStateKeyHash(), otherBefore = other->GetStateKeyHash();
    // The Shader object stays the same and only its text changes, so the existing material still
    // refers to it. The new pass state also reads _ZW, which has to reach both the material's
    // properties and its state hash.
    shader->SetShaderScript("Shader \"State\" { Properties { _Cull (\"c\", Float) = 0 _ZW (\"z\", Float) = 1 }"
                            " SubShader { Pass { Cull [_Cull] ZWrite [_ZW] } } }");
    // The same hash a material made on the new text gets; a material on another shader is left alone.
    Material* fresh = MakeMaterial(shader);
    EXPECT_EQ(fresh->GetStateKeyHash(), material->GetStateKeyHash());
    EXPECT_NE(before, material->GetStateKeyHash());
    EXPECT_TRUE(material->HasProperty(Tintforge::FastPropertyName("_ZW")));
    EXPECT_EQ(otherBefore, other->GetStateKeyHash());
}

TEST_F(MaterialTest, TheSavedSheetTakesInTheShadersMissingPropertiesButNotTextureCompanions)
{
    Material* material = MakeMaterial(MakeShader(kLitShaderText));
    const VeltoPropertySheet& saved = material->GetSavedProperties();
    const VeltoPropertySheet::VeltoTexEnv& mainTex = saved.m_TexEnvs.at(Tintforge::FastPropertyName("_MainTex"));
    // A texture entry starts with scale 1, offset 0 and no texture reference. The "white" of the
    // shader text is a default for drawing and is not saved as an object, hence the instance ID 0.
    EXPECT_EQ(Vector2f(1, 1), mainTex.m_Scale);
    EXPECT_EQ(Vector2f(0, 0), mainTex.m_Offset);
    EXPECT_EQ(0, mainTex.m_Texture.GetInstanceID());
    EXPECT_EQ(0.5f, saved.m_Floats.at(Tintforge::FastPropertyName("_Cutoff")));
    EXPECT_EQ(1u, saved.m_Colors.count(Tintforge::FastPropertyName("_Color")));
    // The saved sheet has one map for colours and vectors, so the vector property _Dir is found
    // among the colours.
    EXPECT_EQ(1u, saved.m_Colors.count(Tintforge::FastPropertyName("_Dir")));
    // The vectors that go with a texture, its scale with offset and its texel size, must not
    // become saved colours. Scale and offset are already part of the texture's own entry.
    EXPECT_EQ(0u, saved.m_Colors.count(Tintforge::FastPropertyName("_MainTex_ST")));
    EXPECT_EQ(0u, saved.m_Colors.count(Tintforge::FastPropertyName("_MainTex_TexelSize")));
}

TEST_F(MaterialTest, QueueKeywordsCopiesAndTheErrorShaderStandIn)
{
    Material* material = MakeMaterial(MakeShader(kLitShaderText));
    EXPECT_EQ(2000, material->GetActualRenderQueue());
    material->SetCustomRenderQueue(2500);
    EXPECT_EQ(2500, material->GetActualRenderQueue());
    material->SetCustomRenderQueue(-1);
    EXPECT_EQ(2000, material->GetActualRenderQueue());
    // Only -1 means that no queue is set. A test for zero or for a positive number in its place
    // would lose queue 0.
    material->SetCustomRenderQueue(0);
    EXPECT_EQ(0, material->GetActualRenderQueue()) << "queue 0 is a queue";
    material->SetCustomRenderQueue(-1);
    Material* glass = MakeMaterial(MakeShader("Shader \"Glass\" { SubShader { Tags { \"Queue\" = \"Transparent\" }"
                                              " Pass { } } }"));
    EXPECT_EQ(3000, glass->GetActualRenderQueue()) << "its shader's queue";

    material->EnableKeyword("MATERIAL_KEY");
    material->EnableKeyword("MATERIAL_KEY");
    // Enabling a keyword twice lists it once.
    EXPECT_EQ(std::vector<std::string>{"MATERIAL_KEY"}, material->GetShaderKeywords());
    const uint64_t oneBit = material->GetShaderKeywordSet().GetMask();
    EXPECT_NE(0u, oneBit);
    // Fill the table: a keyword left without an index is listed but sets no bit.
    for (int i = 0; keywords::GetKeywordCount() < keywords::kMaxKeywords; ++i)
        keywords::Create("FILLER_" + std::to_string(i));
    material->EnableKeyword("NO_ROOM_LEFT");
    // The list grows to two while the mask keeps its earlier value. The name is remembered even
    // though no index was left for it, so the list and the mask can disagree.
    EXPECT_EQ(2u, material->GetShaderKeywords().size());
    EXPECT_EQ(oneBit, material->GetShaderKeywordSet().GetMask());

    // Applying a pass adds the material's keywords for the pass only.
    g_ShaderKeywords.Reset();
    EXPECT_NE(nullptr, material->SetPass(0));
    EXPECT_EQ(0u, g_ShaderKeywords.GetMask());
    // No other shader given: its own shader's pass.
    EXPECT_EQ(material->SetPass(1), material->SetPassWithShader(1, nullptr, 0));
    EXPECT_EQ(material->SetPass(1), material->SetPassWithShader(1, material->GetShader(), 0));
    EXPECT_EQ(0u, g_ShaderKeywords.GetMask());

    // The owner only has to be an object, so a texture will do here in place of a real renderer.
    Object* renderer = Create<Texture2D>();
    material->SetName("Wood");
    Material* copy = Material::GetInstantiatedMaterial(material, renderer, true);
    EXPECT_NE(material, copy);
    EXPECT_STREQ("Wood (Instance)", copy->GetName());
    // The copy already belongs to this owner, so asking again returns it and does not make a
    // second copy.
    EXPECT_EQ(copy, Material::GetInstantiatedMaterial(copy, renderer, true));
    // Without an owner, a material nobody owns is its own instance.
    EXPECT_EQ(material, Material::GetInstantiatedMaterial(material, nullptr, true));
    EXPECT_EQ(material->GetShaderKeywords(), copy->GetShaderKeywords());
    EXPECT_NE(material->GetProperties(), copy->GetProperties()) << "the copy owns a sheet of its own";

    // No shader: the error shader draws, with its own defaults in the live sheet.
    Material* bare = MakeMaterial(nullptr);
    EXPECT_EQ(m_ErrorShader, bare->GetShader());
    // The colour comes from the _Color default the fixture's error shader declares, (1, 0, 1, 1),
    // and would be all -1 if that shader's properties had not been poured in.
    EXPECT_EQ(ColorRGBAf(1, 0, 1, 1), LiveVector(*bare, "_Color"));
    EXPECT_NE(nullptr, bare->SetPass(0));
    // A texture given to it has no property of its shader to go to.
    bare->SetTexture(Tintforge::FastPropertyName("_MainTex"), MakePatterned(2, 2, kTexFormatRGBA32));
    EXPECT_EQ(nullptr, bare->GetProperties()->GetTexEnv(Tintforge::FastPropertyName("_MainTex")));
    EXPECT_NE(nullptr, bare->SetPass(0));
}

TEST_F(MaterialTest, TheDefaultMaterialsOfAnEarlierRegistryNeverNameItsLaterObjects)
{
    // The identifiers are kept as plain numbers because the material objects themselves are
    // destroyed below.
    const int defaultID = Material::GetDefault()->GetInstanceID();
    const int diffuseID = Material::GetDefaultDiffuseMaterial()->GetInstanceID();
    // Clean-up and a new start in the same process: identifiers made in code are handed out again from
    // the start, downwards.
    std::vector<Object*> all;
    // Everything is gathered before the first object is destroyed, so the search does not run over
    // a registry that is being emptied.
    Object::FindObjectsOfType(kObjectClassID, &all, false);
    for (Object* object : all)
        DestroySingleObject(object);
    // The error shader's runtime shader is the default one, which its shader object does not own.
    Shader::UnloadDefaultTintforgeShader();
    StopRegistry();
    StartRegistry({});
    // The new registry begins empty, so a default shader is needed before the default materials
    // can be made again.
    Shader::SetDefaultShaderForTests(MakeShader(kLitShaderText));
    int lastID = 0;
    // Identifiers fall as objects are made, so the loop runs until the newest is at or below both
    // old ones. With -20 and -24, say, it ends once -24 or lower is reached. By then both numbers
    // have been handed out again, and a default material remembered by number alone would find
    // some other object.
    while (lastID > defaultID || lastID > diffuseID)
        lastID = Create<Texture2D>()->GetInstanceID();

    // Capturing starts only now, so the count covers just the two look-ups and not the restart
    // before them.
    LogCapture cap;
    Material* fresh = Material::GetDefault();
    Material* freshDiffuse = Material::GetDefaultDiffuseMaterial();
    EXPECT_EQ(0u, cap.Count()) << cap.All();
    ASSERT_NE(nullptr, fresh);
    ASSERT_NE(nullptr, freshDiffuse);
    EXPECT_TRUE(fresh->IsDerivedFrom(kMaterialClassID));
    EXPECT_TRUE(freshDiffuse->IsDerivedFrom(kMaterialClassID));
    EXPECT_NE(fresh, freshDiffuse);
    // A second request gives the same object, so the default is made anew once and then kept.
    EXPECT_EQ(fresh, Material::GetDefault());
}

TEST_F(MaterialTest, ClearingPropertiesDropsTheLiveSheetUntilTheNextUse)
{
    Material* material = MakeMaterial(MakeShader(kLitShaderText));
    material->SetFloat(Tintforge::FastPropertyName("_Cutoff"), 0.25f);
    // GetPropertiesIfBuilt only reports the sheet, whereas GetProperties and the value getters
    // build a missing one. Using those here would undo the state being checked.
    ASSERT_NE(nullptr, material->GetPropertiesIfBuilt());
    Material::ClearAllMaterialProperties();
    EXPECT_EQ(nullptr, material->GetPropertiesIfBuilt());
    EXPECT_TRUE(material->GetPropertiesChanged());
    // The live sheet is gone at this point, so the 0.25 can only come from the saved sheet,
    // through a rebuild that this read sets off.
    EXPECT_EQ(0.25f, material->GetFloat(Tintforge::FastPropertyName("_Cutoff")));
    // Setting up a pass is what lowers the changed flag; the read above does not count as that.
    material->SetPass(0);
    EXPECT_FALSE(material->GetPropertiesChanged());
}

// A renderer's own copy of a material starts from the material's live values, those its shader does not
// declare included; a material whose live sheet was dropped gives a copy that builds its own.
TEST_F(MaterialTest, AnInstantiatedCopyTakesTheLiveValuesOrBuildsItsOwnSheet)
{
    Object* renderer = Create<Texture2D>();
    const Tintforge::FastPropertyName glow("_Glow"), cutoff("_Cutoff");
    Material* material = MakeMaterial(MakeShader(kLitShaderText));
    material->SetColor(glow, ColorRGBAf(0.25f, 0.5f, 0.75f, 1)); // not in the shader: the live sheet only
    material->SetFloat(cutoff, 0.75f);
    Material* copy = Material::GetInstantiatedMaterial(material, renderer, true);
    ASSERT_NE(material, copy);
    ASSERT_NE(nullptr, copy->GetPropertiesIfBuilt());
    EXPECT_NE(material->GetPropertiesIfBuilt(), copy->GetPropertiesIfBuilt());
    // The saved sheet has no entry for _Glow, so the copy can have it only from the other's live
    // sheet.
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 0.75f, 1), LiveVector(*copy, "_Glow"));
    EXPECT_EQ(0.75f, copy->GetFloat(cutoff));

    Material* dropped = MakeMaterial(MakeShader(kLitShaderText));
    dropped->SetFloat(cutoff, 0.125f);
    // The call is static and not tied to `dropped`, so `material` and `copy` are not used again
    // after it.
    Material::ClearAllMaterialProperties();
    ASSERT_EQ(nullptr, dropped->GetPropertiesIfBuilt());
    Material* fresh = Material::GetInstantiatedMaterial(dropped, renderer, true);
    EXPECT_EQ(nullptr, fresh->GetPropertiesIfBuilt()) << "built on first use, for its own shader";
    // This read builds the copy's sheet. The 0.125 was set on a declared property, so it was in
    // the saved sheet and came over with the copy.
    EXPECT_EQ(0.125f, fresh->GetFloat(cutoff));
    EXPECT_NE(nullptr, fresh->SetPass(0));
}

// Copying another material's properties takes its values and marks the properties changed, so the next
// pass set-up drops display lists recorded with the old ones.
TEST_F(MaterialTest, CopyingPropertiesTakesTheOtherValuesAndMarksThemChanged)
{
    Material* source = MakeMaterial(MakeShader(kLitShaderText));
    source->SetFloat(Tintforge::FastPropertyName("_Cutoff"), 0.125f);
    Material* copy = MakeMaterial(MakeShader(kLitShaderText));
    // A pass is set up first to lower the changed flag, so that the flag seen after copying was
    // raised by the copying itself.
    copy->SetPass(0);
    ASSERT_FALSE(copy->GetPropertiesChanged());
    copy->CopyPropertiesFromMaterial(*source);
    EXPECT_TRUE(copy->GetPropertiesChanged());
    EXPECT_EQ(0.125f, copy->GetFloat(Tintforge::FastPropertyName("_Cutoff")));
    // The saved sheet is checked too: a value that reached only the live sheet would be lost at
    // the next rebuild.
    EXPECT_EQ(0.125f, copy->GetSavedProperties().m_Floats.at(Tintforge::FastPropertyName("_Cutoff")));
}

TEST_F(MaterialTest, SwappingAFailedShaderOrDroppingEveryShaderInvalidatesEveryMaterialsDisplayLists)
{
    Shader* shader = MakeShader(kLitShaderText);
    Material* first = MakeMaterial(shader);
    Material* second = MakeMaterial(MakeShader(kLitShaderText));
    first->SetFloat(Tintforge::FastPropertyName("_Cutoff"), 0.25f);
    second->SetFloat(Tintforge::FastPropertyName("_Cutoff"), 0.5f);
    // Both flags have to be up first, or finding them lowered afterwards would show nothing.
    ASSERT_TRUE(first->GetPropertiesChanged());
    ASSERT_TRUE(second->GetPropertiesChanged());
    Shader::MarkShaderHasErrors(shader);
    // Marking only records the failure, and this call acts on it. The second material uses a
    // shader without errors, yet its flag has to go down as well.
    Shader::HandleShadersWithErrors();
    EXPECT_FALSE(first->GetPropertiesChanged());
    EXPECT_FALSE(second->GetPropertiesChanged());

    // Raises the flag again, so that the check after DeleteAllShaders does not pass on what the
    // previous step left behind.
    second->SetFloat(Tintforge::FastPropertyName("_Cutoff"), 0.75f);
    std::vector<int> dropped;
    Shader::DeleteAllShaders(dropped);
    EXPECT_FALSE(second->GetPropertiesChanged());
    // The list filled by DeleteAllShaders says what to bring back, so the two calls belong
    // together and the tear-down meets shaders that exist again.
    Shader::RecreateAllShaders(dropped);
}

TEST_F(MaterialTest, TheStoredFormMatchesTheIndependentFixtureAndRoundTrips)
{
    Material* glass = ReadMaterial(kGlassMaterial, sizeof(kGlassMaterial));
    EXPECT_STREQ("Glass", glass->GetName());
    EXPECT_EQ(2500, glass->GetActualRenderQueue());
    EXPECT_EQ((std::vector<std::string>{"_EMISSION", "FOG_ON"}), glass->GetShaderKeywords());
    // The stored shader reference finds no shader in this test, so the error shader is used in its
    // place.
    EXPECT_EQ(m_ErrorShader, glass->GetShader());

    // Intern the later names first, so the ids disagree with the byte-wise order the file must keep.
    Tintforge::FastPropertyName("_Stencil");
    Material* fresh = MakeMaterial(nullptr);
    fresh->SetName("Glass");
    fresh->SetShaderKeywords({"_EMISSION", "FOG_ON"});
    fresh->SetCustomRenderQueue(2500);
    VeltoPropertySheet& saved = fresh->GetWritableSavedProperties();
    // Making the material may have taken the error shader's defaults into the saved sheet. They
    // are removed so that the written bytes contain only the entries added below.
    saved.Clear();
    saved.m_Floats[Tintforge::FastPropertyName("_Stencil")] = 3;
    saved.m_Floats[Tintforge::FastPropertyName("_Cutoff")] = 0.25f;
    saved.m_Colors[Tintforge::FastPropertyName("_Color")] = ColorRGBAf(1, 0.5f, 0, 1);
    VeltoPropertySheet::VeltoTexEnv env;
    env.m_Scale = Vector2f(2, 2);
    env.m_Offset = Vector2f(0.5f, 0);
    saved.m_TexEnvs[Tintforge::FastPropertyName("_MainTex")] = env;
    EXPECT_EQ(std::vector<uint8_t>(kGlassMaterial, kGlassMaterial + sizeof(kGlassMaterial)), WriteMaterial(*fresh));

    // What was read is what is written: the loaded sheet kept exactly the stored entries.
    EXPECT_EQ(std::vector<uint8_t>(kGlassMaterial, kGlassMaterial + sizeof(kGlassMaterial)), WriteMaterial(*glass));

    Material* twice = ReadMaterial(kRepeatedNameMaterial, sizeof(kRepeatedNameMaterial));
    // The sheet is keyed by name, so a name that occurs more than once in the data ends as a
    // single entry, here with 0.25.
    EXPECT_EQ(0.25f, twice->GetSavedProperties().m_Floats.at(Tintforge::FastPropertyName("_Cutoff")));
}

TEST_F(MaterialTest, AMaterialNamingMissingObjectsLoadsWithDefaultsAndKeepsWhatItCouldNotUse)
{
    LogCapture log;
    Material* material = ReadMaterial(kDanglingMaterial, sizeof(kDanglingMaterial));
    EXPECT_EQ(m_ErrorShader, material->GetShader());
    // The texture reference in the data leads to no object, so the getter answers null, while the
    // reference itself stays in the saved sheet, as the read-back below shows.
    EXPECT_EQ(nullptr, material->GetTexture(Tintforge::FastPropertyName("_MainTex")));
    EXPECT_EQ(ColorRGBAf(0, 1, 0, 1), LiveVector(*material, "_Color")) << "declared by the error shader";
    // HasProperty looks at the live sheet. _Unknown is not declared by the error shader, so it
    // stays in the saved sheet and is not reported.
    EXPECT_FALSE(material->HasProperty(Tintforge::FastPropertyName("_Unknown")));
    EXPECT_NE(nullptr, material->SetPass(0));

    // Written back, the entries it could not use are still there.
    const std::vector<uint8_t> bytes = WriteMaterial(*material);
    Material* again = ReadMaterial(bytes.data(), bytes.size());
    // The identifiers themselves must survive. If the object found in their place were written,
    // loading and saving once while the shader or texture was absent would lose the link for good.
    EXPECT_EQ(987654, again->GetShaderPPtr().GetInstanceID());
    EXPECT_EQ(876543,
              again->GetSavedProperties().m_TexEnvs.at(Tintforge::FastPropertyName("_MainTex")).m_Texture.GetInstanceID());
    EXPECT_EQ(7.0f, again->GetSavedProperties().m_Floats.at(Tintforge::FastPropertyName("_Unknown")));

    // Truncated data loads as far as it goes, without a crash.
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(bytes.size() / 2));
    // Only the first half of the bytes is passed on. What matters is that reading ends at that
    // limit and leaves a material whose shader can still be asked for.
    Material* partial = ReadMaterial(cut.data(), cut.size());
    EXPECT_EQ(m_ErrorShader, partial->GetShader());
}
} // namespace

// A renderer's property block reaches the material for the properties the sub-shader's passes read, as a
// colour, a float or a matrix by the value's shape; a property no pass reads, a shader whose passes read no
// property, and a missing shader or sub-shader leave the material as it was.
TEST_F(MaterialTest, ARenderersPropertyBlockOverridesOnlyWhatThePassesRead)
{
    RenderMaterials* materials = GetRenderMaterials();
    ASSERT_NE(nullptr, materials);
    // The first pass reads the float, the second the colour and the matrix.
    Shader* reads = MakeShader(
        "Shader \"Block\" { Properties { _Color (\"c\", Color) = (1,1,1,1) _Other (\"o\", Color) = (1,1,1,1)"
        " _Cutoff (\"a\", Range(0,1)) = 0.5 _MainTex (\"t\", 2D) = \"white\" {} }"
        " SubShader { Pass { Color (1,1,1,1) AlphaTest Greater [_Cutoff] } Pass { Color [_Color]"
        " SetTexture [_MainTex] { Matrix [_TexMatrix] Combine Texture } } } }");
    // Only the last of its passes reads a property.
    Shader* lastReads = MakeShader("Shader \"Last\" { Properties { _Color (\"c\", Color) = (1,1,1,1) }"
                                   " SubShader { Pass { Color (1,0,0,1) } Pass { Color [_Color] } } }");
    Shader* readsNothing = MakeShader("Shader \"Plain\" { Properties { _Color (\"c\", Color) = (1,1,1,1) }"
                                      " SubShader { Pass { Color (1,0,0,1) } } }");
    const Tintforge::FastPropertyName color("_Color"), other("_Other"), cutoff("_Cutoff"), matrix("_TexMatrix");
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 3, 4));
    const ColorRGBAf white(1, 1, 1, 1), given(0.25f, 0.5f, 0.75f, 1.0f);
    MaterialPropertyBlock block;
    block.AddPropertyVector(color, Vector4f(given.r, given.g, given.b, given.a));
    // The block offers a value for _Other too, and zeros differ clearly from the white the
    // material holds, so an override that let it through would show in the last check of the loop.
    block.AddPropertyVector(other, Vector4f(0, 0, 0, 0));
    block.AddPropertyFloat(cutoff, 0.125f);
    block.AddPropertyMatrix(matrix, scale);
    // The matrix's diagonal as one number, 0 when the material holds none.
    const auto diagonalOf = [&](Material& material) {
        // A 4x4 matrix has 16 floats, so any other count is treated as no matrix. The diagonal
        // sits at 0, 5 and 10, and the scale (2, 3, 4) gives 2 * 100 + 3 * 10 + 4 = 234, which
        // would also reveal swapped axes.
        int count = 0;
        const float* v = material.GetProperties()->GetValueProp(matrix, &count);
        return count == 16 ? v[0] * 100 + v[5] * 10 + v[10] : 0.0f;
    };

    struct Case
    {
        Shader* shader;
        int subShader;
        // These say which of the block's values are expected to reach the material; where one is
        // false, the material must keep what it had.
        bool colour, cutoff, matrix;
        const char* what;
    } cases[] = {{reads, 0, true, true, true, "each read by one of the passes"},
                 {lastReads, 0, true, false, false, "the colour, read by the last pass alone"},
                 {readsNothing, 0, false, false, false, "no pass reads a property"},
                 {reads, 1, false, false, false, "no such sub-shader"},
                 {reads, -1, false, false, false, "a negative sub-shader"},
                 {nullptr, 0, false, false, false, "no shader"}};
    for (const Case& c : cases)
    {
        // Every case starts from a new material, so no override carries over. Its shader is always
        // `reads`; what varies is the shader passed to ApplyCustomProperties, and the passes of
        // that one decide which values are taken.
        Material* material = MakeMaterial(reads);
        material->SetColor(color, white);
        material->SetColor(other, white);
        // Read before the block is applied, since the test never sets _Cutoff and the value comes
        // from the shader's default.
        const float cutoffBefore = material->GetFloat(cutoff);
        materials->ApplyCustomProperties(*material, c.shader, c.subShader, block);
        // For `lastReads`, for instance, the colour becomes (0.25, 0.5, 0.75, 1), while the cutoff
        // keeps its earlier value and the diagonal stays 0.
        EXPECT_TRUE(Near(c.colour ? given : white, material->GetColor(color))) << c.what;
        EXPECT_FLOAT_EQ(c.cutoff ? 0.125f : cutoffBefore, material->GetFloat(cutoff)) << c.what;
        EXPECT_FLOAT_EQ(c.matrix ? 234.0f : 0.0f, diagonalOf(*material)) << c.what;
        EXPECT_TRUE(Near(white, material->GetColor(other))) << c.what << ": read by no pass";
    }
}
