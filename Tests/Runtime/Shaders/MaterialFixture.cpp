// The material tests' fixture.
#include "Tests/Runtime/Shaders/MaterialFixture.h"

#include <cmath>

#include "External/tintforge/Library/ShaderKeywords.h"

// Builds on the base shader fixture by installing an error shader and a colour-space answer that
// tests can switch, and puts the module hooks back afterwards. It also supplies the shared shader
// text and a colour comparison with a tolerance.
bool MaterialFixture::s_Linear = false;

const char* const MaterialFixture::kLitShaderText =
    "Shader \"Lit\" { Properties { _Color (\"c\", Color) = (1,1,1,1) _Dir (\"d\", Vector) = (0.5,0.5,0.5,0.5)"
    " _Cutoff (\"a\", Range(0,1)) = 0.5 _MainTex (\"t\", 2D) = \"white\" {} }"
    " SubShader { Pass { Color [_Color] } Pass { Color (0,0,1,1) } } }";

void MaterialFixture::SetUp()
{
    ShaderFixture::SetUp();
    m_SavedHooks = GetModuleHooks();
    s_Linear = false;
    // The lambda captures nothing and reads the static flag at query time, so SetLinear takes
    // effect without installing the hook again.
    GetModuleHooks().engineQueries[kEngineQueryActiveColorSpaceIsLinear] = [] { return s_Linear; };
    m_ErrorShader = MakeShader("Shader \"Hidden/InternalErrorShader\" { Properties { _Color (\"c\", Color) = "
                               "(1,0,1,1) } SubShader { Pass { Color (1,0,1,1) } } }");
    Shader::SetDefaultShaderForTests(m_ErrorShader);
}

void MaterialFixture::TearDown()
{
    ShaderFixture::TearDown();
    keywords::Cleanup();
    // The hooks go back last, so the clean-up above still runs under the test's own hooks.
    GetModuleHooks() = m_SavedHooks;
}

bool Near(const ColorRGBAf& a, const ColorRGBAf& b, float tolerance)
{
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}
