// The skin catalogue with its tiered random choice, and the placeholder.
#include "Game/Screens/Skins.h"

#include <vector>

#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"

namespace game
{

// Publishes the enabled catalogue through `This`, which the static lookups read, so one must be
// enabled before they are called. A skin is identified by its position: owned skins are listed as
// positions and the tier limits are positions too, so reordering the array changes what both mean.
// The placeholder is a timer that lies disabled until Delete arms it and Update destroys the
// object.
void Skins::Describe(zx::ClassBuilder<Skins>& b)
{
    b.Field("quavel", &Skins::quavel).Public();
    b.Field("firstUpTo", &Skins::firstUpTo).Public();
    b.Field("secondUpTo", &Skins::secondUpTo).Public();
    b.Field("offset", &Skins::offset).Public();
    b.Static("This", &Skins::This).Public();
    b.Method<&Skins::get_count>("get_count");
    b.Method<&Skins::Get>("Get");
    b.Method<&Skins::NameToIndex>("NameToIndex");
    b.Method<&Skins::IndexToName>("IndexToName");
    b.Method<&Skins::get_quavelOffset>("get_quavelOffset");
    b.Method<&Skins::GetRandom>("GetRandom");
    b.Method<&Skins::GetRandomImpl>("GetRandomImpl");
}

void Skins::OnEnable() { This = zx::Ref<Skins>(this); }

int32_t Skins::get_count() { return This->quavel->GetLength(); }

zx::Ref<api::GameObject> Skins::Get(int32_t index) { return (*This->quavel)[index]; }

int32_t Skins::NameToIndex(zx::Ref<zx::String> name)
{
    // When two prefabs share a name the lower index wins, so IndexToName followed by NameToIndex
    // need not lead back to the same index.
    Prefabs& prefabs = *This->quavel;
    for (int32_t i = 0; i < prefabs.GetLength(); ++i)
        if (zx::String::Equals(prefabs[i]->get_name(), name))
            return i;
    return -1;
}

zx::Ref<zx::String> Skins::IndexToName(int32_t index) { return Get(index)->get_name(); }

float Skins::get_quavelOffset() { return This->offset; }

zx::Ref<api::GameObject> Skins::GetRandom(zx::Ref<Indices> alreadyOwned) { return This->GetRandomImpl(alreadyOwned); }

zx::Ref<api::GameObject> Skins::GetRandomImpl(zx::Ref<Indices> alreadyOwned)
{
    // The tiers, each in catalogue order; the first with a skin left is the one drawn from.
    std::vector<zx::Ref<api::GameObject>> tiers[3];
    for (int32_t i = 0; i < quavel->GetLength(); ++i)
    {
        if (alreadyOwned->IndexOf(i) >= 0)
            continue;
        // Both limits are exclusive: with firstUpTo 3 and secondUpTo 6, indices 0 to 2 fall in the
        // first tier, 3 to 5 in the second and 6 onwards in the last.
        tiers[i < firstUpTo ? 0 : i < secondUpTo ? 1 : 2].push_back((*quavel)[i]);
    }
    for (const auto& tier : tiers)
        if (!tier.empty())
            return tier[size_t(api::Random::Range(0, int32_t(tier.size())))];
    return nullptr;
}

void UnknownAvatar::Describe(zx::ClassBuilder<UnknownAvatar>& b)
{
    b.Field("time", &UnknownAvatar::time).Private();
    b.Method<&UnknownAvatar::Delete>("Delete");
}

// Keeps Update from running before Delete has set `time`. Delete has to come after Start, which
// would switch the component off again.
void UnknownAvatar::Start() { set_enabled(false); }

void UnknownAvatar::Update()
{
    if (api::Time::get_time() > time)
        api::Object::Destroy(get_gameObject());
}

void UnknownAvatar::Delete(float seconds, bool force)
{
    set_enabled(true);
    // Two seconds asked for at time 10 give 12, and the first Update past 12 destroys the object.
    // Set before the body lookup, so a placeholder without a body goes as well.
    time = api::Time::get_time() + seconds;
    zx::Ref<api::Rigidbody> body = GetComponentInChildren<api::Rigidbody>();
    if (!body)
        return;
    body->set_constraints(api::RigidbodyConstraints::None);
    if (force)
        body->AddForce(api::Vector3::get_forward() * 0.5f, api::ForceMode::Impulse);
}

void RegisterSkinClasses(const char* image)
{
    zx::RegisterClass<Skins, api::DuruZizezodov>(image, "", "Skins");
    zx::RegisterClass<UnknownAvatar, api::DuruZizezodov>(image, "", "UnknownAvatar");
}

} // namespace game
