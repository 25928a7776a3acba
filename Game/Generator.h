// The endless level generator: for now the point where the next prefab goes, which the pieces read.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace game
{

class Generator : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Generator>& b);

    // The scene's generator, set when it is enabled.
    static inline zx::Ref<Generator> This;
    static api::Vector3 get_startPosition() { return This->startPoint; }

    void OnEnable();

    api::Vector3 startPoint;
};

} // namespace game
