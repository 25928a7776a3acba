// The background column and its per-prefab pools.
#include "Game/Scenery/BackgroundGenerator.h"

#include "Game/Scenery/SceneryPieces.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Filters/ScriptApi/RendererClasses.h"

namespace game
{
namespace
{
void ShowRenderers(const zx::Ref<api::GameObject>& go, bool shown)
{
    // The argument true includes renderers on inactive children. All of them are switched alike,
    // because the enabled state is also the mark that tells a piece in use from a free one.
    zx::Ref<zx::Array<zx::Ref<api::Renderer>>> renderers = go->GetComponentsInChildren<api::Renderer>(true);
    for (int32_t i = 0; !renderers.IsNull() && i < renderers->GetLength(); ++i)
        renderers->Data()[i]->set_enabled(shown);
}
} // namespace

void BackgroundGenerator::Describe(zx::ClassBuilder<BackgroundGenerator>& b)
{
    b.Field("maxObjectsAhead", &BackgroundGenerator::maxObjectsAhead).Public();
    b.Field("prefabs", &BackgroundGenerator::prefabs).Public();
    b.Field("useScale", &BackgroundGenerator::useScale).Public();
    b.Field("randomScaleMinMax", &BackgroundGenerator::randomScaleMinMax).Public();
    b.Field("scaleSpeed", &BackgroundGenerator::scaleSpeed).Public();
    b.Field("randScale", &BackgroundGenerator::randScale).Private();
    b.Field("currentObjects", &BackgroundGenerator::currentObjects).Private();
    b.Field("pool", &BackgroundGenerator::pool).Private();
    b.Method<&BackgroundGenerator::GetInstance>("GetInstance");
    b.Method<&BackgroundGenerator::MarkDeleted>("MarkDeleted");
    b.Method<&BackgroundGenerator::ApplyScale>("ApplyScale");
}

void BackgroundGenerator::Ctor()
{
    maxObjectsAhead = 4;
    pool = zx::New<zx::List<zx::Ref<Pieces>>>();
}

void BackgroundGenerator::Start()
{
    // Drawn once and before the pools are filled, since NewInstance applies it to every copy; the
    // pieces of one generator therefore share one width.
    randScale = useScale ? api::Random::Range(randomScaleMinMax.x, randomScaleMinMax.y) : 1.0f;
    for (int32_t p = 0; p < prefabs->GetLength(); ++p)
    {
        // Twice the column's size for each prefab, 8 copies for a column of 4. Even if the random
        // choice lands on the same prefab throughout, the column uses at most 4 of them.
        zx::Ref<Pieces> instances = Pieces::New(2 * maxObjectsAhead);
        for (int32_t i = 0; i < instances->GetLength(); ++i)
        {
            instances->Data()[i] = NewInstance(p);
            ShowRenderers(instances->Data()[i], false);
        }
        // The lists are added in prefab order, because GetInstance uses the prefab's index to find
        // its pool.
        pool->Add(instances);
    }
    currentObjects = Pieces::New(maxObjectsAhead);
    api::Vector3 at = api::Vector3::get_zero();
    for (int32_t i = 0; i < maxObjectsAhead; ++i)
    {
        if (i > 0)
            at = at + api::Vector3::get_up() * scenery::HalfLength(currentObjects->Data()[i - 1]);
        const int32_t index = scenery::RandomPrefab(prefabs);
        currentObjects->Data()[i] = GetInstance(index);
        currentObjects->Data()[i]->get_transform()->set_localPosition(at);
        at = at + api::Vector3::get_up() * scenery::HalfLength(prefabs->Data()[index]);
    }
}

void BackgroundGenerator::Update()
{
    const int32_t middle = maxObjectsAhead / 2;
    // World heights are compared here, while the stacking below works in local positions. With 4
    // pieces the middle is index 2, and at most one piece is exchanged per frame.
    if (currentObjects->Data()[middle]->get_transform()->get_position().y >= api::Camera::get_main()->get_transform()->get_position().y)
        return;
    // Freed before a new piece is requested, so the same copy can be used again at once.
    MarkDeleted(currentObjects->Data()[0]);
    // Moves the pieces down one slot: A, B, C, D becomes B, C, D, D, and the last slot is
    // overwritten below.
    for (int32_t i = 0; i + 1 < maxObjectsAhead; ++i)
        currentObjects->Data()[i] = currentObjects->Data()[i + 1];
    // After the shift this is the former top piece. For a column of one the index would be -1, so
    // slot 0 is used: that piece was just hidden, but its transform still holds its place.
    const zx::Ref<api::GameObject> below = currentObjects->Data()[maxObjectsAhead - 2 < 0 ? 0 : maxObjectsAhead - 2];
    const int32_t index = scenery::RandomPrefab(prefabs);
    zx::Ref<api::GameObject> top = GetInstance(index);
    // Half of each neighbour separates the two positions: a piece at height 10 with half length 3
    // puts a new one with half length 2 at 15.
    top->get_transform()->set_localPosition(
        below->get_transform()->get_localPosition() +
        api::Vector3::get_up() * (scenery::HalfLength(below) + scenery::HalfLength(prefabs->Data()[index])));
    currentObjects->Data()[maxObjectsAhead - 1] = top;
}

zx::Ref<api::GameObject> BackgroundGenerator::GetInstance(int32_t index)
{
    zx::Ref<Pieces> instances = (*pool)[index];
    for (int32_t i = 0; i < instances->GetLength(); ++i)
    {
        zx::Ref<api::GameObject> candidate = instances->Data()[i];
        zx::Ref<zx::Array<zx::Ref<api::Renderer>>> renderers = candidate->GetComponentsInChildren<api::Renderer>(true);
        // The first renderer speaks for the whole piece. A prefab without renderers can never be
        // found free and ends in the fallback below.
        if (!renderers.IsNull() && renderers->GetLength() > 0 && !renderers->Data()[0]->get_enabled())
        {
            ShowRenderers(candidate, true);
            return candidate;
        }
    }
    api::Debug::LogError(zx::Str("nope, nope, nope, nope"));
    // The extra copy is not added to the list, so the pool keeps the size Start gave it.
    return NewInstance(index);
}

void BackgroundGenerator::MarkDeleted(zx::Ref<api::GameObject> instance)
{
    ShowRenderers(instance, false);
}

void BackgroundGenerator::ApplyScale(zx::Ref<api::GameObject> instance)
{
    zx::Ref<api::Transform> t = instance->get_transform();
    const api::Vector3 scale = t->get_localScale();
    // Only x changes, so the heights used for stacking stay as they were. The value is set, not
    // multiplied, which means a second call changes nothing and the prefab's own x scale is
    // replaced, by 1 when useScale is off.
    t->set_localScale(api::Vector3(randScale, scale.y, scale.z));
}

zx::Ref<api::GameObject> BackgroundGenerator::NewInstance(int32_t index)
{
    zx::Ref<api::GameObject> instance = scenery::PlaceCopy(prefabs->Data()[index], get_transform());
    ApplyScale(instance);
    return instance;
}
} // namespace game
