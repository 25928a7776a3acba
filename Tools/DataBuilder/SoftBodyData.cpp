// The 3D soft-body level: every object through its component's own transfer routine.
#include "Tools/DataBuilder/SoftBodyData.h"

#include <cmath>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Platform/Zentrix/Runtime.h"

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
    // The centre comes first. A centre heavy and wide enough keeps the springs' pull on its rotation
    // stable at the fixed step.
    Transform* quavel = AddSceneObject(builder, levelFile, "Quavel", Vector3f(0, 3, 0), nullptr, kSoftBody3DLayer);
    Transform* centre = AddSceneObject(builder, levelFile, "Centre", Vector3f(0, 0, 0), quavel, kSoftBody3DLayer);
    AddSphereBody(builder, levelFile, *centre, 5, 0.45f);
    // The points sit on the corners of an icosahedron around the centre; their joints are joined by script.
    const float g = (1.0f + std::sqrt(5.0f)) / 2.0f;
    const Vector3f corners[kSoftBody3DPointCount] = {{-1, g, 0}, {1, g, 0},  {-1, -g, 0}, {1, -g, 0},
                                                     {0, -1, g}, {0, 1, g},  {0, -1, -g}, {0, 1, -g},
                                                     {g, 0, -1}, {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    for (int i = 0; i < kSoftBody3DPointCount; ++i)
    {
        const std::string name = "Point" + std::to_string(i);
        Transform* point = AddSceneObject(builder, levelFile, name.c_str(),
                                          Normalize(corners[i]) * kSoftBody3DPointDistance, quavel, kSoftBody3DLayer);
        AddSphereBody(builder, levelFile, *point, 1, 0.25f);
        AddSceneComponent<Velto::SpringJoint>(builder, levelFile, *point);
    }

    Transform* platform = AddSceneObject(builder, levelFile, "Platform", Vector3f(-1.2f, 0.25f, 0), nullptr, 0);
    AddSceneComponent<Rigidbody>(builder, levelFile, *platform)->SetIsKinematic(true);
    AddSceneComponent<BoxCollider>(builder, levelFile, *platform)->SetSize(Vector3f(8, 0.5f, 8));
    Transform* floor = AddSceneObject(builder, levelFile, "Floor", Vector3f(0, -0.5f, 0), nullptr, 0);
    AddSceneComponent<BoxCollider>(builder, levelFile, *floor)->SetSize(Vector3f(60, 1, 60));
    // Last in the file: the game's scripts of the level, named so the script manager opens the game's image.
    for (const char* script : {kSoftBody3DScriptClass, kSoftBody3DPointScriptClass, kSlidingPlatformScriptClass})
        AddScriptAsset(builder, levelFile.c_str(), script, kSoftBody3DScriptNamespace, zx::kGameImageName);
}
