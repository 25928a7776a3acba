// The kit list's generic class record and its debug check.
#include "WidgetKit/Internal/BetterList.h"

#include <string>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Export/ScriptApi/Debug.h"

namespace kit
{
zx::Class* BetterListDefinition()
{
    static zx::Class* s_Definition = [] {
        zx::Image* image = zx::GetImage(zx::kFirstpassImageName);
        zx::Class* found = image->FindClass("", "BetterList`1");
        if (found)
            return found;
        zx::Class* klass = zx::NewClass(image, "", "BetterList`1", zx::Core().object);
        klass->m_IsGenericDefinition = true;
        return klass;
    }();
    return s_Definition;
}

void FlagSpareSlotIndex(int32_t index, int32_t size)
{
    api::Debug::LogWarning(zx::Str("BetterList: index " + std::to_string(index) + " is at or past the size " +
                                   std::to_string(size) + " (a spare slot)"));
}
} // namespace kit
