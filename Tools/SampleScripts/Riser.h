// Riser: moves its object straight up at a steady speed, so a camera can climb a generated column in the
// sample levels.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace sample
{
const char* const kRiserClass = "Riser";

class Riser : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Riser>& b);
    void Update();

    // World units a second.
    float speed;
};

void RegisterRiser();
} // namespace sample
