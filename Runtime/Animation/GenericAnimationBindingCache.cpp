// The generic binding cache's custom-binding slots.
#include "Runtime/Animation/GenericAnimationBindingCache.h"

#include "Runtime/Utilities/LogAssert.h"

namespace VeltoEngine
{
namespace Animation
{
void GenericAnimationBindingCache::RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding)
{
    if (customType <= 0 || customType >= kCustomBindingSlots)
    {
        ErrorString(Format("Custom animation binding type %d is out of range", customType));
        return;
    }
    m_CustomBindings[customType] = binding;
    m_CustomBindingClassIDs[customType] = binding ? classID : 0;
}

IAnimationBinding* GenericAnimationBindingCache::GetCustomBinding(int customType) const
{
    if (customType <= 0 || customType >= kCustomBindingSlots)
        return nullptr;
    return m_CustomBindings[customType];
}

GenericAnimationBindingCache& GetGenericAnimationBindingCache()
{
    // Registrations happen during class initialisation on the main thread.
    static GenericAnimationBindingCache s_Cache;
    return s_Cache;
}
} // namespace Animation
} // namespace VeltoEngine
