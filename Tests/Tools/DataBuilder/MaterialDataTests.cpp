// The sample material through the data files: written by the builder with its saved values sorted by name,
// loaded by the persistent manager with its live sheet built over its shader's defaults, and rebuilt from
// the saved values after a shader change.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"
#include "Tools/DataBuilder/MaterialData.h"

namespace
{
class MaterialDataTest : public DataFileFixture
{
protected:
    void RegisterTestAssetClasses() override {}
    void SetUp() override
    {
        DataFileFixture::SetUp();
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        Tintforge::InitShaderRuntime();
    }
    void TearDown() override
    {
        DestroyAllObjects();
        Shader::UnloadDefaultTintforgeShader();
        Shader::ResetDefaultShadersForTests();
        SetGfxDevice(m_Previous);
        DataFileFixture::TearDown();
    }
    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
};

TEST_F(MaterialDataTest, TheSampleMaterialLoadsWithItsSavedValuesOverItsShadersDefaults)
{
    {
        DataFileBuilder builder;
        DescribeSampleData(builder);
        WriteAndForget(builder);
    }
    Velto::Material* material = Load<Velto::Material>("sharedassets0.assets", kSampleTintMaterialLocalID);
    ASSERT_NE(nullptr, material);
    EXPECT_STREQ("Sample Tint", material->GetName());
    ASSERT_NE(nullptr, material->GetShaderPPtr().Resolve());
    EXPECT_STREQ("Sample/Tint", material->GetShader()->GetName());
    EXPECT_EQ(2450, material->GetActualRenderQueue());
    EXPECT_EQ(std::vector<std::string>{"SAMPLE_TINT"}, material->GetShaderKeywords());

    const Tintforge::PropertySheet* live = material->GetPropertiesIfBuilt();
    ASSERT_NE(nullptr, live) << "the load built the live sheet";
    const Tintforge::FastPropertyName color("_Color"), cutoff("_Cutoff"), mainTex("_MainTex");
    ASSERT_NE(nullptr, live->FindVector(color));
    EXPECT_EQ(Vector4f(0.2f, 0.6f, 1.0f, 1.0f), *live->FindVector(color));
    EXPECT_EQ(0.25f, *live->FindFloat(cutoff));
    Texture* checker = material->GetTexture(mainTex);
    ASSERT_NE(nullptr, checker);
    EXPECT_STREQ("Checker", checker->GetName());
    EXPECT_EQ(checker, live->GetTexEnv(mainTex)->GetTexture());
    EXPECT_EQ(Vector2f(2, 2), material->GetSavedProperties().m_TexEnvs.at(mainTex).m_Scale);

    // A shader change from script rebuilds the live sheet from the saved values.
    material->SetFloat(Tintforge::FastPropertyName("_LiveOnly"), 9);
    Shader* other = static_cast<Shader*>(Object::Produce(kShaderClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    other->SetShaderScript("Shader \"Other\" { Properties { _Color (\"c\", Color) = (0,0,0,1) _Cutoff (\"a\", "
                           "Float) = 1 } SubShader { Pass { Color [_Color] } } }");
    material->SetShader(other);
    live = material->GetPropertiesIfBuilt();
    ASSERT_NE(nullptr, live);
    EXPECT_EQ(Vector4f(0.2f, 0.6f, 1.0f, 1.0f), *live->FindVector(color));
    EXPECT_EQ(0.25f, *live->FindFloat(cutoff));
    EXPECT_EQ(nullptr, live->FindFloat(Tintforge::FastPropertyName("_LiveOnly")));
}
} // namespace
