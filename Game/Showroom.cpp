// The showroom's effect bundle and platform material.
#include "Game/Showroom.h"

namespace game
{

void AvatarSettings::Describe(zx::ClassBuilder<AvatarSettings>& b)
{
    b.Serializable();
    b.Field("coin01", &AvatarSettings::coin01).Public();
    b.Field("coin02", &AvatarSettings::coin02).Public();
    b.Field("coin02_middle", &AvatarSettings::coin02_middle).Public();
    b.Field("slowMoMutator", &AvatarSettings::slowMoMutator).Public();
    b.Field("slowMoMutatorPick", &AvatarSettings::slowMoMutatorPick).Public();
    b.Field("death01", &AvatarSettings::death01).Public();
    b.Field("death03", &AvatarSettings::death03).Public();
    b.Field("death03_middle", &AvatarSettings::death03_middle).Public();
    b.Field("splash", &AvatarSettings::splash).Public();
    b.Field("splash_middle", &AvatarSettings::splash_middle).Public();
    b.Field("tail", &AvatarSettings::tail).Public();
    b.Field("material", &AvatarSettings::material).Public();
}

void Showroom::Describe(zx::ClassBuilder<Showroom>& b)
{
    b.Static("This", &Showroom::This).Public();
    b.Field("avatarSettings", &Showroom::avatarSettings).Public();
    b.Field("platformMaterial", &Showroom::platformMaterial).Public();
    b.Method<&Showroom::get_avatar>("get_avatar");
    b.Method<&Showroom::get_platform>("get_platform");
}

void Showroom::OnEnable() { This = zx::Ref<Showroom>(this); }

} // namespace game
