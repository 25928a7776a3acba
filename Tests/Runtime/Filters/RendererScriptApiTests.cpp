// The script-facing Renderer through its script calls: `material` on a renderer without slots makes one
// instance of the default diffuse material, and `sortingOrder` keeps its low sixteen bits.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/ScriptApi/RendererClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Script API fixture with a small shader installed as the default, so that a default diffuse
// material can be made. MakeRenderer supplies renderers without material slots, and the tests
// reach them through script handles.
class RendererScriptApiTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        Tintforge::InitShaderRuntime();
        // No shader registry: the default diffuse material falls back to the default shader.
        Shader* shader = Create<Shader>();
        shader->SetShaderScript("Shader \"Diffuse\" { SubShader { Pass { Color (1,1,1,1) } } }");
        Shader::SetDefaultShaderForTests(shader);
    }
    void TearDown() override
    {
        // Users go before what they use: renderers, then materials, then shaders. The loop also
        // destroys the shader made in SetUp, so the static defaults are reset after it.
        for (int classID : {kMeshRendererClassID, kMaterialClassID, kShaderClassID})
        {
            std::vector<Object*> made;
            Object::FindObjectsOfType(classID, &made, false);
            for (Object* object : made)
                DestroyObjectHighLevel(object);
        }
        Shader::UnloadDefaultTintforgeShader();
        Shader::ResetDefaultShadersForTests();
        ScriptApiFixture::TearDown();
    }

    MeshRenderer* MakeRenderer()
    {
        Velto::GameObject* go = CreateGameObject("Drawn", "Transform", "MeshRenderer", nullptr);
        auto* renderer = static_cast<MeshRenderer*>(go->QueryComponentImplementation(kMeshRendererClassID));
        // Set explicitly, so the tests do not depend on how many slots a new renderer starts with.
        renderer->SetMaterialCount(0);
        return renderer;
    }
};

TEST_F(RendererScriptApiTest, MaterialOfASlotlessRendererIsOneInstanceOfTheDefaultDiffuseMaterial)
{
    MeshRenderer* renderer = MakeRenderer();
    ASSERT_EQ(0, renderer->GetMaterialCount());
    zx::Ref<api::Renderer> handle = Handle<api::Renderer>(renderer);
    // Reading the shared material creates nothing and gives null for an empty renderer. It has to
    // be checked first, because get_material fills the slot.
    EXPECT_TRUE(handle->get_sharedMaterial().IsNull());

    LogCapture log;
    zx::Ref<api::Material> first = handle->get_material();
    ASSERT_FALSE(first.IsNull());
    // Goes from the script object to the native material through the instance ID, so it can be
    // compared with what the renderer holds.
    Velto::Material* instance = PPtr<Velto::Material>::FromInstanceID(first->GetInstanceID()).Resolve();
    ASSERT_NE(nullptr, instance);
    Velto::Material* diffuse = Velto::Material::GetDefaultDiffuseMaterial();
    EXPECT_NE(diffuse, instance);
    EXPECT_EQ(std::string(diffuse->GetName()) + " (Instance)", instance->GetName());
    EXPECT_STREQ("Diffuse (Instance)", instance->GetName());
    EXPECT_EQ(diffuse->GetShader(), instance->GetShader());
    // The slot now holds the instance; asking again makes no second one.
    ASSERT_EQ(1, renderer->GetMaterialCount());
    EXPECT_EQ(instance, renderer->GetMaterial(0).Resolve());
    // Compares the script objects themselves: repeated reads give the same one, and the shared
    // material is now the instance too.
    EXPECT_EQ(first.Get(), handle->get_material().Get());
    EXPECT_EQ(first.Get(), handle->get_sharedMaterial().Get());
    std::vector<Object*> materials;
    Object::FindObjectsOfType(kMaterialClassID, &materials, false);
    EXPECT_EQ(2u, materials.size()) << "the default diffuse material and one instance";
    EXPECT_EQ(0u, log.Count());
}

TEST_F(RendererScriptApiTest, SortingOrderReadsBackItsLowSixteenBits)
{
    zx::Ref<api::Renderer> handle = Handle<api::Renderer>(MakeRenderer());
    struct Case
    {
        // The value read is the low half taken as a signed 16-bit number: 40000 - 65536 = -25536,
        // and 65536 has only zeros there. 32767 is the largest value that comes back unchanged.
        int32_t set, read;
    } const cases[] = {{40000, -25536}, {-7, -7}, {32767, 32767}, {65536, 0}};
    for (const Case& c : cases)
    {
        handle->set_sortingOrder(c.set);
        EXPECT_EQ(c.read, handle->get_sortingOrder()) << c.set;
    }
}
} // namespace
