// The showroom's scene data that gameplay reads: the skin effect bundle and the platform material.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"

namespace game
{

// The effect prefabs and the skin material the avatar and the pickups spawn (a stored record).
class AvatarSettings : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<AvatarSettings>& b);

    zx::Ref<api::GameObject> coin01;
    zx::Ref<api::GameObject> coin02;
    zx::Ref<api::GameObject> coin02_middle;
    zx::Ref<api::GameObject> slowMoMutator;
    zx::Ref<api::GameObject> slowMoMutatorPick;
    zx::Ref<api::GameObject> death01;
    zx::Ref<api::GameObject> death03;
    zx::Ref<api::GameObject> death03_middle;
    zx::Ref<api::GameObject> splash;
    zx::Ref<api::GameObject> splash_middle;
    zx::Ref<api::GameObject> tail;
    zx::Ref<api::Material> material;
};

class Showroom : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Showroom>& b);

    // The showroom of the current scene, set when it is enabled.
    static inline zx::Ref<Showroom> This;
    static zx::Ref<AvatarSettings> get_avatar() { return This->avatarSettings; }
    static zx::Ref<api::Material> get_platform() { return This->platformMaterial; }

    void OnEnable();

    zx::Ref<AvatarSettings> avatarSettings;
    zx::Ref<api::Material> platformMaterial;
};

} // namespace game
