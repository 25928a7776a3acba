// The 2D soft-body level: every object through its component's own transfer routine.
#include "Tools/DataBuilder/SoftBody2DData.h"

#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Platform/Zentrix/Runtime.h"
#include "Tools/SampleScripts/SampleScripts.h"
#include "Tools/SampleScripts/SoftBody2D.h"

namespace
{
// A scene object at local `position`, under `parent` when given, placed in `file`.
Transform* AddObject(DataFileBuilder& builder, const std::string& file, const char* name, const Vector3f& position,
                     Transform* parent, int layer)
{
    Velto::GameObject* gameObject = recipe::Produce<Velto::GameObject>();
    gameObject->SetName(name);
    gameObject->SetLayer(static_cast<uint32_t>(layer));
    Transform* transform = recipe::Produce<Transform>();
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
T* AddComponent(DataFileBuilder& builder, const std::string& file, Transform& transform)
{
    T* component = recipe::Produce<T>();
    component->Reset();
    Velto::GameObject::AddComponentInternal(transform.GetGameObject(), *component);
    builder.AddObject(file, *component);
    return component;
}

// A circle on its own dynamic body.
void AddCircleBody(DataFileBuilder& builder, const std::string& file, Transform& transform, float radius)
{
    AddComponent<Rigidbody2D>(builder, file, transform);
    AddComponent<CircleCollider2D>(builder, file, transform)->SetRadius(radius);
}
} // namespace

void DescribeSoftBody2DLevel(DataFileBuilder& builder, const std::string& levelFile)
{
    // The bodies hang under a root without one; the centre comes first.
    Transform* quavel = AddObject(builder, levelFile, "Quavel", Vector3f(0, 3, 0), nullptr, kSoftBodyLayer);
    Transform* centre = AddObject(builder, levelFile, "Centre", Vector3f(0, 0, 0), quavel, kSoftBodyLayer);
    AddCircleBody(builder, levelFile, *centre, 0.4f);
    std::vector<Transform*> ring;
    for (int i = 0; i < kSoftBodyRingCount; ++i)
    {
        const float angle = 6.2831853f * static_cast<float>(i) / kSoftBodyRingCount;
        const std::string name = "Point" + std::to_string(i);
        Transform* point = AddObject(builder, levelFile, name.c_str(),
                                     Vector3f(kSoftBodyRingRadius * std::cos(angle), kSoftBodyRingRadius * std::sin(angle), 0),
                                     quavel, kSoftBodyLayer);
        AddCircleBody(builder, levelFile, *point, 0.3f);
        ring.push_back(point);
    }

    Transform* platform = AddObject(builder, levelFile, "Platform", Vector3f(0, 0, 0), nullptr, 0);
    AddComponent<Rigidbody2D>(builder, levelFile, *platform)->m_IsKinematic = true;
    AddComponent<BoxCollider2D>(builder, levelFile, *platform)->SetSize(Vector2f(5, 0.5f));
    Transform* floor = AddObject(builder, levelFile, "Floor", Vector3f(0, -5, 0), nullptr, 0);
    AddComponent<BoxCollider2D>(builder, levelFile, *floor)->SetSize(Vector2f(30, 1));
    // Then the sample's scripts of the level and their behaviours, so the objects above keep their places:
    // the root joins the ring with springs, and every ring point notes what it touches.
    MonoScript* softBody = AddScriptAsset(builder, levelFile.c_str(), sample::kSoftBody2DClass,
                                          sample::kSampleScriptNamespace, zx::kGameImageName);
    MonoScript* point = AddScriptAsset(builder, levelFile.c_str(), sample::kSoftBodyPoint2DClass,
                                       sample::kSampleScriptNamespace, zx::kGameImageName);
    AddScriptBehaviour(builder, levelFile.c_str(), *quavel, *softBody);
    for (Transform* ringPoint : ring)
        AddScriptBehaviour(builder, levelFile.c_str(), *ringPoint, *point);
    // Last, its own camera (a level replaces the main scene's): square on, the platform and the floor in view.
    Transform* camera = AddObject(builder, levelFile, kSoftBody2DCameraName, Vector3f(0, -0.5f, -10), nullptr, 0);
    Camera* view = AddComponent<Camera>(builder, levelFile, *camera);
    view->SetOrthographic(true);
    view->SetOrthographicSize(6);
    view->SetClearFlags(Camera::kSolidColor);
    view->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.2f, 1));
    camera->GetGameObject().SetTag(kMainCameraTag);
}
