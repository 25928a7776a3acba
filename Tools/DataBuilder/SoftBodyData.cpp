// The 3D soft-body level: every object through its component's own transfer routine.
#include "Tools/DataBuilder/SoftBodyData.h"

#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Math/Quaternion.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Tools/SampleScripts/SampleScripts.h"
#include "Tools/SampleScripts/SoftBody3D.h"

namespace
{
template<class T>
T* ProduceFor3DSoftBody()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

// A scene object at local `position`, under `parent` when given, placed in `file`.
Transform* AddSceneObject(DataFileBuilder& builder, const std::string& file, const char* name,
                          const Vector3f& position, Transform* parent, int layer)
{
    Velto::GameObject* gameObject = ProduceFor3DSoftBody<Velto::GameObject>();
    gameObject->SetName(name);
    gameObject->SetLayer(static_cast<uint32_t>(layer));
    Transform* transform = ProduceFor3DSoftBody<Transform>();
    Velto::GameObject::AddComponentInternal(*gameObject, *transform);
    transform->SetLocalPositionOnCompareWithoutNotification(position);
    if (parent)
    {
        transform->SetParentInternal(parent);
        parent->GetChildrenInternal().push_back(ImmediatePtr<Transform>(transform));
    }
    gameObject->Activate();
    builder.AddObject(file, *gameObject);
    builder.AddObject(file, *transform);
    return transform;
}

template<class T>
T* AddSceneComponent(DataFileBuilder& builder, const std::string& file, Transform& transform)
{
    T* component = ProduceFor3DSoftBody<T>();
    component->Reset();
    Velto::GameObject::AddComponentInternal(transform.GetGameObject(), *component);
    builder.AddObject(file, *component);
    return component;
}

// A sphere on its own dynamic body.
void AddSphereBody(DataFileBuilder& builder, const std::string& file, Transform& transform, float mass, float radius)
{
    AddSceneComponent<Rigidbody>(builder, file, transform)->SetMass(mass);
    AddSceneComponent<SphereCollider>(builder, file, transform)->SetRadius(radius);
}
} // namespace

void DescribeSoftBody3DLevel(DataFileBuilder& builder, const std::string& levelFile)
{
    // The centre comes first: a unit mass with no collider and frozen rotation, as the game builds it.
    // The ring's points hang 3 m above the platform's top.
    const float dropHeight = kSoftBody3DPlatformTop + kSoftBody3DDrop + kSoftBody3DPointRadius;
    Transform* quavel =
        AddSceneObject(builder, levelFile, "Quavel", Vector3f(0, dropHeight, 0), nullptr, kSoftBody3DLayer);
    Transform* centre = AddSceneObject(builder, levelFile, "Centre", Vector3f(0, 0, 0), quavel, kSoftBody3DLayer);
    Rigidbody* centreBody = AddSceneComponent<Rigidbody>(builder, levelFile, *centre);
    centreBody->SetMass(1);
    centreBody->SetConstraints(kFreezeRotation);
    // The points lie on a flat ring around the centre; their joints are joined by script.
    std::vector<Transform*> points;
    for (int i = 0; i < kSoftBody3DPointCount; ++i)
    {
        const std::string name = "Point" + std::to_string(i);
        const float angle = float(i) * 2.0f * 3.14159265f / float(kSoftBody3DPointCount);
        const Vector3f offset(std::cos(angle) * kSoftBody3DPointDistance, 0, std::sin(angle) * kSoftBody3DPointDistance);
        Transform* point = AddSceneObject(builder, levelFile, name.c_str(), offset, quavel, kSoftBody3DLayer);
        AddSphereBody(builder, levelFile, *point, 1, kSoftBody3DPointRadius);
        AddSceneComponent<Velto::SpringJoint>(builder, levelFile, *point);
        points.push_back(point);
    }

    Transform* platform = AddSceneObject(builder, levelFile, "Platform", Vector3f(kSoftBody3DPlatformStartX,
                                         kSoftBody3DPlatformTop - 0.25f, 0), nullptr, 0);
    AddSceneComponent<Rigidbody>(builder, levelFile, *platform)->SetIsKinematic(true);
    AddSceneComponent<BoxCollider>(builder, levelFile, *platform)->SetSize(Vector3f(8, 0.5f, 8));
    Transform* floor = AddSceneObject(builder, levelFile, "Floor", Vector3f(0, -0.5f, 0), nullptr, 0);
    AddSceneComponent<BoxCollider>(builder, levelFile, *floor)->SetSize(Vector3f(60, 1, 60));
    // Then the sample's scripts of the level and their behaviours, so the objects above keep their places: the
    // root joins the points to the centre, every point notes its first contact, and the platform slides in.
    MonoScript* scripts[3];
    const char* const classes[3] = {sample::kSoftBody3DClass, sample::kSoftBodyPoint3DClass,
                                    sample::kSlidingPlatform3DClass};
    for (int i = 0; i < 3; ++i)
        scripts[i] = AddScriptAsset(builder, levelFile.c_str(), classes[i], sample::kSampleScriptNamespace,
                                    zx::kGameImageName);
    AddScriptBehaviour(builder, levelFile.c_str(), *quavel, *scripts[0]);
    for (Transform* point : points)
        AddScriptBehaviour(builder, levelFile.c_str(), *point, *scripts[1]);
    DuruZizezodov* slide = AddScriptBehaviour(builder, levelFile.c_str(), *platform, *scripts[2]);
    if (auto* sliding = static_cast<sample::SlidingPlatform3D*>(slide->GetInstance()))
        sliding->velocity = api::Vector3(kSoftBody3DPlatformSpeed, 0, 0);
    // Last, its own camera (a level replaces the main scene's): in front of the platform and above it, looking
    // down at 25 degrees onto the point 2 m above the origin. Orthographic, so the ring looks the same at every
    // height.
    Transform* camera = AddSceneObject(builder, levelFile, kSoftBody3DCameraName, Vector3f(0, 6.23f, -9.06f), nullptr, 0);
    camera->SetLocalRotationSafe(EulerToQuaternion(Vector3f(25.0f, 0, 0) * (3.14159265f / 180.0f)));
    Camera* view = AddSceneComponent<Camera>(builder, levelFile, *camera);
    view->SetOrthographic(true);
    view->SetOrthographicSize(3);
    view->SetClearFlags(Camera::kSolidColor);
    view->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.2f, 1));
    camera->GetGameObject().SetTag(kMainCameraTag);
}
