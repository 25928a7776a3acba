// The 3D physics components the engine leaves out of its class list (hinge, fixed, character and
// configurable joints, character controller, wheel and ray-cast colliders, constant force) written by the
// builder through their own transfer routines and read back through the persistent manager unchanged, so
// that data could carry them.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"

namespace
{
// Checks the stored form of the components by comparing bytes: an object is serialized before it
// goes into the file, and its loaded counterpart is serialized again and must give the same bytes.
// The fixture registers the classes and makes objects with default values, of which the test
// changes a few. Objects, class ids and byte copies share one order, which also gives the ids in
// the file.
class PhysicsComponentDataTest : public DataFileFixture
{
protected:
    void RegisterTestAssetClasses() override
    {
        // A component added to the test needs its registration here as well as its Make call
        // below.
        RegisterClass_HingeJoint();
        RegisterClass_FixedJoint();
        RegisterClass_CharacterJoint();
        RegisterClass_ConfigurableJoint();
        RegisterClass_CharacterController();
        RegisterClass_WheelCollider();
        RegisterClass_RaycastCollider();
        RegisterClass_ConstantForce();
    }

    template<class T>
    T* Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
        // Reset fills in the defaults, so fields the test does not set have defined values when
        // they are written.
        object->Reset();
        return object;
    }
};

TEST_F(PhysicsComponentDataTest, EveryStoredFormComesBackUnchanged)
{
    std::vector<Object*> objects;
    auto* hinge = Make<Velto::HingeJoint>();
    JointLimits limits;
    limits.min = -45;
    limits.max = 60;
    limits.maxBounce = 0.5f;
    hinge->SetLimits(limits);
    hinge->SetUseLimits(true);
    objects.push_back(hinge);
    auto* fixed = Make<Velto::FixedJoint>();
    fixed->SetBreakForce(100);
    objects.push_back(fixed);
    auto* character = Make<Velto::CharacterJoint>();
    character->SetSwing2Limit(SoftJointLimit{15, 0.1f, 2, 3});
    objects.push_back(character);
    auto* configurable = Make<Velto::ConfigurableJoint>();
    configurable->m_YMotion = 1;
    configurable->m_LinearLimit = SoftJointLimit{0.5f, 0, 10, 1};
    configurable->m_SwapBodies = true;
    objects.push_back(configurable);
    auto* controller = Make<CharacterController>();
    controller->SetHeight(1.8f);
    objects.push_back(controller);
    auto* wheel = Make<WheelCollider>();
    wheel->SetSuspensionDistance(0.3f);
    objects.push_back(wheel);
    auto* ray = Make<RaycastCollider>();
    ray->SetLength(4);
    objects.push_back(ray);
    auto* force = Make<ConstantForce>();
    force->SetRelativeForce(Vector3f(0, 0, 9));
    objects.push_back(force);

    std::vector<std::vector<uint8_t>> written;
    std::vector<int> classes;
    DataFileBuilder builder;
    for (Object* object : objects)
    {
        written.emplace_back();
        // The bytes and class id are taken before WriteAndForget, and the check below uses only
        // these copies, not the original pointers.
        WriteObjectToVector(*object, &written.back());
        classes.push_back(object->GetClassID());
        builder.AddObject("level0", *object);
    }
    WriteAndForget(builder);

    for (size_t i = 0; i < written.size(); ++i)
    {
        // Ids in the file count from 1 in the order of AddObject: the hinge at index 0 is id 1,
        // the constant force at index 7 is id 8.
        Object* loaded = Load<Object>("level0", int(i) + 1);
        ASSERT_NE(nullptr, loaded) << i;
        EXPECT_EQ(classes[i], loaded->GetClassID());
        std::vector<uint8_t> again;
        WriteObjectToVector(*loaded, &again);
        // Comparing whole byte streams covers whatever the transfer routine writes without an
        // accessor per field; a field the routine leaves out would not show up here.
        EXPECT_EQ(written[i], again) << Object::ClassIDToString(classes[i]);
    }
}
} // namespace
