// A column of background pieces stacked upward behind the action: once the camera rises past the middle
// piece, the lowest one goes back to its pool and a pooled piece joins the top.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace game
{
class BackgroundGenerator : public api::DuruZizezodov
{
public:
    using Pieces = zx::Array<zx::Ref<api::GameObject>>;
    static void Describe(zx::ClassBuilder<BackgroundGenerator>& b);
    void Ctor();

    void Start();
    void Update();
    // A free pooled instance of prefab `index`, shown again; an unpooled new one (logged) when the pool is
    // dry.
    zx::Ref<api::GameObject> GetInstance(int32_t index);
    // Hides the instance, which returns it to its pool.
    void MarkDeleted(zx::Ref<api::GameObject> instance);
    void ApplyScale(zx::Ref<api::GameObject> instance);

    int32_t maxObjectsAhead;
    zx::Ref<Pieces> prefabs;
    bool useScale;
    api::Vector2 randomScaleMinMax;
    float scaleSpeed;
    float randScale;
    zx::Ref<Pieces> currentObjects;
    zx::Ref<zx::List<zx::Ref<Pieces>>> pool;

private:
    zx::Ref<api::GameObject> NewInstance(int32_t index);
};
} // namespace game
