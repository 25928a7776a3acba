// The sample's built-in resource file: every entry of the built-in table is found through it by name and
// class once the built-in resource path is mapped to the file.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/ScriptApi/GUISkin.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/ErrorShaderStandIn.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/TextureData.h"

namespace
{
class BuiltinResourcesDataTest : public DataFileFixture
{
protected:
    void RegisterTestAssetClasses() override {}
};

TEST_F(BuiltinResourcesDataTest, EveryBuiltinEntryLoadsByNameAndClass)
{
    DataFileBuilder builder;
    DescribeBuiltinResources(builder);
    WriteAndForget(builder);
    GetPersistentManager().SetPathRemap(kResourcePath, m_Folder.Path() + "/" + kBuiltinResourcesFileName);

    BuiltinResourceManager manager;
    manager.InitializeResources();
    // Shader-less materials load against a stand-in error shader, not the engine's built-in resources.
    ErrorShaderStandIn errorShader;
    LogCapture capture;
    for (const BuiltinResourceManager::Resource& resource : manager.GetResources())
    {
        Object* object = manager.GetResource(resource.classID, resource.name);
        ASSERT_NE(nullptr, object) << resource.name;
        EXPECT_EQ(resource.classID, object->GetClassID()) << resource.name;
    }
    EXPECT_EQ(0u, capture.Count()) << capture.All();
    EXPECT_STREQ("Arial", manager.GetResource<Font>("Arial.ttf")->GetName());
    // The built-in font: dynamic over the device's "Arial", Liberation Sans's metrics at size 16 (ascender
    // 1854 and line height 2355 of 2048 units), drawn with the font shader from a 256 × 256 Alpha8 cache.
    Font* font = manager.GetResource<Font>("Arial.ttf");
    EXPECT_TRUE(font->IsDynamic());
    EXPECT_EQ(std::vector<std::string>{"Arial"}, font->m_FontNames);
    EXPECT_EQ(16, font->m_FontSize);
    EXPECT_FLOAT_EQ(1854.0f * 16.0f / 2048.0f, font->m_Ascent);
    EXPECT_FLOAT_EQ(2355.0f * 16.0f / 2048.0f, font->m_LineSpacing);
    EXPECT_TRUE(font->m_CharacterRects.empty());
    Texture2D* cache = static_cast<Texture2D*>(font->m_Texture.Resolve());
    ASSERT_NE(nullptr, cache);
    EXPECT_EQ(256, cache->GetDataWidth());
    EXPECT_EQ(256, cache->GetDataHeight());
    EXPECT_EQ(kTexFormatAlpha8, cache->GetTextureFormat());
    Velto::Material* fontMaterial = font->m_DefaultMaterial.Resolve();
    ASSERT_NE(nullptr, fontMaterial);
    EXPECT_EQ(manager.GetResource<Shader>("Font.shader"), fontMaterial->GetShaderPPtr().Resolve());
    EXPECT_EQ(cache, fontMaterial->GetTexture(Velto::Material::PropertyName("_MainTex")));
    EXPECT_STREQ("button on", manager.GetResource(kTexture2DClassID, "GameSkin/button on.png")->GetName());
    // The built-in textures carry small generated pictures: "Soft.psd" is a soft white spot.
    Texture2D* soft = manager.GetResource<Texture2D>("Soft.psd");
    ASSERT_NE(nullptr, soft);
    ASSERT_EQ(16, soft->GetDataWidth());
    ASSERT_NE(nullptr, soft->GetRawImageData());
    const uint8_t* centre = soft->GetRawImageData() + (8 * 16 + 8) * 4;
    const uint8_t* corner = soft->GetRawImageData();
    EXPECT_GT(centre[0], 200);
    EXPECT_EQ(0, corner[0]);
    // A spot cookie: its whole border is zero.
    for (int i = 0; i < 16; ++i)
        for (const int texel : {i, 15 * 16 + i, i * 16, i * 16 + 15})
            EXPECT_EQ(0, soft->GetRawImageData()[texel * 4]) << texel;
    // Round: a texel weighs as its mirror images across both axes and the diagonal, half way out about half.
    const auto spot = [&](int x, int y) { return int(soft->GetRawImageData()[(y * 16 + x) * 4]); };
    for (int y = 1; y < 15; ++y)
        for (int x = 1; x < 15; ++x)
        {
            EXPECT_EQ(spot(x, y), spot(y, x)) << x << ", " << y;
            EXPECT_EQ(spot(x, y), spot(15 - x, y)) << x << ", " << y;
            EXPECT_EQ(spot(x, y), spot(x, 15 - y)) << x << ", " << y;
        }
    EXPECT_NEAR(255 * (1 - std::hypot(0.5 / 7, 3.5 / 7)), spot(8, 4), 1.0);
    // "WarningSign.psd" is a yellow warning sign with a dark mark on a clear ground, 32 texels square.
    Texture2D* sign = manager.GetResource<Texture2D>("WarningSign.psd");
    ASSERT_NE(nullptr, sign);
    ASSERT_EQ(kWarningSignSize, sign->GetDataWidth());
    ASSERT_EQ(kWarningSignSize, sign->GetDataHeight());
    struct SignTexel
    {
        int x, rowFromTop;
        uint8_t argb[4];
    };
    const SignTexel texels[] = {
        {0, 0, {0, 0, 0, 0}}, {16, 28, {255, 255, 204, 0}}, {15, 15, {255, 40, 40, 40}}, {2, 29, {255, 255, 204, 0}},
        {31, 31, {0, 0, 0, 0}}};
    for (const SignTexel& t : texels)
    {
        const uint8_t* p = sign->GetRawImageData() + ((kWarningSignSize - 1 - t.rowFromTop) * kWarningSignSize + t.x) * 4;
        EXPECT_EQ((std::vector<int>{t.argb[0], t.argb[1], t.argb[2], t.argb[3]}), (std::vector<int>{p[0], p[1], p[2], p[3]}))
            << t.x << ", " << t.rowFromTop;
    }
    // The dialog's script names the engine image's class, as the terrain's does.
    MonoScript* dialog = manager.GetResource<MonoScript>("UserAuthorizationDialog");
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ("UserAuthorizationDialog", dialog->GetScriptClassName());
    EXPECT_EQ("VeltoEngine", dialog->GetNameSpace());
    EXPECT_EQ("VeltoEngine.dll", dialog->GetAssemblyName());
}
}  // namespace

