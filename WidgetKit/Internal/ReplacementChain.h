// The checks the atlas and the font share when one is told to forward to a replacement: itself means none,
// a chain of two that would come back is taken apart first, and a longer one is refused.
#pragma once

#include <string>

#include "Platform/Zentrix/String.h"
#include "Runtime/Export/ScriptApi/Debug.h"

namespace kit
{
// Whether `self` is to take `value` as its replacement (`value` becomes none when it is `self`): false when
// that is the replacement already, or when `value`'s chain leads back to `self` (logged, under `kind`).
// `references` tells whether an object's chain reaches another; an old replacement is told it changed.
template<class T>
bool AcceptReplacement(T* self, zx::Ref<T>& value, bool (T::*references)(zx::Ref<T>), const char* kind)
{
    if (value.Get() == self)
        value = nullptr;
    if (self->get_replacement().Get() == value.Get())
        return false;
    if (value && value->get_replacement().Get() == self)
        value->set_replacement(nullptr);
    // A longer chain that comes back here would send every forwarding walk round for ever.
    if (value && (value.Get()->*references)(zx::Ref<T>(self)))
    {
        api::Debug::LogError(zx::Str(std::string(kind) + ": the replacement " + zx::ToUtf8(value->get_name()) + " of " +
                                     zx::ToUtf8(self->get_name()) + " leads back to it; the replacement is not set"),
                             zx::Ref<api::Object>(self));
        return false;
    }
    if (self->get_replacement())
        self->MarkAsChanged();
    return true;
}
} // namespace kit
