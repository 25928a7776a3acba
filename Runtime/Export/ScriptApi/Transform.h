// `VeltoEngine.Transform`, the script handle of a transform. This holds the hierarchy: the parent, the
// children by index and the enumerator `foreach` walks them with.
#pragma once

#include "Platform/Zentrix/Collections.h"
#include "Runtime/Export/ScriptApi/Component.h"

namespace api
{
class Transform : public Component
{
public:
    class Enumerator;

    static void DescribeMembers(zx::ClassBuilder<Transform>& b);
    zx::Ref<Transform> get_parent() { return get_parentInternal(); }
    zx::Ref<Transform> get_parentInternal();
    // World position, rotation and scale stay.
    void set_parentInternal(zx::Ref<Transform> value);
    void SetParent(zx::Ref<Transform> parent) { SetParent(parent, true); }
    void SetParent(zx::Ref<Transform> parent, bool worldPositionStays);
    int32_t get_childCount();
    // VeltoException "Transform child out of bounds" outside 0 to childCount - 1.
    zx::Ref<Transform> GetChild(int32_t index);
    void SetAsFirstSibling();
    bool get_hasChanged();
    void set_hasChanged(bool value);
    zx::Ref<Enumerator> GetEnumerator();
};

// Visits the children by index, reading the count at every step.
class Transform::Enumerator : public zx::Object, public zx::IEnumerator
{
public:
    static void Describe(zx::ClassBuilder<Enumerator>& b);
    void Ctor(zx::Ref<Transform> outerTransform)
    {
        outer = outerTransform;
        currentIndex = -1;
    }
    bool MoveNext() override { return ++currentIndex < outer->get_childCount(); }
    zx::Ref<zx::Object> GetCurrent() override { return outer->GetChild(currentIndex); }
    // There is no reset.
    void Reset() override {}

    zx::Ref<Transform> outer;
    int32_t currentIndex;
};

void RegisterTransformClasses();
} // namespace api
