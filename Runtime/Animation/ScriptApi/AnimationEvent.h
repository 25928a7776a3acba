// `VeltoEngine.AnimationEvent`: the script handle of one native event record. An event handed to a
// receiving method by the clip points at the clip's record and does not own it (`m_OwnsData` 0).
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"

namespace api
{
class AnimationEvent : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<AnimationEvent>& b);
    void* m_Ptr;
    int32_t m_OwnsData;
};
} // namespace api
