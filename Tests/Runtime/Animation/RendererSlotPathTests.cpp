// Material-slot curve paths: only the materials array binds a slot, whatever else the path holds.
#include <gtest/gtest.h>

#include "Runtime/Animation/RendererAnimationBinding.h"

using VeltoEngine::Animation::GenericBinding;

// Feeds near-miss paths to GenerateBinding, each wrong in one or more ways, such as a missing
// bracket or another array name, then one well-formed path as the counterpart.
TEST(RendererSlotPath, PathsOutsideTheMaterialsArrayOrWithoutAClosedIndexBindNothing)
{
    const char* const paths[] = {
        "",
        "m_Materials.Array.data",
        "m_Materials.Array.data[1",
        "m_Materials.Array.data1]",
        "m_Material.Array.data[1]",
        "materials.Array.data[1]",
        "m_Materials.Array.data.size[1]",
        "x[1]",
    };
    const RendererAnimationBinding slots;
    for (const char* path : paths)
    {
        GenericBinding binding {};
        // A marker that no path here could yield, so a refused path is seen to leave the binding's
        // attribute untouched.
        binding.attribute = 77;
        EXPECT_FALSE(slots.GenerateBinding(path, true, binding)) << path;
        EXPECT_EQ(77u, binding.attribute) << path;
    }
    // The bracketed number becomes the attribute: data[1] gives 1.
    GenericBinding binding {};
    ASSERT_TRUE(slots.GenerateBinding("m_Materials.Array.data[1]", true, binding));
    EXPECT_EQ(1u, binding.attribute);
}
