// The water row.
#include "Game/Scenery/WaterGenerator.h"

#include "Game/Play/Avatar.h"
#include "Game/Scenery/SceneryPieces.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"

namespace game
{
// Keeps a row of pieces in currentObjects, with slot 0 as the next to pass the camera. Start
// builds the row and subscribes to the avatar's death; Update shifts the pieces and replaces at
// most one per frame. The death callback just sets a flag, which Update turns into a falling speed
// factor.
void WaterGenerator::Describe(zx::ClassBuilder<WaterGenerator>& b)
{
    b.Field("maxObjectsAhead", &WaterGenerator::maxObjectsAhead).Public();
    b.Field("velocity", &WaterGenerator::velocity).Public();
    b.Field("slowdownSpeed", &WaterGenerator::slowdownSpeed).Public();
    b.Field("prefabs", &WaterGenerator::prefabs).Public();
    b.Field("currentObjects", &WaterGenerator::currentObjects).Private();
    b.Field("avatarIsDead", &WaterGenerator::avatarIsDead).Private();
    b.Field("slowdown", &WaterGenerator::slowdown).Private();
    b.Method<&WaterGenerator::OnDeath>("OnDeath");
}

void WaterGenerator::Ctor()
{
    maxObjectsAhead = 4;
    slowdown = 1.0f;
}

void WaterGenerator::Start()
{
    avatarIsDead = false;
    // The delegate is static and outlives this object, so OnDestroy has to remove the same
    // binding.
    Avatar::onDeath = Avatar::OnDeathDlg::Combine(Avatar::onDeath, Avatar::OnDeathDlg::Bind<&WaterGenerator::OnDeath>(zx::Ref<WaterGenerator>(this)));
    currentObjects = Pieces::New(maxObjectsAhead);
    api::Vector3 at = api::Vector3::get_zero();
    for (int32_t i = 0; i < maxObjectsAhead; ++i)
    {
        if (i > 0)
            at = at + api::Vector3::get_forward() * scenery::HalfLength(currentObjects->Data()[i - 1]);
        zx::Ref<api::GameObject> prefab = prefabs->Data()[scenery::RandomPrefab(prefabs)];
        zx::Ref<api::GameObject> piece = scenery::PlaceCopy(prefab, get_transform());
        piece->get_transform()->set_localPosition(at);
        currentObjects->Data()[i] = piece;
        at = at + api::Vector3::get_forward() * scenery::HalfLength(prefab);
    }
}

void WaterGenerator::OnDestroy()
{
    Avatar::onDeath = Avatar::OnDeathDlg::Remove(Avatar::onDeath, Avatar::OnDeathDlg::Bind<&WaterGenerator::OnDeath>(zx::Ref<WaterGenerator>(this)));
}

void WaterGenerator::Update()
{
    const float dt = api::Time::get_deltaTime();
    // With slowdownSpeed 0.5 the factor falls from 1 to 0 in two seconds, and the clamp keeps the
    // water from running backwards.
    if (avatarIsDead)
        slowdown = api::Mathf::Clamp01(slowdown - slowdownSpeed * dt);
    const api::Vector3 step = velocity * (slowdown * dt);
    for (int32_t i = 0; i < maxObjectsAhead; ++i)
    {
        zx::Ref<api::Transform> t = currentObjects->Data()[i]->get_transform();
        t->set_position(t->get_position() + step);
    }
    // Compares world z of the front piece's origin with the main camera's; while it is level or
    // ahead, nothing is replaced.
    if (currentObjects->Data()[0]->get_transform()->get_position().z >= api::Camera::get_main()->get_transform()->get_position().z)
        return;
    api::Object::Destroy(currentObjects->Data()[0]);
    // Moving the references down one slot keeps the row in order and frees the last slot for the
    // new piece.
    for (int32_t i = 0; i + 1 < maxObjectsAhead; ++i)
        currentObjects->Data()[i] = currentObjects->Data()[i + 1];
    // After the shift the former last piece sits one slot lower: slot 2 in a row of 4.
    const zx::Ref<api::GameObject> before = currentObjects->Data()[maxObjectsAhead > 1 ? maxObjectsAhead - 2 : 0];
    zx::Ref<api::GameObject> prefab = prefabs->Data()[scenery::RandomPrefab(prefabs)];
    zx::Ref<api::GameObject> piece = scenery::PlaceCopy(prefab, get_transform());
    // Neighbouring centres lie half of each piece apart: halves of 5 and 3 put the new one 8
    // further on. Local positions are used because both pieces are children of the generator.
    piece->get_transform()->set_localPosition(before->get_transform()->get_localPosition() +
                                              api::Vector3::get_forward() * (scenery::HalfLength(before) + scenery::HalfLength(prefab)));
    currentObjects->Data()[maxObjectsAhead - 1] = piece;
}
} // namespace game