#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
TEST_F(BuiltinResourcesDataTest, BuiltinShadersLoadParsedAndABrokenWrittenShaderDrawsAsTheErrorShader)
{
    DataFileBuilder builder;
    DescribeBuiltinResources(builder);
    Shader* broken = static_cast<Shader*>(Object::Produce(kShaderClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    broken->SetScriptDontDirty("Shader \"Broken\" { SubShader { Pass { Blend } } }");
    builder.AddObject("level0", *broken);
    WriteAndForget(builder);
    GetPersistentManager().SetPathRemap(kResourcePath, m_Folder.Path() + "/" + kBuiltinResourcesFileName);

    BuiltinResourceManager manager;
    manager.InitializeResources();
    LogCapture capture;
    Shader* error = manager.GetResource<Shader>("Internal-ErrorShader.shader");
    ASSERT_NE(nullptr, error);
    EXPECT_STREQ("Hidden/InternalErrorShader", error->GetName());
    ASSERT_TRUE(error->IsSupported());
    EXPECT_TRUE(error->GetShaderIsBaked()) << "written shaders look names up among their dependencies";
    Shader::SetDefaultShaderForTests(error);

    Shader* flare = manager.GetResource<Shader>("Internal-Flare.shader");
    ASSERT_NE(nullptr, flare);
    EXPECT_TRUE(flare->IsSupported()) << "its fallback is found among its dependencies";
    ASSERT_EQ(1u, flare->GetDependencies().size());
    EXPECT_EQ(error, flare->GetDependencies()[0].Resolve());
    Shader* halo = manager.GetResource<Shader>("Internal-Halo.shader");
    ASSERT_NE(nullptr, halo);
    EXPECT_STREQ("Hidden/Internal-Halo", halo->GetName());
    EXPECT_EQ(1, halo->GetRuntimeShader()->GetActiveSubShader().GetValidPassCount());
    Shader* clear = manager.GetResource<Shader>("Internal-Clear.shader");
    ASSERT_NE(nullptr, clear);
    EXPECT_EQ(8, clear->GetRuntimeShader()->GetActiveSubShader().GetValidPassCount());
    Shader* fontShader = manager.GetResource<Shader>("Font.shader");
    ASSERT_NE(nullptr, fontShader);
    EXPECT_STREQ("Hidden/Font", fontShader->GetName());
    EXPECT_EQ(1, fontShader->GetRuntimeShader()->GetActiveSubShader().GetValidPassCount());
    // The default sprite shader and the material over it.
    Shader* spriteShader = manager.GetResource<Shader>("Sprites-Default.shader");
    ASSERT_NE(nullptr, spriteShader);
    EXPECT_STREQ("Sprites/Default", spriteShader->GetName());
    EXPECT_EQ(1, spriteShader->GetRuntimeShader()->GetActiveSubShader().GetValidPassCount());
    // The default diffuse material's shader, lit in real time, under the name the registry finds it by.
    Shader* diffuse = manager.GetResource<Shader>("Normal-Diffuse.shader");
    ASSERT_NE(nullptr, diffuse);
    EXPECT_STREQ("Diffuse", diffuse->GetName());
    EXPECT_TRUE(diffuse->IsSupported());
    // The terrain's splat passes, billboard trees and detail modes, each under its hidden name.
    for (const char* file : {"TerrainEngine/Splatmap/Lightmap-FirstPass.shader",
                             "TerrainEngine/Splatmap/Lightmap-AddPass.shader", "TerrainEngine/BillboardTree.shader",
                             "TerrainEngine/Details/BillboardWavingDoublePass.shader",
                             "TerrainEngine/Details/Vertexlit.shader", "TerrainEngine/Details/WavingDoublePass.shader"})
    {
        Shader* terrain = manager.GetResource<Shader>(file);
        ASSERT_NE(nullptr, terrain) << file;
        EXPECT_EQ("Hidden/" + std::string(file).substr(0, std::string(file).size() - 7), std::string(terrain->GetName()));
        EXPECT_EQ(1, terrain->GetRuntimeShader()->GetActiveSubShader().GetValidPassCount()) << file;
    }
    Velto::Material* spriteMaterial = manager.GetResource<Velto::Material>("Sprites-Default.mat");
    ASSERT_NE(nullptr, spriteMaterial);
    EXPECT_EQ(spriteShader, spriteMaterial->GetShaderPPtr().Resolve());
    EXPECT_EQ(0u, capture.Count()) << capture.All();

    Shader* loaded = Load<Shader>("level0", 1);
    ASSERT_NE(nullptr, loaded);
    EXPECT_FALSE(loaded->IsSupported());
    EXPECT_STREQ("Broken", loaded->GetName());
    EXPECT_EQ(Shader::GetDefaultRuntimeShader(), loaded->GetRuntimeShader());
    EXPECT_TRUE(capture.Contains("Unsupported: 'Broken' - Setting to default shader."));
    DestroyAllObjects();
    Shader::UnloadDefaultTintforgeShader();
    Shader::ResetDefaultShadersForTests();
}

// The data builder runs without a graphics device: a shader of a grab pass and programs is kept as its text, for the
// device that loads it, with no warning that it was replaced; a text that does not parse still says so.
TEST_F(BuiltinResourcesDataTest, AGrabShaderIsWrittenWithoutAWarningWhereNoDeviceRuns)
{
    ASSERT_FALSE(IsGfxDevice());
    const std::string programs = "Shader \"Programs\" { SubShader { GrabPass { } Pass { Program \"vp\" {\n"
                                 " SubProgram \"gles3 \" { \"!!GLES3\nvoid main() {}\n\" } } } }\n"
                                 "Fallback Off }";
    LogCapture capture;
    Shader* shader = static_cast<Shader*>(Object::Produce(kShaderClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    shader->SetShaderScript(programs);
    EXPECT_FALSE(capture.Contains("Unsupported")) << capture.All();
    EXPECT_EQ(programs, shader->GetScript());
    shader->SetShaderScript("Shader \"Broken\" { SubShader { Pass { Blend } } }");
    EXPECT_TRUE(capture.Contains("Unsupported: 'Broken' - Setting to default shader.")) << capture.All();
    DestroySingleObject(shader);
}

// What a layout reads from the game skin's styles: the box, button, toggle, label, fields, window and the
// horizontal bars stretch across, the vertical bars and the vertical scroll bar's thumb down, the other
// thumbs and the scroll bars' buttons neither way, the scroll view both.
TEST(GameSkinDataTest, EachStyleStretchesAsALayoutExpects)
{
    const std::pair<bool, bool> expected[api::GUISkin::kBuiltinStyleCount] = {
        {true, false},  {true, false},  {true, false},  {true, false},  {true, false},  {true, false},  {true, false},
        {true, false},  {false, false}, {false, true},  {false, false}, {true, false},  {true, false},  {false, false},
        {false, false}, {false, true},  {false, true},  {false, false}, {false, false}, {true, true}};
    std::vector<std::pair<bool, bool>> seen;
    TemporaryFolder folder;
    BuildDataFolder(folder.Path() + "/Data", [&](DataFileBuilder& builder) {
        DescribeMainDataManagers(builder, "Skin", {"Assets/Skin.scene"});
        DescribeBuiltinResources(builder);
        for (Object* object : builder.GetObjects(kBuiltinResourcesFileName))
            if (auto* behaviour = dynamic_cast<DuruZizezodov*>(object))
                if (auto* skin = dynamic_cast<api::GUISkin*>(static_cast<zx::Object*>(behaviour->GetInstance())))
                    for (int i = 0; i < api::GUISkin::kBuiltinStyleCount; ++i)
                    {
                        const auto* style = static_cast<::GUIStyle*>(skin->Slot(i)->m_Ptr);
                        seen.emplace_back(style->m_StretchWidth, style->m_StretchHeight);
                    }
    });
    ASSERT_EQ(size_t(api::GUISkin::kBuiltinStyleCount), seen.size());
    for (int i = 0; i < api::GUISkin::kBuiltinStyleCount; ++i)
        EXPECT_EQ(expected[i], seen[size_t(i)]) << api::GUISkin::SlotKey(i);
}
}  // namespace
