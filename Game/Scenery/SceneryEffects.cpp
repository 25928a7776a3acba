// The blob shadow, texture scrolling and the scenery classes' registration.
#include "Game/Scenery/SceneryEffects.h"

#include <cmath>

#include "Game/Play/StartPlatform.h"
#include "Game/Scenery/BackgroundGenerator.h"
#include "Game/Scenery/WaterGenerator.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"

namespace game
{
// Both effects take their starting state in Start and write to renderer materials in Update. The
// shadow casts a ray from its caster down to the start platform's collider, moves to the height of
// the hit and sets its alpha from the distance. The scroller moves texture offsets at a speed
// drawn once per object. The registration at the end also covers the two generators.
void RaycastShadow::Describe(zx::ClassBuilder<RaycastShadow>& b)
{
    b.Field("caster", &RaycastShadow::caster).Public();
    b.Field("initialPos", &RaycastShadow::initialPos).Private();
}

void RaycastShadow::Start()
{
    initialPos = get_transform()->get_position();
}

void RaycastShadow::Update()
{
    const api::Vector3 from = caster->get_transform()->get_position();
    api::RaycastHit hit{};
    const api::Ray ray(from + api::Vector3::get_up() * 0.5f, api::Vector3::get_down());
    // Just the platform's collider is tested, so other objects under the caster don't catch the
    // shadow. On a miss within 100 units the shadow keeps its last place and alpha.
    if (!StartPlatform::get_collider()->Raycast(ray, hit, 100.0f))
        return;
    // The shadow moves in height alone. The 0.01 lift keeps it from lying in the same plane as the
    // surface.
    get_transform()->set_position(api::Vector3(initialPos.x, hit.get_point().y + 0.01f, initialPos.z));
    zx::Ref<api::Material> material = GetComponent<api::Renderer>()->get_material();
    api::Color color = material->get_color();
    // Measured from the caster itself, not from the ray's start 0.5 higher: 0.25 above the hit
    // gives alpha 0.75, and 1 or more gives 0.
    color.a = 1.0f - api::Mathf::Clamp01(api::Vector3::Distance(hit.get_point(), from));
    material->set_color(color);
}

void UVAnimator::Describe(zx::ClassBuilder<UVAnimator>& b)
{
    b.Field("minSpeed", &UVAnimator::minSpeed).Public();
    b.Field("maxSpeed", &UVAnimator::maxSpeed).Public();
    b.Field("speed", &UVAnimator::speed).Private();
    b.Field("renderers", &UVAnimator::renderers).Private();
}

void UVAnimator::Start()
{
    speed = api::Vector2(api::Random::Range(minSpeed.x, maxSpeed.x), api::Random::Range(minSpeed.y, maxSpeed.y));
    renderers = GetComponentsInChildren<api::Renderer>();
}

float UVAnimator::Wrap(float offset)
{
    // Floor rounds down below zero too, so -0.25 becomes 0.75 and 1.25 becomes 0.25.
    return offset == 0.0f ? offset : offset - std::floor(offset);
}

void UVAnimator::Update()
{
    const float dt = api::Time::get_deltaTime();
    for (int32_t i = 0; !renderers.IsNull() && i < renderers->GetLength(); ++i)
    {
        zx::Ref<api::Material> material = renderers->Data()[i]->get_material();
        const api::Vector2 offset = material->get_mainTextureOffset() + speed * dt;
        material->set_mainTextureOffset(api::Vector2(Wrap(offset.x), Wrap(offset.y)));
    }
}

void RegisterSceneryClasses(const char* image)
{
    zx::RegisterClass<BackgroundGenerator, api::DuruZizezodov>(image, "", "BackgroundGenerator");
    zx::RegisterClass<WaterGenerator, api::DuruZizezodov>(image, "", "WaterGenerator");
    zx::RegisterClass<RaycastShadow, api::DuruZizezodov>(image, "", "RaycastShadow");
    zx::RegisterClass<UVAnimator, api::DuruZizezodov>(image, "", "UVAnimator");
}
} // namespace game
