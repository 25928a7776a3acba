// What the command functions of every pass share: the native type of each fixed-size field kind, and the
// native values held by the thin wrapper classes (AnimationCurve, Gradient, RectOffset, GUIStyle).
#pragma once

#include "Platform/Zentrix/Metadata.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/Serialization/SerializationCommandQueue.h"
#include "Runtime/Serialize/TransferMathTypes.h"

namespace scriptfields
{
template<ScriptFieldKind K> struct KindTraits;
#define SCRIPT_FIELD_KIND(kind, type, align, block)                                                          \
    template<> struct KindTraits<kind>                                                                       \
    {                                                                                                        \
        typedef type Value;                                                                                  \
        static constexpr bool kAlign = align;                                                                \
        static constexpr bool kBlock = block; /* stored exactly as held in memory */                          \
    };
SCRIPT_FIELD_KIND(kFieldKindBool, uint8_t, true, false)
SCRIPT_FIELD_KIND(kFieldKindI1, int8_t, true, true)
SCRIPT_FIELD_KIND(kFieldKindU1, uint8_t, true, true)
SCRIPT_FIELD_KIND(kFieldKindI2, int16_t, true, true)
SCRIPT_FIELD_KIND(kFieldKindU2, uint16_t, true, true)
SCRIPT_FIELD_KIND(kFieldKindI4, int32_t, false, true)
SCRIPT_FIELD_KIND(kFieldKindU4, uint32_t, false, true)
SCRIPT_FIELD_KIND(kFieldKindI8, int64_t, false, true)
SCRIPT_FIELD_KIND(kFieldKindU8, uint64_t, false, true)
SCRIPT_FIELD_KIND(kFieldKindR4, float, false, true)
SCRIPT_FIELD_KIND(kFieldKindR8, double, false, true)
SCRIPT_FIELD_KIND(kFieldKindVector3, Vector3f, false, true)
SCRIPT_FIELD_KIND(kFieldKindVector2, Vector2f, false, true)
SCRIPT_FIELD_KIND(kFieldKindVector4, Vector4f, false, true)
SCRIPT_FIELD_KIND(kFieldKindRect, RectT<float>, false, true)
SCRIPT_FIELD_KIND(kFieldKindQuaternion, Quaternionf, false, true)
SCRIPT_FIELD_KIND(kFieldKindMatrix4x4, Matrix4x4f, false, false)
SCRIPT_FIELD_KIND(kFieldKindBounds, AABB, false, true)
SCRIPT_FIELD_KIND(kFieldKindColor, ColorRGBAf, false, true)
SCRIPT_FIELD_KIND(kFieldKindColor32, ColorRGBA32, false, true)
SCRIPT_FIELD_KIND(kFieldKindLayerMask, BitField, false, true)
#undef SCRIPT_FIELD_KIND

static_assert(sizeof(RectT<float>) == 16 && sizeof(AABB) == 24 && sizeof(Matrix4x4f) == 64 && sizeof(BitField) == 4);

template<class T>
T& StreamOf(RuntimeSerializationCommandInfo& info)
{
    return *static_cast<T*>(info.transfer);
}

inline ScriptingObjectPtr& ObjectAt(char* address)
{
    return *reinterpret_cast<ScriptingObjectPtr*>(address);
}

// The native value a wrapper (AnimationCurve, Gradient, RectOffset) holds in its first field, m_Ptr.
template<class Native>
Native* NativeOfWrapper(ScriptingObjectPtr wrapper)
{
    return wrapper ? *reinterpret_cast<Native**>(reinterpret_cast<char*>(wrapper) + zx::kObjectHeaderSize) : nullptr;
}

// The native value of a wrapper; a null one gives what a new wrapper would hold, the default value.
template<class Native>
Native NativeValueOf(ScriptingObjectPtr wrapper)
{
    const Native* native = NativeOfWrapper<Native>(wrapper);
    return native ? *native : Native();
}

// Puts the value into the wrapper, made (default-constructed) when null; an existing one keeps its identity.
template<class Native>
ScriptingObjectPtr StoreNativeValue(ScriptingObjectPtr wrapper, ScriptingClassPtr klass, const Native& value)
{
    if (!wrapper)
    {
        wrapper = scripting_object_new(klass);
        if (!wrapper)
            return nullptr;
        Scripting::RuntimeObjectInitLogException(wrapper);
    }
    if (Native* native = NativeOfWrapper<Native>(wrapper))
        *native = value;
    return wrapper;
}

} // namespace scriptfields
