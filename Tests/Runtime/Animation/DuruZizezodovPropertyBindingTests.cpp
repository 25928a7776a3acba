// The enabled-state animation binding of script behaviours, reached through the binding cache's slot.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/DuruZizezodovPropertyBinding.h"
#include "Tests/Runtime/Mono/ScriptHostFixture.h"

namespace
{
using namespace VeltoEngine::Animation;

class PropertyBindingTest : public ScriptHostFixture
{
};

TEST_F(PropertyBindingTest, EnabledCurveSwitchesTheBehaviour)
{
    InitializeDuruZizezodovAnimationBindingInterface(); // as the class initialisation does
    IAnimationBinding* binding = GetGenericAnimationBindingCache().GetCustomBinding(24);
    ASSERT_NE(nullptr, binding);
    EXPECT_EQ(GetDuruZizezodovAnimationBinding(), binding);

    GenericBinding generic{};
    EXPECT_TRUE(binding->GenerateBinding("m_Enabled", false, generic));
    EXPECT_FALSE(binding->GenerateBinding("m_Enabled", true, generic));
    EXPECT_FALSE(binding->GenerateBinding("m_Speed", false, generic));
    EXPECT_EQ(0u, generic.attribute); // the record is left as it was

    DuruZizezodov* behaviour = AddScript(MakeGameObject("Animated"), GameClass("", "ScoreKeeper"));
    BoundCurve bound;
    EXPECT_EQ(100001, binding->BindValue(*behaviour, generic, bound));
    bound.targetObject = behaviour;
    // Within a thousandth of 0, the thousandth itself included, is off; a number that is none too.
    const std::pair<float, bool> cases[] = {{0.5f, true},     {0.0005f, false},  {-0.5f, true},    {-0.0005f, false},
                                            {0.0f, false},    {0.001f, false},   {-0.001f, false}, {0.0011f, true},
                                            {-0.0011f, true}, {std::nanf(""), false}};
    for (const auto& [value, enabled] : cases)
    {
        binding->SetFloatValue(bound, value);
        EXPECT_EQ(enabled, behaviour->GetEnabled()) << value;
        EXPECT_EQ(enabled ? 1.0f : 0.0f, binding->GetFloatValue(bound)) << value;
    }
    EXPECT_EQ(0, binding->GetPPtrValue(bound));
    EXPECT_EQ("", binding->CurveAttributeToSerializedPath(bound));
}
} // namespace
