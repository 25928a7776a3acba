// The script handles of shaders and materials: the "_Color" shortcut, name-to-id conversion, queue,
// keywords, copying, creation from text and the pass-index check of SetPass.
#include <gtest/gtest.h>

#include "External/tintforge/Library/TintforgeRuntime.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Drives materials and shaders through their script handles and checks the outcome on the native
// objects behind them. NewMaterial makes a handle from shader text, and Native resolves a handle's
// instance ID to the engine object, so a test can compare what a script call returned with what
// the saved and live sheets hold. SetUp installs a default error shader and a colour-space query
// that reads a static flag. TearDown destroys the materials, then the shaders, and only then lets
// go of the default shader and restores the hooks.
class MaterialScriptApiTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        Tintforge::InitShaderRuntime();
        m_SavedHooks = GetModuleHooks();
        GetModuleHooks().engineQueries[kEngineQueryActiveColorSpaceIsLinear] = [] { return s_Linear; };
        s_Linear = false;
        Shader::SetDefaultShaderForTests(
            MakeShader("Shader \"Hidden/InternalErrorShader\" { SubShader { Pass { Color (1,0,1,1) } } }"));
    }
    void TearDown() override
    {
        // The frame fixture destroys its own managers; only what these tests made goes here.
        for (int classID : {kMaterialClassID, kShaderClassID})
        {
            // Materials are the first class in the list and shaders the second, so no material
            // outlives the shader it refers to. The objects are gathered before the first one is
            // destroyed.
            std::vector<Object*> made;
            Object::FindObjectsOfType(classID, &made, false);
            for (Object* object : made)
                DestroySingleObject(object);
        }
        // The default runtime shader is not owned by the error shader's object, so destroying that
        // object above does not free it and it is unloaded separately.
        Shader::UnloadDefaultTintforgeShader();
        Shader::ResetDefaultShadersForTests();
        GetModuleHooks() = m_SavedHooks;
        ScriptApiFixture::TearDown();
    }

    Shader* MakeShader(const std::string& text)
    {
        Shader* shader = Create<Shader>();
        shader->SetShaderScript(text);
        return shader;
    }
    zx::Ref<api::Material> NewMaterial(const std::string& shaderText)
    {
        return zx::New<api::Material>(Handle<api::Shader>(MakeShader(shaderText)));
    }
    static Velto::Material* Native(zx::Ref<api::Material> handle)
    {
        return PPtr<Velto::Material>::FromInstanceID(handle->GetInstanceID()).Resolve();
    }
    static zx::Ref<zx::String> Str(const char* text) { return zx::String::FromUtf8(text); }

    static bool s_Linear;
    ModuleHooks m_SavedHooks;
};
bool MaterialScriptApiTest::s_Linear = false;

const char* const kTwoPassShader =
    "Shader \"Two\" { Properties { _Color (\"c\", Color) = (1,1,1,1) _Mode (\"m\", Float) = 0 }"
    " SubShader { Pass { Color [_Color] } Pass { Color (0,0,1,1) } } }";
const char* const kColourlessShader = "Shader \"Plain\" { SubShader { Pass { Color (1,0,0,1) } } }";

TEST_F(MaterialScriptApiTest, ColorShortcutAndPropertySetters)
{
    zx::Ref<api::Material> plain = NewMaterial(kColourlessShader);
    Velto::Material* native = Native(plain);
    ASSERT_NE(nullptr, native);
    api::Color color = plain->get_color();
    // With no _Color declared or set, the shortcut reads as zero in each component, alpha
    // included; the sum checks all four at once.
    EXPECT_EQ(0.0f, color.r + color.g + color.b + color.a);
    plain->set_color(api::Color(0.25f, 0.5f, 1, 1));
    const Tintforge::FastPropertyName colorName("_Color");
    EXPECT_EQ(0u, native->GetSavedProperties().m_Colors.count(colorName)) << "the shader lacks _Color";
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 1, 1), native->GetColor(colorName)) << "the live sheet holds it";

    zx::Ref<api::Material> two = NewMaterial(kTwoPassShader);
    two->SetInt(Str("_Mode"), 3);
    // Integers are kept among the floats, so the 3 given to SetInt is found as 3.0 in the float
    // map.
    EXPECT_EQ(3.0f, Native(two)->GetSavedProperties().m_Floats.at(Tintforge::FastPropertyName("_Mode")));
    EXPECT_TRUE(two->HasProperty(Str("_Mode")));
    EXPECT_FALSE(two->HasProperty(Str("_Nothing")));

    // From here on colours are converted: 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4, about 0.214, on
    // the sRGB curve.
    s_Linear = true;
    two->SetVector(Str("_Color"), api::Vector4(0.5f, 0.5f, 0.5f, 1));
    const Vector4f* live = Native(two)->GetProperties()->FindVector(colorName);
    ASSERT_NE(nullptr, live);
    EXPECT_NEAR(0.214f, live->x, 0.002f) << "a vector set on a colour-tagged property is linearised";

    EXPECT_EQ(api::Shader::PropertyToID(Str("_Glow")), api::Shader::PropertyToID(Str("_Glow")));
    EXPECT_EQ(-1, api::Shader::PropertyToID(nullptr));

    // A kept id is the engine's id of its name, asked again once forgotten.
    api::ShaderPropertyID glow("_Glow");
    EXPECT_EQ(api::Shader::PropertyToID(Str("_Glow")), glow.Get());
    EXPECT_NE(api::Shader::PropertyToID(Str("_Mode")), glow.Get());
    EXPECT_EQ(Tintforge::FastPropertyName("_Glow").index, glow.Get());
    glow.Forget();
    // Forgetting drops only the kept number. The name's index in the engine's table stays as it
    // was, so the second lookup gives the same id.
    EXPECT_EQ(Tintforge::FastPropertyName("_Glow").index, glow.Get());
}

