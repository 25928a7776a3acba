// Two small scenery effects: a blob shadow on the start platform under its caster, fading as the caster
// rises, and main-texture scrolling at a random speed for the renderers below an object.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/Filters/ScriptApi/RendererClasses.h"

namespace game
{
class RaycastShadow : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<RaycastShadow>& b);
    void Start();
    void Update();

    zx::Ref<api::GameObject> caster;
    api::Vector3 initialPos;
};

class UVAnimator : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UVAnimator>& b);
    void Start();
    void Update();
    // Offsets grow past 1 or below 0 and wrap into [0, 1); an exact 0 stays 0.
    static float Wrap(float offset);

    api::Vector2 minSpeed;
    api::Vector2 maxSpeed;
    api::Vector2 speed;
    zx::Ref<zx::Array<zx::Ref<api::Renderer>>> renderers;
};

void RegisterSceneryClasses(const char* image);
} // namespace game
