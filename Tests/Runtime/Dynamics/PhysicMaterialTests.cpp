// PhysicMaterial: the stored form, what reaches the kit material, anisotropy, the old field name and the
// manager's default material.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
#include "Tests/Runtime/Dynamics/StoredForms.inc"

// Follows a physics material from its stored bytes, through its public fields, to the matching
// material object inside the physics kit. Setting a field changes the object alone; AwakeFromLoad
// carries the values to the kit, so the tests call it before they look at GetKitMaterial. Later
// calls update the same kit material in place, which lets a test hold one reference across several
// changes. Tests of loading compare fields and logged messages, while the default-material test
// watches a material the scene already owns.
class PhysicMaterialTest : public DynamicsFixture
{
protected:
    PhysicMaterial* MakeMaterial(const char* name)
    {
        PhysicMaterial* material = Create<PhysicMaterial>();
        // Reset comes before the name and before the test's own assignments, so it cannot
        // overwrite them.
        material->Reset();
        material->SetName(name);
        return material;
    }
};

TEST_F(PhysicMaterialTest, StoredFormMatchesTheIndependentPacking)
{
    PhysicMaterial* material = Create<PhysicMaterial>();
    const std::vector<uint8_t> stored(std::begin(kStoredPhysicMaterial), std::end(kStoredPhysicMaterial));
    ReadObjectFromVector(material, stored);
    EXPECT_STREQ("Ice", material->GetName());
    EXPECT_FLOAT_EQ(0.1f, material->dynamicFriction);
    EXPECT_FLOAT_EQ(0.75f, material->bounciness);
    EXPECT_EQ(1, material->frictionCombine);
    EXPECT_EQ(3, material->bounceCombine);
    EXPECT_EQ(Vector3f(0, 0, 2), material->frictionDirection2);
    EXPECT_FLOAT_EQ(0.4f, material->staticFriction2);
    std::vector<uint8_t> written;
    // Written from the object that was just read. The vector comparison covers length as well as
    // content, so a field added, dropped or reordered on either path shows up.
    WriteObjectToVector(*material, &written);
    EXPECT_EQ(stored, written);

    std::vector<uint8_t> damaged = stored;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Byte 16 is where the stored bounciness begins, as the message expected below confirms. A
    // field inserted ahead of it would move this offset.
    std::memcpy(damaged.data() + 16, &nan, 4);
    LogCapture log;
    ReadObjectFromVector(material, damaged);
    // The object still held 0.75 from the first read, so zero proves the bad value was replaced
    // and not just skipped.
    EXPECT_EQ(0.0f, material->bounciness);
    EXPECT_EQ(1u, log.CountContaining("bounciness is not a finite number"));
}

TEST_F(PhysicMaterialTest, BouncinessIsClampedOnTheWayToTheKitOnly)
{
    // The element type is deduced from the first pair, so that one must be spelled out; the bare
    // braces after it convert to it.
    for (auto [stored, kit] : {std::pair{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.5f, 0.5f}})
    {
        PhysicMaterial* material = MakeMaterial("Bouncy");
        material->bounciness = stored;
        material->AwakeFromLoad(kDefaultAwakeFromLoad);
        ASSERT_NE(nullptr, material->GetKitMaterial());
        EXPECT_EQ(kit, material->GetKitMaterial()->getRestitution()) << stored;
        EXPECT_EQ(stored, material->bounciness);
    }
}

TEST_F(PhysicMaterialTest, SecondFrictionDirectionSwitchesAnisotropy)
{
    PhysicMaterial* material = MakeMaterial("Grain");
    // A length of 0.05 is not zero, yet it still counts as no direction.
    material->frictionDirection2 = Vector3f(0.05f, 0, 0);
    material->AwakeFromLoad(kDefaultAwakeFromLoad);
    NxMaterial& kit = *material->GetKitMaterial();
    EXPECT_EQ(0u, kit.getFlags() & NX_MF_ANISOTROPIC);
    EXPECT_EQ(NxVec3(0, 0, 0), kit.getDirOfAnisotropy());

    material->frictionDirection2 = Vector3f(0, 0, 2);
    material->AwakeFromLoad(kDefaultAwakeFromLoad);
    // The update reuses the kit object, so the reference taken above stays valid for the checks
    // that follow.
    EXPECT_EQ(&kit, material->GetKitMaterial());
    EXPECT_EQ(NxU32(NX_MF_ANISOTROPIC), kit.getFlags() & NX_MF_ANISOTROPIC);
    // The direction arrives normalised: (0, 0, 2) divided by its length 2 is (0, 0, 1).
    EXPECT_EQ(NxVec3(0, 0, 1), kit.getDirOfAnisotropy());
}

