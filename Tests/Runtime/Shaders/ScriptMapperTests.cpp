// The shader registry: names with several shaders, legacy names, hidden shaders and the stored form.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Tests/Runtime/Shaders/ShaderFixture.h"

namespace
{
using ScriptMapperTest = ShaderFixture;

// Registers shaders under names in a ScriptMapper and checks which one a lookup gives back: first
// on the mapper itself, before and after a write and read, then through FindTintforgeShader, which
// reaches the mapper by way of the manager context.
TEST_F(ScriptMapperTest, TheLargestIdentifierWinsUnlessItIsHiddenAndNeverSaved)
{
    ScriptMapper* mapper = Create<ScriptMapper>();
    Shader* a = MakeShader("Shader \"Specular\" { SubShader { Pass { } } }");
    Shader* b = MakeShader("Shader \"Specular\" { SubShader { Pass { } } }");
    // The test does not assume that the shader made later has the larger instance ID, so the two
    // are put in order here.
    Shader* first = a->GetInstanceID() < b->GetInstanceID() ? a : b;
    Shader* second = first == a ? b : a;
    mapper->AddShader(first, "Specular");
    mapper->AddShader(second, "Specular");
    EXPECT_EQ(second, mapper->FindShader("Specular"));
    EXPECT_EQ(second, mapper->FindShader(" Glossy")) << "a legacy name";
    EXPECT_EQ(nullptr, mapper->FindShader("Glossy"));
    // With these flags the larger ID no longer wins, though second stays registered: the copy read
    // below still holds two pairs.
    second->SetHideFlags(13);
    EXPECT_EQ(first, mapper->FindShader("Specular"));

    // The stored form keeps the pairs and rebuilds the names when read.
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*mapper, &bytes);
    ScriptMapper* copy = Create<ScriptMapper>();
    ReadObjectFromVector(copy, bytes);
    EXPECT_EQ(2u, copy->GetShaders().GetCount());
    EXPECT_EQ(first, copy->FindShader("Specular"));
}

TEST_F(ScriptMapperTest, WithARegistryUnbakedNamesInShaderTextResolveThroughIt)
{
    ScriptMapper* mapper = Create<ScriptMapper>();
    SetManagerPtrInContext(kScriptMapper, mapper);
    Shader* base = MakeShader("Shader \"Base\" { SubShader { Pass { } } }");
    std::vector<PPtr<Shader>> dependencies;
    EXPECT_EQ(nullptr, FindTintforgeShader("Base", dependencies, false)) << "loaded but not registered";
    mapper->AddShader(base, "Base");
    EXPECT_EQ(base, FindTintforgeShader("Base", dependencies, false));
    // The context would otherwise still point at this test's mapper when the next test runs.
    SetManagerPtrInContext(kScriptMapper, nullptr);
}
} // namespace
