// The level generator's start point.
#include "Game/Generator.h"

namespace game
{

void Generator::Describe(zx::ClassBuilder<Generator>& b)
{
    b.Static("This", &Generator::This).Public();
    b.Field("startPoint", &Generator::startPoint).NonSerialized();
    b.Method<&Generator::get_startPosition>("get_startPosition");
}

void Generator::OnEnable() { This = zx::Ref<Generator>(this); }

} // namespace game
