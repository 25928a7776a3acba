// The strict cast's failure.
#include "Runtime/Export/ScriptApi/ScriptCasts.h"

namespace api
{
// Dereferences object, so it must not be null; both cast templates return early on null before
// getting here.
void ThrowInvalidCastTo(const zx::Object* object, const zx::Class* target)
{
    zx::Throw<zx::InvalidCastException>("Unable to cast object of type '" + object->GetClass()->FullName() +
                                         "' to type '" + target->FullName() + "'.");
}
} // namespace api
