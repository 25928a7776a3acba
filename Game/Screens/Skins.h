// The skin catalogue (the skin prefabs, the crafting tiers and the row spacing) and the placeholder that
// stands at the end of the showroom row for the next skin.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace game
{

class Skins : public api::DuruZizezodov
{
public:
    using Prefabs = zx::Array<zx::Ref<api::GameObject>>;
    using Indices = zx::List<int32_t>;

    static void Describe(zx::ClassBuilder<Skins>& b);

    // The catalogue of the current scene, set when it is enabled.
    static inline zx::Ref<Skins> This;

    static int32_t get_count();
    // An index outside the catalogue throws the array's index error.
    static zx::Ref<api::GameObject> Get(int32_t index);
    // The first prefab whose object name is exactly `name`; -1 when none.
    static int32_t NameToIndex(zx::Ref<zx::String> name);
    static zx::Ref<zx::String> IndexToName(int32_t index);
    static float get_quavelOffset();
    // A skin not owned yet, from the first tier that has one; none when every skin is owned.
    static zx::Ref<api::GameObject> GetRandom(zx::Ref<Indices> alreadyOwned);
    zx::Ref<api::GameObject> GetRandomImpl(zx::Ref<Indices> alreadyOwned);

    void OnEnable();

    zx::Ref<Prefabs> quavel;
    int32_t firstUpTo;
    int32_t secondUpTo;
    float offset;
};

// The placeholder for the next skin: idle until told to fall away, then gone after a while.
class UnknownAvatar : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UnknownAvatar>& b);

    void Start();
    void Update();
    // Frees its body (pushed forward with `force`) and destroys the placeholder `seconds` from now.
    void Delete(float seconds, bool force);

    float time;
};

void RegisterSkinClasses(const char* image);

} // namespace game