// The current layout of `object` with the field `current` under the name `old`.
TypeTree RenamedLayout(Object& object, const std::string& current, const char* old)
{
    TypeTree tree;
    GenerateTypeTree(object, &tree);
    // Looks at direct children of the root only; a nested field of that name keeps it.
    for (TypeTree& child : tree.m_Children)
        if (child.m_FieldName == current)
            child.m_FieldName = old;
    return tree;
}

// Data stored under the old name loads its bounciness; an unknown name is refused and logged.
TEST_F(PhysicMaterialTest, BouncinessStoredUnderTheOldNameLoads)
{
    PhysicMaterial* original = MakeMaterial("Old");
    original->bounciness = 0.65f;
    // A second, unrenamed field shows that the rest of the layout still lines up with the bytes.
    original->dynamicFriction = 0.3f;
    std::vector<uint8_t> stored;
    WriteObjectToVector(*original, &stored);

    PhysicMaterial* back = MakeMaterial("Back");
    LogCapture log;
    ASSERT_TRUE(ReadObjectFromStoredLayout(back, RenamedLayout(*original, "bounciness", "bouncyness"), stored));
    EXPECT_EQ(0u, log.Count()) << log.All();
    EXPECT_EQ(0.65f, back->bounciness);
    EXPECT_EQ(0.3f, back->dynamicFriction);
    back->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(0.65f, back->GetKitMaterial()->getRestitution());

    PhysicMaterial* untouched = MakeMaterial("Untouched");
    EXPECT_FALSE(ReadObjectFromStoredLayout(untouched, RenamedLayout(*original, "bounciness", "bounce"), stored));
    // The capture was empty after the first load, so this one message belongs to the refused name.
    EXPECT_EQ(1u, log.Count());
    EXPECT_NE(0.65f, untouched->bounciness);
}

TEST_F(PhysicMaterialTest, TheManagersDefaultMaterialBecomesSceneMaterialZero)
{
    NxMaterial& zero = *Scene().getMaterialFromIndex(0);
    EXPECT_FLOAT_EQ(0.6f, zero.getDynamicFriction());

    PhysicMaterial* rubber = MakeMaterial("Rubber");
    rubber->dynamicFriction = 0.9f;
    rubber->bounciness = 0.8f;
    manager->m_DefaultMaterial = rubber;
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    rubber->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(0.9f, zero.getDynamicFriction());
    EXPECT_FLOAT_EQ(0.8f, zero.getRestitution());

    // A change to the default material reaches every shape without one.
    rubber->dynamicFriction = 0.3f;
    // Here the material alone is awakened, without the manager, and scene material zero must still
    // follow.
    rubber->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(0.3f, zero.getDynamicFriction());
    DestroySingleObject(rubber);
}
TEST_F(PhysicMaterialTest, CombineModesAndSecondFrictionsReachTheKit)
{
    // {friction combine, bounce combine}: every mode besides the default average, in either field.
    const int modes[][2] = {{2, 1}, {1, 3}, {3, 2}, {0, 0}};
    for (const auto& m : modes)
    {
        PhysicMaterial* material = MakeMaterial("Mixed");
        material->frictionCombine = m[0];
        material->bounceCombine = m[1];
        material->dynamicFriction2 = 0.3f;
        material->staticFriction2 = 0.6f;
        material->AwakeFromLoad(kDefaultAwakeFromLoad);
        ASSERT_NE(nullptr, material->GetKitMaterial());
        NxMaterialDesc desc;
        material->GetKitMaterial()->saveToDesc(desc);
        // The stored number is the kit's enum value itself; no table lies between them.
        EXPECT_EQ(NxCombineMode(m[0]), desc.frictionCombineMode) << m[0];
        EXPECT_EQ(NxCombineMode(m[1]), desc.restitutionCombineMode) << m[1];
        // The second frictions reach the description although this test sets no second friction
        // direction.
        EXPECT_FLOAT_EQ(0.3f, desc.dynamicFrictionV);
        EXPECT_FLOAT_EQ(0.6f, desc.staticFrictionV);
    }
}

}  // namespace