TEST_F(MaterialScriptApiTest, QueueKeywordsShaderAndCreation)
{
    zx::Ref<api::Material> material = NewMaterial(kTwoPassShader);
    EXPECT_EQ(0, material->get_shaderKeywords()->GetLength());
    material->EnableKeyword(Str("GLOW_ON"));
    ASSERT_EQ(1, material->get_shaderKeywords()->GetLength());
    material->EnableKeyword(Str("RIM_ON"));
    zx::Ref<zx::Array<zx::Ref<zx::String>>> names = material->get_shaderKeywords();
    // The count and null checks are assertions that stop the test, because the lines after them
    // index the array and dereference its elements.
    ASSERT_EQ(2, names->GetLength());
    ASSERT_FALSE((*names)[0].IsNull());
    ASSERT_FALSE((*names)[1].IsNull());
    EXPECT_EQ("GLOW_ON", (*names)[0]->ToUtf8());
    EXPECT_EQ("RIM_ON", (*names)[1]->ToUtf8());

    EXPECT_EQ(2000, material->get_renderQueue());
    material->set_renderQueue(3000);
    EXPECT_EQ(3000, material->get_renderQueue());
    // -1 removes the material's own queue, so the value comes from the shader again, which names
    // no queue and therefore gives 2000.
    material->set_renderQueue(-1);
    EXPECT_EQ(2000, material->get_renderQueue());

    EXPECT_STREQ("Two", material->get_shader()->get_name()->ToUtf8().c_str());
    material->set_shader(nullptr);
    EXPECT_EQ(Shader::GetDefault(), Native(material)->GetShader()) << "null empties the reference";

    zx::Ref<api::Material> fromText = zx::New<api::Material>(Str(kTwoPassShader));
    Velto::Material* native = Native(fromText);
    ASSERT_NE(nullptr, native);
    EXPECT_STREQ("Two", native->GetShader()->GetName());
    // Checked as well as the name, so that a fallback to the default shader cannot pass for a
    // shader made from the text.
    EXPECT_NE(Shader::GetDefault(), native->GetShader());

    zx::Ref<api::Material> copy = zx::New<api::Material>(fromText);
    EXPECT_EQ(native->GetShader(), Native(copy)->GetShader());
    // The setter above accepts a null shader, but the constructor has to throw; "none" is the
    // answer when no exception was raised.
    EXPECT_NE("none", ScriptExceptionOf([] { zx::New<api::Material>(zx::Ref<api::Shader>()); }));
}

TEST_F(MaterialScriptApiTest, CopyingFromNullAndPassesPastTheEndAreRefused)
{
    zx::Ref<api::Material> material = NewMaterial(kTwoPassShader);
    // The name is needed for the pass message below, which quotes it.
    Native(material)->SetName("Glass");
    LogCapture log;
    material->CopyPropertiesFromMaterial(nullptr);
    EXPECT_TRUE(log.Contains("Trying to copy properties from null material."));

    EXPECT_TRUE(material->SetPass(1));
    // Two passes make 0 and 1 valid, so 2 is the first index past the end.
    EXPECT_FALSE(material->SetPass(2));
    EXPECT_TRUE(log.Contains("Trying to access pass 2, but material 'Glass' subshader (0) has only 2 valid passes."));

    // Copying brings the other's values and leaves the shader.
    zx::Ref<api::Material> other = NewMaterial(kTwoPassShader);
    other->SetFloat(Str("_Mode"), 5);
    material->CopyPropertiesFromMaterial(other);
    EXPECT_EQ(5.0f, Native(material)->GetFloat(Tintforge::FastPropertyName("_Mode")));
}

TEST_F(MaterialScriptApiTest, SetPassNeverIndexesPastTheFirstSubshadersPasses)
{
    // The active subshader (the second: the first is over the level-of-detail limit) has two passes, the
    // first subshader only one: pass 1 exists in the active one but not where it is applied from.
    Shader* shader = MakeShader("Shader \"Lod\" { SubShader { LOD 500 Pass { Color (1,0,0,1) } }"
                                " SubShader { LOD 100 Pass { Color (0,1,0,1) } Pass { Color (0,0,1,1) } } }");
    shader->GetRuntimeShader()->SetMaximumLOD(200);
    // The limit has to be set before this call for it to count in the choice: 500 is over 200 and
    // 100 is not, so the second sub-shader becomes the active one. The assertion below confirms
    // that before the pass checks rely on it.
    shader->GetRuntimeShader()->PostLoad();
    ASSERT_EQ(1, shader->GetRuntimeShader()->GetActiveSubShaderIndex());
    zx::Ref<api::Material> material = zx::New<api::Material>(Handle<api::Shader>(shader));
    LogCapture log;
    // Pass 1 would be valid in the active sub-shader, but the check counts the passes of
    // sub-shader 0, which has only pass 0.
    EXPECT_FALSE(material->SetPass(1));
    EXPECT_TRUE(log.Contains("subshader (0) has only 1 valid passes."));
    EXPECT_TRUE(material->SetPass(0));
}
} // namespace
