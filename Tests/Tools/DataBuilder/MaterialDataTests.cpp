// The sample material through the data files: written by the builder with its saved values sorted by name,
// loaded by the persistent manager with its live sheet built over its shader's defaults, and rebuilt from
// the saved values after a shader change.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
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
// Runs the sample data through real files on a null graphics device: each test writes the files in
// an inner scope, then loads objects back by file path and local identifier and checks those.
class MaterialDataTest : public DataFileFixture
{
protected:
    // The base SetUp registers the sample data classes before it calls this, so an empty body
    // leaves out only the test asset classes.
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
        // Objects must go while m_Device is still installed. The base TearDown destroys objects
        // too, but by then the previous device is back.
        DestroyAllObjects();
        Shader::UnloadDefaultTintforgeShader();
        Shader::ResetDefaultShadersForTests();
        // m_Device is a member and dies with the fixture, so the global device pointer has to move
        // off it first or it would dangle.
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
        // This also destroys the originals, so the loads below can only return objects read from
        // the files.
        WriteAndForget(builder);
    }
    // The relative path works because SetUp made the temporary folder the current directory. Load
    // casts without a check, so the type named here must match the stored object.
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
    // Compared without a tolerance: 0.2f and 0.6f have no exact binary form, so the file must give
    // back the very same rounded floats.
    EXPECT_EQ(Vector4f(0.2f, 0.6f, 1.0f, 1.0f), *live->FindVector(color));
    EXPECT_EQ(0.25f, *live->FindFloat(cutoff));
    Texture* checker = material->GetTexture(mainTex);
    ASSERT_NE(nullptr, checker);
    EXPECT_STREQ("Checker", checker->GetName());
    // Pointer equality, not just an equal name: the material and its live sheet must share one
    // texture object.
    EXPECT_EQ(checker, live->GetTexEnv(mainTex)->GetTexture());
    EXPECT_EQ(Vector2f(2, 2), material->GetSavedProperties().m_TexEnvs.at(mainTex).m_Scale);

    // A shader change from script rebuilds the live sheet from the saved values.
    material->SetFloat(Tintforge::FastPropertyName("_LiveOnly"), 9);
    Shader* other = static_cast<Shader*>(Object::Produce(kShaderClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    // The defaults differ from the saved values on purpose: black against (0.2, 0.6, 1, 1), and 1
    // against 0.25. A rebuild that took the new defaults would fail below. _LiveOnly is not
    // declared here.
    other->SetShaderScript("Shader \"Other\" { Properties { _Color (\"c\", Color) = (0,0,0,1) _Cutoff (\"a\", "
                           "Float) = 1 } SubShader { Pass { Color [_Color] } } }");
    material->SetShader(other);
    // Fetched again because the shader change rebuilds the sheet, and the earlier pointer may no
    // longer be valid.
    live = material->GetPropertiesIfBuilt();
    ASSERT_NE(nullptr, live);
    EXPECT_EQ(Vector4f(0.2f, 0.6f, 1.0f, 1.0f), *live->FindVector(color));
    EXPECT_EQ(0.25f, *live->FindFloat(cutoff));
    // The 9 set before the change is lost, since a rebuild starts from saved values and shader
    // defaults and this name is in neither.
    EXPECT_EQ(nullptr, live->FindFloat(Tintforge::FastPropertyName("_LiveOnly")));
}

// The level's player and ground come back drawn: the renderer fields (written through the mesh
// renderer) with their material on the sample colour shader, and the filter with its mesh.
TEST_F(MaterialDataTest, TheSampleLevelsPlayerAndGroundKeepTheirMeshesMaterialsAndRendererFields)
{
    {
        DataFileBuilder builder;
        DescribeSampleData(builder);
        WriteAndForget(builder);
    }
    struct Case
    {
        // Identifies the game object within level0. The name below is also the expected name of
        // the object's material.
        int localIdentifier;
        const char* name;
        const char* mesh;
        ColorRGBAf colour;
        bool castShadows;
    } const cases[] = {{1, "Player", "Cube", ColorRGBAf(1.0f, 0.5f, 0.1f, 1.0f), true},
                       {3, "Ground", "Ground Top", ColorRGBAf(0.35f, 0.55f, 0.3f, 1.0f), false}};
    for (const Case& c : cases)
    {
        Velto::GameObject* gameObject = Load<Velto::GameObject>("level0", c.localIdentifier);
        ASSERT_NE(nullptr, gameObject) << c.name;
        EXPECT_STREQ(c.name, gameObject->GetName());
        // The lookup is by class identifier, which is what makes the cast to the matching
        // component type valid.
        auto* filter = static_cast<MeshFilter*>(gameObject->QueryComponentImplementation(kMeshFilterClassID));
        auto* renderer = static_cast<MeshRenderer*>(gameObject->QueryComponentImplementation(kMeshRendererClassID));
        ASSERT_NE(nullptr, filter) << c.name;
        ASSERT_NE(nullptr, renderer) << c.name;
        Mesh* mesh = filter->GetSharedMesh();
        ASSERT_NE(nullptr, mesh) << c.name;
        EXPECT_STREQ(c.mesh, mesh->GetName());
        // A mesh that kept its name but lost its geometry would pass the check above and fail
        // here.
        EXPECT_GT(mesh->GetVertexCount(), 0u) << c.name;
        EXPECT_TRUE(renderer->GetEnabled()) << c.name;
        // The two cases expect opposite values, so a flag stuck at either one fails for the player
        // or the ground.
        EXPECT_EQ(c.castShadows, renderer->GetCastShadows()) << c.name;
        EXPECT_TRUE(renderer->GetReceiveShadows()) << c.name;
        EXPECT_EQ(0, renderer->GetSortingOrder()) << c.name;
        EXPECT_EQ(-1, renderer->GetLightmapIndexInt()) << c.name;
        // Fatal on a mismatch, so that slot 0 is read only when it exists.
        ASSERT_EQ(1, renderer->GetMaterialCount()) << c.name;
        Velto::Material* material = renderer->GetMaterial(0).Resolve();
        ASSERT_NE(nullptr, material) << c.name;
        EXPECT_STREQ(c.name, material->GetName());
        ASSERT_NE(nullptr, material->GetShader()) << c.name;
        EXPECT_STREQ("Sample/Unlit Color", material->GetShader()->GetName());
        // Both materials use the same shader, so the colour shows that each kept its own saved
        // values.
        EXPECT_EQ(c.colour, material->GetColor(Tintforge::FastPropertyName("_Color"))) << c.name;
    }
}
} // namespace
