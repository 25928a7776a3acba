// The command functions of the reference pass over script fields. Only fields that can hold engine-object
// references are queued: references, styles, nested objects and collections of them, plus the
// serialization callbacks. Each reference's instance identifier goes through the pass's functor with the
// field's meta flags in force; a pass that writes back stores the returned identifier, and every reference
// field is then set to the script object of its (possibly new) identifier.
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Serialization/FieldCommandHelpers.h"
#include "Runtime/Mono/Serialization/SerializationCommandQueue.h"
#include "Runtime/Mono/Serialization/TransferScriptingObject.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"

namespace scriptremap
{
using namespace scriptfields;

// Pushes the field's meta flags, when it has any, for the lifetime of the scope.
class FieldMetaFlags
{
public:
    FieldMetaFlags(RemapPPtrTransfer& transfer, uint32_t metaFlags) : m_Transfer(transfer), m_Pushed(metaFlags != 0)
    {
        if (m_Pushed)
            m_Transfer.PushMetaFlag(metaFlags);
    }
    ~FieldMetaFlags()
    {
        if (m_Pushed)
            m_Transfer.PopMetaFlag();
    }

private:
    RemapPPtrTransfer& m_Transfer;
    bool m_Pushed;
};

int InstanceIDOf(ScriptingObjectPtr wrapper)
{
    return wrapper ? Scripting::GetInstanceIDFromScriptingWrapper(wrapper) : 0;
}

// Visits one reference with the flags on top of the stack.
void VisitReference(RemapPPtrTransfer& transfer, MonoPPtr& reference)
{
    const int id = transfer.GetGenerateIDFunctor()->GenerateInstanceID(reference.instanceID, transfer.GetMetaFlags());
    if (transfer.IsReadingPPtr())
        reference.instanceID = id;
}

// ---- Single fields ----

void Remap_VeltoEngineObject(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    if (!info.target.data)
        return;
    RemapPPtrTransfer& transfer = StreamOf<RemapPPtrTransfer>(info);
    ScriptingObjectPtr& slot = ObjectAt(info.target.FieldAddress(args.info.offset));
    MonoPPtr reference{InstanceIDOf(slot), nullptr, args.info.fieldClass};
    {
        FieldMetaFlags flags(transfer, args.info.metaFlags);
        VisitReference(transfer, reference);
    }
    slot = TransferPPtrToMonoObject(reference.instanceID, args.info.fieldClass, transfer.GetFlags());
}

void VisitStyle(RemapPPtrTransfer& transfer, GUIStyle& style)
{
    // The eight states' backgrounds in state order, then the font.
    style.Transfer(transfer);
}

void Remap_GUIStyle(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    if (!info.target.data)
        return;
    RemapPPtrTransfer& transfer = StreamOf<RemapPPtrTransfer>(info);
    ScriptingObjectPtr& slot = ObjectAt(info.target.FieldAddress(args.info.offset));
    GUIStyle style = NativeValueOf<GUIStyle>(slot);
    {
        FieldMetaFlags flags(transfer, args.info.metaFlags);
        VisitStyle(transfer, style);
    }
    slot = StoreNativeValue(slot, args.info.fieldClass, style);
}

void Remap_ManagedObject(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    SerializationCommandProvider range{info.provider->cursor, info.provider->cursor + args.info.nestedCommandCount};
    info.provider->cursor = range.end;
    const GeneralMonoObject nested = GeneralMonoObjectToTransferFor(args.info, info.target);
    FieldMetaFlags flags(StreamOf<RemapPPtrTransfer>(info), args.info.metaFlags);
    ExecuteSerializationCommands(range, info.transfer, nested);
}

void Remap_InvokeMethod(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    const bool wanted = args.runsBeforeWriting || (args.runsAfterReading && StreamOf<RemapPPtrTransfer>(info).IsReadingPPtr());
    if (!wanted || !info.target.data || !info.target.isObject)
        return;
    ScriptingInvocationNoArgs invocation(args.method);
    invocation.object = static_cast<ScriptingObjectPtr>(info.target.data);
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
}

// ---- Collections ----

void Remap_LinearCollection(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    RemapPPtrTransfer& transfer = StreamOf<RemapPPtrTransfer>(info);
    LinearCollectionField collection(info.target, args.info.field, args.info.fieldClass, args.info.offset);
    ArrayInfo array;
    if (info.target.data)
        array = collection.GetArray();
    if (!info.target.data || array.count == -1)
        array = ArrayInfo{NewScriptArray(args.info.transferClass, 0), 0};
    RuntimeSerializationCommandInfo elements = info;
    elements.arrayInfo = &array;
    args.info.elementFunction(args, elements);
    // A writing pass thus turns a null collection into an empty one.
    if (transfer.IsReadingPPtr() && info.target.data && array.count != -1)
        collection.SetArray(array);
}

void Remap_VeltoEngineObjectElements(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    RemapPPtrTransfer& transfer = StreamOf<RemapPPtrTransfer>(info);
    ArrayInfo& array = *info.arrayInfo;
    std::vector<MonoPPtr> references(size_t(array.count > 0 ? array.count : 0));
    for (int32_t i = 0; i < array.count; ++i)
        references[size_t(i)] = MonoPPtr{InstanceIDOf(Scripting::GetScriptingArrayObjectElementNoRefImpl(array.array, i)),
                                         nullptr, args.info.transferClass};
    {
        FieldMetaFlags flags(transfer, args.info.metaFlags);
        for (MonoPPtr& reference : references)
            VisitReference(transfer, reference);
    }
    for (int32_t i = 0; i < array.count; ++i)
        Scripting::SetScriptingArrayObjectElementImpl(
            array.array, i,
            TransferPPtrToMonoObject(references[size_t(i)].instanceID, args.info.transferClass, transfer.GetFlags()));
}

void Remap_GUIStyleElements(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    RemapPPtrTransfer& transfer = StreamOf<RemapPPtrTransfer>(info);
    ArrayInfo& array = *info.arrayInfo;
    std::vector<GUIStyle> styles;
    styles.reserve(size_t(array.count > 0 ? array.count : 0));
    for (int32_t i = 0; i < array.count; ++i)
        styles.push_back(NativeValueOf<GUIStyle>(Scripting::GetScriptingArrayObjectElementNoRefImpl(array.array, i)));
    {
        FieldMetaFlags flags(transfer, args.info.metaFlags);
        for (GUIStyle& style : styles)
            VisitStyle(transfer, style);
    }
    for (int32_t i = 0; i < array.count; ++i)
    {
        ScriptingObjectPtr element = Scripting::GetScriptingArrayObjectElementNoRefImpl(array.array, i);
        Scripting::SetScriptingArrayObjectElementImpl(
            array.array, i, StoreNativeValue(element, args.info.transferClass, styles[size_t(i)]));
    }
}

void Remap_ManagedObjectElements(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    const SerializationCommandProvider range{info.provider->cursor, info.provider->cursor + args.info.nestedCommandCount};
    info.provider->cursor = range.end;
    ArrayInfo& array = *info.arrayInfo;
    FieldMetaFlags flags(StreamOf<RemapPPtrTransfer>(info), args.info.metaFlags);
    for (int32_t i = 0; i < array.count; ++i)
    {
        SerializationCommandProvider element = range;
        ExecuteSerializationCommands(element, info.transfer, ManagedObjectElement(array, args.info.transferClass, i));
    }
}

SerializationPassFunctions MakeRemapFunctions()
{
    // Only reference-holding kinds are ever queued for this pass.
    SerializationPassFunctions f{};
    f.single[kFieldKindEngineObject] = &Remap_VeltoEngineObject;
    f.element[kFieldKindEngineObject] = &Remap_VeltoEngineObjectElements;
    f.single[kFieldKindGUIStyle] = &Remap_GUIStyle;
    f.element[kFieldKindGUIStyle] = &Remap_GUIStyleElements;
    f.managedObject = &Remap_ManagedObject;
    f.managedObjectElements = &Remap_ManagedObjectElements;
    f.linearCollection = &Remap_LinearCollection;
    f.invokeMethod = &Remap_InvokeMethod;
    return f;
}
} // namespace scriptremap

const SerializationPassFunctions& GetRemapPPtrTransferFunctions()
{
    static const SerializationPassFunctions s_Functions = scriptremap::MakeRemapFunctions();
    return s_Functions;
}
