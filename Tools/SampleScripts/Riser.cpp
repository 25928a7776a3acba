// The steady climb of the sample levels' cameras.
#include "Tools/SampleScripts/Riser.h"

#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Tools/SampleScripts/SampleScripts.h"

namespace sample
{
// Adds an upward step to the object's world position in each Update.
void Riser::Describe(zx::ClassBuilder<Riser>& b)
{
    b.Field("speed", &Riser::speed).Public();
}

void Riser::Update()
{
    zx::Ref<api::Transform> t = get_transform();
    // Scaling by the frame time keeps the climb independent of the frame rate: speed 2 over a 0.02
    // second frame moves 0.04 units.
    t->set_position(t->get_position() + api::Vector3::get_up() * (speed * api::Time::get_deltaTime()));
}

void RegisterRiser()
{
    zx::RegisterClass<Riser, api::DuruZizezodov>(zx::kGameImageName, kSampleScriptNamespace, kRiserClass);
}
} // namespace sample
