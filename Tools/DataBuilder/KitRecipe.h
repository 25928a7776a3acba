// Pieces the kit levels' recipes share: placed objects, trigger boxes and the widget camera.
#pragma once

#include <string>

#include "Runtime/Camera/Camera.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/SampleScripts/KitQuad.h"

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

// A behaviour of the first-pass script class `className` on `t` (the script joins `preload`), into `behaviour`
// when asked, and its script instance; a missing class is logged as "The <recipe>'s script class <name> could
// not be found" and gives null.
template<class T>
T* AddKitLevelScript(DataFileBuilder& builder, PreloadData& preload, const char* level, Transform& t,
                     const char* className, const char* recipe, DuruZizezodov** behaviour = nullptr)
{
    DuruZizezodov* b =
        AddScriptBehaviour(builder, level, t, *PreloadedScript(builder, preload, className, zx::kFirstpassImageName));
    if (behaviour)
        *behaviour = b;
    auto* instance = static_cast<T*>(static_cast<zx::Object*>(b->GetInstance()));
    if (!instance)
        ErrorString(std::string("The ") + recipe + "'s script class " + className + " could not be found");
    return instance;
}

// A kit quad of `quadScript` on `t`: width x height at `depth` in `color`; null (logged as the `recipe`'s
// missing script class) when the class is not found.
inline sample::KitQuad* AddKitQuad(DataFileBuilder& builder, const char* level, Transform& t, MonoScript& quadScript,
                                   const char* recipe, int width, int height, int depth, api::Color color)
{
    auto* quad = static_cast<sample::KitQuad*>(AddScriptInstance(builder, level, t, quadScript, recipe));
    if (quad)
    {
        quad->mColor = color;
        quad->mWidth = width;
        quad->mHeight = height;
        quad->mDepth = depth;
    }
    return quad;
}
