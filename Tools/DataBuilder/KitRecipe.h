// Pieces the kit levels' recipes share: placed objects, trigger boxes and the widget camera.
#pragma once

#include <string>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Tools/DataBuilder/RecipeObjects.h"

// A new object `name` under `parent` in `level`, at (x, y) in its parent's plane.
inline Transform* AddKitPlaced(DataFileBuilder& builder, const char* level, Transform* parent, const char* name, float x,
                               float y)
{
    Transform* t = recipe::AddGameObject(builder, level, name, parent);
    t->SetLocalPositionOnCompareWithoutNotification(Vector3f(x, y, 0));
    return t;
}

// A trigger box of width x height on `t`, so the object takes touches without a physical body.
inline void AddKitTriggerBox(DataFileBuilder& builder, const char* level, Transform& t, int width, int height)
{
    BoxCollider* box = recipe::AddComponent<BoxCollider>(builder, level, t);
    box->SetIsTrigger(true);
    box->SetSize(Vector3f(static_cast<float>(width), static_cast<float>(height), 0));
}

// An orthographic camera of size 1 on a new object `name` under `root`, clipping either side of the widgets'
// plane, with a black background.
inline Transform* AddKitWidgetCamera(DataFileBuilder& builder, const char* level, Transform& root, const char* name)
{
    Transform* cameraTransform = recipe::AddGameObject(builder, level, name, &root);
    Camera* camera = recipe::AddComponent<Camera>(builder, level, *cameraTransform);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    camera->SetNear(-10.0f);
    camera->SetFar(10.0f);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    return cameraTransform;
}
