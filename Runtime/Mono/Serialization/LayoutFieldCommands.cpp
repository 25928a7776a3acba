// The command functions of the layout pass over script fields: each stored field becomes a node of the
// object's TypeTree, named after the field. A collection is described by one element whatever it holds;
// the script values themselves are never read, so the pass also runs on a class without an instance.
#include <string>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/Serialization/FieldCommandHelpers.h"
#include "Runtime/Mono/Serialization/SerializationCommandQueue.h"
#include "Runtime/Mono/Serialization/TransferScriptingObject.h"
#include "Runtime/Serialize/ProxyTransfer.h"

namespace scriptlayout
{
using namespace scriptfields;

// The field's address when the target holds data; null records no byte offset.
char* AddressOf(const SerializationCommandArguments& args, const RuntimeSerializationCommandInfo& info)
{
    return info.target.data ? info.target.FieldAddress(args.info.offset) : nullptr;
}

template<class V>
void DescribeAs(ProxyTransfer& transfer, const char* name, const char* typeName, char* address, uint32_t metaFlags,
                V& value)
{
    transfer.BeginTransfer(name, typeName, address, metaFlags);
    SerializeTraits<V>::Transfer(value, transfer);
    transfer.EndTransfer();
}

// One value of a fixed-size kind under `name`.
template<ScriptFieldKind K>
void DescribeBuiltin(ProxyTransfer& transfer, const char* name, char* address, uint32_t metaFlags)
{
    typedef typename KindTraits<K>::Value V;
    // With a target the field itself is described, so its members (a vector's x) carry their addresses
    // inside the instance and bind by dotted path; the pass reads no value either way.
    V local{};
    V& value = address ? *reinterpret_cast<V*>(address) : local;
    if constexpr (K == kFieldKindRect)
    {
        transfer.BeginTransfer(name, "Rectf", address, metaFlags);
        transfer.SetVersion(2);
        transfer.Transfer(value.x, "x");
        transfer.Transfer(value.y, "y");
        transfer.Transfer(value.width, "width");
        transfer.Transfer(value.height, "height");
        transfer.EndTransfer();
    }
    else if constexpr (K == kFieldKindBounds)
    {
        transfer.BeginTransfer(name, "AABB", address, metaFlags);
        transfer.Transfer(value.m_Center, "m_Center", kMetaCompactValue);
        transfer.Transfer(value.m_Extent, "m_Extent", kMetaCompactValue);
        transfer.EndTransfer();
    }
    else
    {
        constexpr bool kCompact = K == kFieldKindVector2 || K == kFieldKindVector3 || K == kFieldKindVector4 ||
                                  K == kFieldKindQuaternion;
        DescribeAs(transfer, name, SerializeTraits<V>::GetTypeString(&value), address,
                   metaFlags | (kCompact ? uint32_t(kMetaCompactValue) : 0u), value);
    }
}

void DescribeString(ProxyTransfer& transfer, const char* name, char* address, uint32_t metaFlags)
{
    std::string text;
    DescribeAs(transfer, name, "string", address, metaFlags, text);
}

// "PPtr<$" + the unqualified class name + ">", whatever the name's length.
std::string ReferenceTypeString(ScriptingClassPtr klass)
{
    std::string typeName;
    CalculateMonoPPtrTypeString(typeName, klass);
    return typeName;
}

void DescribeReference(ProxyTransfer& transfer, const char* name, ScriptingClassPtr klass, char* address,
                       uint32_t metaFlags)
{
    PPtr<Object> reference; // the record carries no instance identifier
    DescribeAs(transfer, name, ReferenceTypeString(klass).c_str(), address, metaFlags, reference);
}

template<class Native> const char* NativeTypeName();
template<> const char* NativeTypeName<AnimationCurveTpl<float>>() { return "AnimationCurve"; }
template<> const char* NativeTypeName<GradientNEW>() { return "GradientNEW"; }
template<> const char* NativeTypeName<RectOffset>() { return "RectOffset"; }
template<> const char* NativeTypeName<GUIStyle>() { return "GUIStyle"; }

// The layout of a default native value; the script value is not read.
template<class Native>
void DescribeNative(ProxyTransfer& transfer, const char* name, char* address, uint32_t metaFlags)
{
    Native value;
    DescribeAs(transfer, name, NativeTypeName<Native>(), address, metaFlags, value);
}

// ---- Single fields ----

template<ScriptFieldKind K>
void Layout_Builtin(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    ProxyTransfer& transfer = StreamOf<ProxyTransfer>(info);
    DescribeBuiltin<K>(transfer, args.info.name.c_str(), AddressOf(args, info), args.info.metaFlags);
    if constexpr (KindTraits<K>::kAlign)
        transfer.Align();
}

void Layout_String(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    DescribeString(StreamOf<ProxyTransfer>(info), args.info.name.c_str(), AddressOf(args, info), args.info.metaFlags);
}

void Layout_VeltoEngineObject(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    DescribeReference(StreamOf<ProxyTransfer>(info), args.info.name.c_str(), args.info.fieldClass,
                      AddressOf(args, info), args.info.metaFlags);
}

template<class Native>
void Layout_SimpleNativeClass(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    DescribeNative<Native>(StreamOf<ProxyTransfer>(info), args.info.name.c_str(), AddressOf(args, info),
                           args.info.metaFlags);
}

// The nested class's commands follow this one in the queue; they run here, inside the field's node.
void Layout_ManagedObject(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    ProxyTransfer& transfer = StreamOf<ProxyTransfer>(info);
    SerializationCommandProvider range{info.provider->cursor, info.provider->cursor + args.info.nestedCommandCount};
    info.provider->cursor = range.end;
    const GeneralMonoObject nested = GeneralMonoObjectToTransferFor(args.info, info.target);
    transfer.BeginTransfer(args.info.name.c_str(), scripting_class_get_name(args.info.fieldClass), AddressOf(args, info),
                           args.info.metaFlags);
    ExecuteSerializationCommands(range, info.transfer, nested);
    transfer.EndTransfer();
}

// ---- Collections: "vector" → "Array" → one "data" element ----

void Layout_LinearCollection(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    RuntimeSerializationCommandInfo elements = info;
    elements.arrayInfo = nullptr;
    args.info.elementFunction(args, elements);
}

void BeginVector(ProxyTransfer& transfer, const SerializationCommandArguments& args,
                 const RuntimeSerializationCommandInfo& info)
{
    transfer.BeginTransfer(args.info.name.c_str(), "vector", AddressOf(args, info), args.info.metaFlags);
    transfer.BeginArrayTransfer("Array", "Array", 0);
}

void EndVector(ProxyTransfer& transfer, bool alignInside)
{
    transfer.EndArrayTransfer();
    if (alignInside)
        transfer.Align();
    transfer.EndTransfer();
}

template<ScriptFieldKind K>
void Layout_BuiltinElements(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    ProxyTransfer& transfer = StreamOf<ProxyTransfer>(info);
    BeginVector(transfer, args, info);
    DescribeBuiltin<K>(transfer, "data", nullptr, 0);
    // Byte elements pad inside the vector too, right after the array.
    EndVector(transfer, K == kFieldKindBool || K == kFieldKindU1);
    if constexpr (KindTraits<K>::kAlign)
        transfer.Align();
}

void Layout_StringElements(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    ProxyTransfer& transfer = StreamOf<ProxyTransfer>(info);
    BeginVector(transfer, args, info);
    DescribeString(transfer, "data", nullptr, 0);
    EndVector(transfer, false);
}

void Layout_VeltoEngineObjectElements(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    ProxyTransfer& transfer = StreamOf<ProxyTransfer>(info);
    BeginVector(transfer, args, info);
    DescribeReference(transfer, "data", args.info.transferClass, nullptr, 0);
    EndVector(transfer, false);
}

template<class Native>
void Layout_SimpleNativeClassElements(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    ProxyTransfer& transfer = StreamOf<ProxyTransfer>(info);
    BeginVector(transfer, args, info);
    DescribeNative<Native>(transfer, "data", nullptr, 0);
    EndVector(transfer, false);
}

// A node typed with the element class's name, then "Array" → "data" "Generic Mono" holding the element
// class's commands, run on a target without data.
void Layout_ManagedObjectElements(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    ProxyTransfer& transfer = StreamOf<ProxyTransfer>(info);
    SerializationCommandProvider range{info.provider->cursor, info.provider->cursor + args.info.nestedCommandCount};
    info.provider->cursor = range.end;
    transfer.BeginTransfer(args.info.name.c_str(), scripting_class_get_name(args.info.transferClass),
                           AddressOf(args, info), args.info.metaFlags);
    transfer.BeginArrayTransfer("Array", "Array", 0);
    transfer.BeginTransfer("data", "Generic Mono", nullptr, 0);
    ExecuteSerializationCommands(range, info.transfer, GeneralMonoObject{true, nullptr, args.info.transferClass});
    transfer.EndTransfer();
    transfer.EndArrayTransfer();
    transfer.EndTransfer();
}

// Describing a layout calls no serialization callback.
void Layout_InvokeMethod(const SerializationCommandArguments&, RuntimeSerializationCommandInfo&)
{
}

SerializationPassFunctions MakeLayoutFunctions()
{
    SerializationPassFunctions f{};
#define BUILTIN(kind)                                                                                          \
    f.single[kind] = &Layout_Builtin<kind>;                                                                    \
    f.element[kind] = &Layout_BuiltinElements<kind>;
    BUILTIN(kFieldKindBool)
    BUILTIN(kFieldKindI1)
    BUILTIN(kFieldKindU1)
    BUILTIN(kFieldKindI2)
    BUILTIN(kFieldKindU2)
    BUILTIN(kFieldKindI4)
    BUILTIN(kFieldKindU4)
    BUILTIN(kFieldKindI8)
    BUILTIN(kFieldKindU8)
    BUILTIN(kFieldKindR4)
    BUILTIN(kFieldKindR8)
    BUILTIN(kFieldKindVector3)
    BUILTIN(kFieldKindVector2)
    BUILTIN(kFieldKindVector4)
    BUILTIN(kFieldKindRect)
    BUILTIN(kFieldKindQuaternion)
    BUILTIN(kFieldKindMatrix4x4)
    BUILTIN(kFieldKindBounds)
    BUILTIN(kFieldKindColor)
    BUILTIN(kFieldKindColor32)
    BUILTIN(kFieldKindLayerMask)
#undef BUILTIN
    f.single[kFieldKindString] = &Layout_String;
    f.element[kFieldKindString] = &Layout_StringElements;
    f.single[kFieldKindEngineObject] = &Layout_VeltoEngineObject;
    f.element[kFieldKindEngineObject] = &Layout_VeltoEngineObjectElements;
    f.single[kFieldKindAnimationCurve] = &Layout_SimpleNativeClass<AnimationCurveTpl<float>>;
    f.element[kFieldKindAnimationCurve] = &Layout_SimpleNativeClassElements<AnimationCurveTpl<float>>;
    f.single[kFieldKindGradient] = &Layout_SimpleNativeClass<GradientNEW>;
    f.element[kFieldKindGradient] = &Layout_SimpleNativeClassElements<GradientNEW>;
    f.single[kFieldKindRectOffset] = &Layout_SimpleNativeClass<RectOffset>;
    f.element[kFieldKindRectOffset] = &Layout_SimpleNativeClassElements<RectOffset>;
    f.single[kFieldKindGUIStyle] = &Layout_SimpleNativeClass<GUIStyle>;
    f.element[kFieldKindGUIStyle] = &Layout_SimpleNativeClassElements<GUIStyle>;
    f.managedObject = &Layout_ManagedObject;
    f.managedObjectElements = &Layout_ManagedObjectElements;
    f.linearCollection = &Layout_LinearCollection;
    f.invokeMethod = &Layout_InvokeMethod;
    return f;
}
} // namespace scriptlayout

const char* CalculateMonoPPtrTypeString(std::string& buffer, ScriptingClassPtr klass)
{
    buffer = "PPtr<$";
    if (const char* name = klass ? scripting_class_get_name(klass) : nullptr)
        buffer += name;
    buffer += '>';
    return buffer.c_str();
}

const SerializationPassFunctions& GetProxyTransferFunctions()
{
    static const SerializationPassFunctions s_Functions = scriptlayout::MakeLayoutFunctions();
    return s_Functions;
}
