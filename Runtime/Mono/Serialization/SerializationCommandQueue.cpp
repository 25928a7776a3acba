// Building, caching and running script field command queues.
//
// Sections: field rules · field kinds · building · cache · running · nested objects and collections
#include "Runtime/Mono/Serialization/SerializationCommandQueue.h"

#include <cstring>

#include "Platform/Zentrix/Metadata.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Type codes of the script runtime.
enum
{
    kCodeBoolean = 0x02,
    kCodeChar = 0x03,
    kCodeI1 = 0x04,
    kCodeU1 = 0x05,
    kCodeI2 = 0x06,
    kCodeU2 = 0x07,
    kCodeI4 = 0x08,
    kCodeU4 = 0x09,
    kCodeI8 = 0x0A,
    kCodeU8 = 0x0B,
    kCodeR4 = 0x0C,
    kCodeR8 = 0x0D,
    kCodeString = 0x0E,
    kCodeValueType = 0x11,
    kCodeClass = 0x12,
    kCodeSzArray = 0x1D,
};
// The low three bits hold one number, not three switches, so public is tested by comparing the
// whole masked value with 6. A single-bit test would not do: protected is 4, which shares a bit
// with 6.
const uint32_t kFieldAccessMask = 0x07;
const uint32_t kFieldAccessPublic = 0x06;
const uint32_t kFieldNotStoredMask = 0x10 | 0x20 | 0x80; // static, readonly, NonSerialized
const uint32_t kTypeSerializable = 0x2000;
// char, short, ushort, uint, long and ulong are not stored as single fields or arrays.
const uint32_t kUnstoredSingleCodes = (1u << kCodeChar) | (1u << kCodeI2) | (1u << kCodeU2) | (1u << kCodeU4) |
                                      (1u << kCodeI8) | (1u << kCodeU8);
// Counts steps into nested objects from the top class, which is at depth 0. This limit ends the
// build for classes that contain each other, because the queue is expanded from types and not from
// instance data.
const int kMaxNestingDepth = 8;
const uint32_t kDefaultFieldMetaFlags = 0x800;
const uint32_t kBooleanMetaFlag = 0x100;

struct FieldType
{
    ScriptingClassPtr klass = nullptr;
    int code = 0;
};

FieldType TypeOfField(ScriptingFieldPtr field)
{
    ScriptingTypePtr type = scripting_field_get_type(field);
    return {scripting_class_from_type(type), scripting_type_get_type(type)};
}

// A list's element class is read from the type of its backing array field; an array is asked
// directly. A null class, or a list whose backing field is not found, gives null, which
// TypeCodeOfClass turns into code 0. That code has no field kind, so such a field is dropped
// later.
ScriptingClassPtr ElementClassOf(ScriptingClassPtr collectionClass)
{
    if (!collectionClass)
        return nullptr;
    if (Scripting::IsSystemCollectionsGenericList(collectionClass))
    {
        ScriptingFieldPtr items = Scripting::BackingArrayFieldForListOfT(collectionClass);
        return items ? scripting_type_get_class_or_element_class(scripting_field_get_type(items)) : nullptr;
    }
    return scripting_type_get_class_or_element_class(scripting_class_get_type(collectionClass));
}

int TypeCodeOfClass(ScriptingClassPtr klass)
{
    return klass ? scripting_type_get_type(scripting_class_get_type(klass)) : 0;
}

bool DerivesFrom(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return klass && base && scripting_class_is_subclass_of(klass, base);
}

std::string ClassNameForMessages(ScriptingClassPtr klass)
{
    const char* nameSpace = scripting_class_get_namespace(klass);
    const char* name = scripting_class_get_name(klass);
    return nameSpace && *nameSpace ? Format("%s::%s", nameSpace, name) : std::string(name);
}

struct BuildArgs
{
    ScriptingClassPtr klass;
    ScriptingClassPtr startClass;
    const CommonScriptingClasses& common;
    int depth;
    TransferRequestSignature signature;
    const SerializationPassFunctions& functions;
};

struct QueueBuilder
{
    SerializationCommandQueue commands;
    bool depthErrorReported = false;
};

// ---- Field rules ----

bool ShouldTransferField(QueueBuilder& builder, ScriptingClassPtr declaringClass, int depth, ScriptingFieldPtr field,
                         const FieldType& type, const CommonScriptingClasses& common)
{
    const uint32_t flags = scripting_field_get_flags(field);
    if (flags & kFieldNotStoredMask)
        return false;
    // The range check keeps the shift amount small enough for 32 bits. A ushort has code 7, and 1
    // << 7 is in the mask, so it is refused; an int has code 8, whose bit is not set, so it goes
    // on.
    if (type.code <= kCodeU8 && (kUnstoredSingleCodes & (1u << type.code)))
        return false;
    // This applies to arrays and not to lists: short[] stops here, while List<short> passes and
    // gets its kind from KindOfCode.
    if (type.code == kCodeSzArray)
    {
        const int elementCode = TypeCodeOfClass(ElementClassOf(type.klass));
        if (elementCode <= kCodeU8 && (kUnstoredSingleCodes & (1u << elementCode)))
            return false;
    }
    if (type.code == kCodeClass)
    {
        if (DerivesFrom(type.klass, common.systemMulticastDelegate))
            return false;
        // A class with a field of its own type would nest without end, so the field is dropped at
        // once and without a message. Engine objects are exempt because they have a field kind of
        // their own and are not expanded. Longer cycles, such as A holding B holding A, pass this
        // test and end at the depth limit.
        if (type.klass == declaringClass && !DerivesFrom(type.klass, common.object))
            return false;
    }
    // Numbers, strings and structs are still accepted at depth 8. Class fields and collections are
    // refused there, references to engine objects included, because the kind of the field has not
    // been worked out yet.
    if (depth >= kMaxNestingDepth && (type.code == kCodeClass || IsLinearCollection(type.klass)))
    {
        if (!builder.depthErrorReported)
        {
            int instanceID = 0;
            // The script lookup is done on the main thread only. On another thread, or when no
            // script matches the class, the message goes out with instance ID 0.
            if (CurrentThreadIsMainThread())
                if (MonoManager* manager = GetMonoManagerPtr())
                    if (MonoScript* script = manager->GetMonoScriptManager().FindRuntimeScript(declaringClass))
                        instanceID = script->GetInstanceID();
            const std::string message = Format("Serialization depth limit exceeded at '%s'. There may be an object "
                                               "composition cycle in one or more of your serialized classes.",
                                               ClassNameForMessages(declaringClass).c_str());
            DebugStringToFile(message.c_str(), 0, "", __LINE__, kError, instanceID);
            builder.depthErrorReported = true;
        }
        return false;
    }
    if (std::strchr(scripting_field_get_name(field), '.'))
        return false;
    // One of the three grounds is enough: a public field, a marked declaring class or a marked
    // field. An attribute class that was not found is null and counts as not marked.
    return (flags & kFieldAccessMask) == kFieldAccessPublic ||
           (common.serializePrivateVariables && scripting_class_has_attribute(declaringClass, common.serializePrivateVariables)) ||
           (common.serializeField && scripting_field_has_attribute(declaringClass, field, common.serializeField));
}

// ---- Field kinds ----

ScriptFieldKind KindOf(ScriptFieldKind byCode, ScriptingFieldPtr field, const FieldType& type,
                       const CommonScriptingClasses& common)
{
    // A kind found from the type code wins, so the class comparisons below run just for types that
    // the code alone cannot settle. For a collection the type is the element's while the field is
    // still the collection itself; the field is used only in the enum message.
    if (byCode != kFieldKindNone)
        return byCode;
    const struct
    {
        ScriptingClassPtr klass;
        ScriptFieldKind kind;
    } valueClasses[] = {
        {common.vector3, kFieldKindVector3},   {common.vector2, kFieldKindVector2},
        {common.vector4, kFieldKindVector4},   {common.rect, kFieldKindRect},
        {common.quaternion, kFieldKindQuaternion}, {common.matrix4x4, kFieldKindMatrix4x4},
        {common.bounds, kFieldKindBounds},     {common.color, kFieldKindColor},
        {common.color32, kFieldKindColor32},   {common.layerMask, kFieldKindLayerMask},
    };
    // The null check matters because a class that was not found is null here, and it must not
    // match a type whose class is null too.
    for (const auto& entry : valueClasses)
        if (entry.klass && type.klass == entry.klass)
            return entry.kind;
    // An enum has no type code of its own in the table above, so it is recognised by its class and
    // stored as its underlying integer. Int and byte are the two accepted bases: an enum declared
    // over byte becomes kFieldKindU1, and one over short logs an error.
    if (type.klass && scripting_class_is_enum(type.klass))
    {
        const int baseCode = TypeCodeOfClass(scripting_class_enum_basetype(type.klass));
        if (baseCode == kCodeI4)
            return kFieldKindI4;
        if (baseCode == kCodeU1)
            return kFieldKindU1;
        ErrorString(Scripting::ErrorMessageForUnsupportedEnumField(field));
        return kFieldKindNone;
    }
    if (common.animationCurve && type.klass == common.animationCurve)
        return kFieldKindAnimationCurve;
    if (common.gradient && type.klass == common.gradient)
        return kFieldKindGradient;
    if (common.rectOffset && type.klass == common.rectOffset)
        return kFieldKindRectOffset;
    if (common.gUIStyle && type.klass == common.gUIStyle)
        return kFieldKindGUIStyle;
    if (type.code == kCodeClass && DerivesFrom(type.klass, common.object))
        return kFieldKindEngineObject;
    return kFieldKindNone;
}

ScriptFieldKind KindOfCode(int code)
{
    switch (code)
    {
        case kCodeBoolean: return kFieldKindBool;
        // A char is a 16-bit unsigned unit, so it shares the kind of ushort.
        case kCodeChar: return kFieldKindU2;
        case kCodeI1: return kFieldKindI1;
        case kCodeU1: return kFieldKindU1;
        case kCodeI2: return kFieldKindI2;
        case kCodeU2: return kFieldKindU2;
        case kCodeI4: return kFieldKindI4;
        case kCodeU4: return kFieldKindU4;
        case kCodeI8: return kFieldKindI8;
        case kCodeU8: return kFieldKindU8;
        case kCodeR4: return kFieldKindR4;
        case kCodeR8: return kFieldKindR8;
        case kCodeString: return kFieldKindString;
        default: return kFieldKindNone;
    }
}

// Picks the kinds that matter to a references-only pass. A new kind that can hold object
// references has to be added here, or the remap pass will leave its fields out of the queue.
bool HoldsReferences(ScriptFieldKind kind)
{
    return kind == kFieldKindEngineObject || kind == kFieldKindGUIStyle;
}

// A class is expanded field by field only if it is marked serializable, can be instantiated, and
// comes from an assembly the manager has an index for. Core library types are refused even when
// they carry the serializable flag. Without a manager the answer is no.
bool CanTransferTypeAsNestedObject(ScriptingClassPtr klass)
{
    if (!klass || !(scripting_class_get_flags(klass) & kTypeSerializable))
        return false;
    if (scripting_class_is_abstract(klass) || scripting_class_is_interface(klass))
        return false;
    ScriptingImagePtr image = scripting_class_get_image(klass);
    if (image == scripting_get_corlib())
        return false;
    MonoManager* manager = GetMonoManagerPtr();
    return manager && manager->GetAssemblyIndexFromImage(image) != -1;
}

// ---- Building ----

void BuildQueueFor(const BuildArgs& args, QueueBuilder& builder, bool baseClassPass);

// The transfer class and code start out equal to the field's own. EmitLinearCollectionField then
// replaces them with the element's, while fieldClass keeps naming the array or list, which is
// needed to find the slot.
StaticTransferFieldInfo InfoOfField(ScriptingFieldPtr field, const FieldType& type)
{
    StaticTransferFieldInfo info;
    info.field = field;
    info.name = scripting_field_get_name(field);
    info.fieldClass = type.klass;
    info.typeCode = type.code;
    info.offset = scripting_field_get_offset(field);
    info.metaFlags = kDefaultFieldMetaFlags;
    info.transferClass = type.klass;
    info.transferTypeCode = type.code;
    return info;
}

void AppendCommand(QueueBuilder& builder, SerializationCommandFunction function, const StaticTransferFieldInfo& info)
{
    SerializationCommand command;
    command.function = function;
    command.arguments.info = info;
    builder.commands.push_back(std::move(command));
}

// The nested class's own queue, built apart; empty when it cannot be nested.
bool BuildNestedQueue(const BuildArgs& args, ScriptingClassPtr nestedClass, int depth, QueueBuilder& nested)
{
    if (!CanTransferTypeAsNestedObject(nestedClass))
        return false;
    BuildArgs nestedArgs{nestedClass, nestedClass, args.common, depth, args.signature, args.functions};
    BuildQueueFor(nestedArgs, nested, false);
    // In a references-only pass an object with nothing to visit is left out altogether. Other
    // passes keep it even with an empty queue, so the object still has its own command. Callback
    // commands count as content here.
    return !(args.signature.referencesOnly && nested.commands.empty());
}

void EmitLinearCollectionField(const BuildArgs& args, QueueBuilder& builder, ScriptingFieldPtr field, const FieldType& type)
{
    ScriptingClassPtr elementClass = ElementClassOf(type.klass);
    const FieldType element{elementClass, TypeCodeOfClass(elementClass)};
    StaticTransferFieldInfo info = InfoOfField(field, type);
    info.transferClass = element.klass;
    info.transferTypeCode = element.code;
    const ScriptFieldKind kind = KindOf(KindOfCode(element.code), field, element, args.common);
    if (kind != kFieldKindNone)
    {
        if (args.signature.referencesOnly && !HoldsReferences(kind))
            return;
        if (kind == kFieldKindBool)
            info.metaFlags |= kBooleanMetaFlag;
        info.elementFunction = args.functions.element[kind];
        // A pass with no function for this kind leaves the whole collection out, since its
        // elements could not be handled.
        if (info.elementFunction)
            AppendCommand(builder, args.functions.linearCollection, info);
        return;
    }
    // A collection of collections ends here: the element of int[][] has the array code 0x1D, which
    // is neither a value type nor a class.
    if (element.code != kCodeValueType && element.code != kCodeClass)
        return;
    // Each collection starts a depth flag of its own.
    QueueBuilder nested;
    if (!BuildNestedQueue(args, element.klass, args.depth + 1, nested))
        return;
    info.elementFunction = args.functions.managedObjectElements;
    // Counts all the commands that follow, not just the direct fields, because the nested queue is
    // already flat. An element class with an int and a nested object of two floats gives 1 + 1 + 2
    // = 4. The count must match what is appended below, as it tells the running command how far
    // its own part reaches.
    info.nestedCommandCount = int32_t(nested.commands.size());
    AppendCommand(builder, args.functions.linearCollection, info);
    for (SerializationCommand& command : nested.commands)
        builder.commands.push_back(std::move(command));
}

void EmitField(const BuildArgs& args, QueueBuilder& builder, ScriptingFieldPtr field, const FieldType& type)
{
    // Collections are sorted out before kinds, because KindOf would otherwise be asked about the
    // array or list class and not about its elements.
    if (IsLinearCollection(type.klass))
    {
        EmitLinearCollectionField(args, builder, field, type);
        return;
    }
    StaticTransferFieldInfo info = InfoOfField(field, type);
    const ScriptFieldKind kind = KindOf(KindOfCode(type.code), field, type, args.common);
    if (kind != kFieldKindNone)
    {
        if (args.signature.referencesOnly && !HoldsReferences(kind))
            return;
        if (kind == kFieldKindBool)
            info.metaFlags |= kBooleanMetaFlag;
        if (args.functions.single[kind])
            AppendCommand(builder, args.functions.single[kind], info);
        return;
    }
    // What is left can only be expanded as a nested object, so types with another code are dropped
    // without a message.
    if (type.code != kCodeValueType && type.code != kCodeClass)
        return;
    QueueBuilder nested;
    // The flag is passed down and merged back, so that several single nested fields that reach the
    // limit share one message. The merge comes before the early return, so a report made in a
    // dropped branch is still remembered.
    nested.depthErrorReported = builder.depthErrorReported;
    const bool emit = BuildNestedQueue(args, type.klass, args.depth + 1, nested);
    builder.depthErrorReported |= nested.depthErrorReported;
    if (!emit)
        return;
    info.nestedCommandCount = int32_t(nested.commands.size());
    AppendCommand(builder, args.functions.managedObject, info);
    for (SerializationCommand& command : nested.commands)
        builder.commands.push_back(std::move(command));
}

// A command calling the class's own implementation of a callback-interface method.
void EmitCallbackIfImplemented(const BuildArgs& args, QueueBuilder& builder, ScriptingMethodZentrix interfaceMethod,
                               bool beforeWriting, bool afterReading)
{
    const CommonScriptingClasses& common = args.common;
    if (!common.iSerializationCallbackReceiver || !interfaceMethod.IsValid() ||
        !scripting_class_is_subclass_of(args.klass, common.iSerializationCallbackReceiver))
        return;
    // The instance serves only to resolve the virtual call for this exact class and is not kept.
    // Its constructor is not run here; compare NewDefaultObject, which does that as a separate
    // step.
    ScriptingObjectPtr probe = scripting_object_new(args.klass);
    ScriptingMethodZentrix method = probe ? scripting_object_get_virtual_method(probe, interfaceMethod)
                                          : ScriptingMethodZentrix::Null;
    // The interface's own method stands for a class that does not declare it.
    if (!method.IsValid() || method == interfaceMethod)
        return;
    SerializationCommand command;
    command.function = args.functions.invokeMethod;
    command.arguments.method = method;
    command.arguments.runsBeforeWriting = beforeWriting;
    command.arguments.runsAfterReading = afterReading;
    builder.commands.push_back(std::move(command));
}

// Lays out one class: the before-writing callback, the base classes' fields from the root down,
// its own fields, then the after-reading callback. For C deriving from B deriving from A, the
// fields come as A, B, C. Reading and writing share this order, so changing it changes the stored
// layout. Base passes emit no callbacks, since the virtual lookup on the most derived class has
// already found the right method.
void BuildQueueFor(const BuildArgs& args, QueueBuilder& builder, bool baseClassPass)
{
    const CommonScriptingClasses& common = args.common;
    if (!baseClassPass)
        EmitCallbackIfImplemented(args, builder, common.onBeforeSerialize, true, false);
    ScriptingClassPtr parent = scripting_class_get_parent(args.klass);
    // The climb stops below these base classes, so fields declared in them are not queued.
    if (parent && parent != common.duruZizezodov && parent != common.scriptableObject && parent != common.systemObject)
    {
        // The depth is copied unchanged: inheritance adds fields to the same object and does not
        // count as nesting.
        BuildArgs parentArgs = args;
        parentArgs.klass = parent;
        BuildQueueFor(parentArgs, builder, true);
    }
    std::vector<ScriptingFieldPtr> fields;
    scripting_class_get_fields(args.klass, fields);
    for (ScriptingFieldPtr field : fields)
    {
        const FieldType type = TypeOfField(field);
        if (ShouldTransferField(builder, args.klass, args.depth, field, type, common))
            EmitField(args, builder, field, type);
    }
    if (!baseClassPass)
        EmitCallbackIfImplemented(args, builder, common.onAfterDeserialize, false, true);
}

const SerializationPassFunctions* FunctionsFor(TransferRequestSignature signature)
{
    if (signature == kStreamedBinaryReadSignature)
        return &GetStreamedBinaryReadFunctions();
    if (signature == kStreamedBinaryWriteSignature)
        return &GetStreamedBinaryWriteFunctions();
    if (signature == kProxyTransferSignature)
        return &GetProxyTransferFunctions();
    if (signature == kRemapPPtrTransferSignature)
        return &GetRemapPPtrTransferFunctions();
    // An unknown signature has no functions; BuildSerializationCommandQueue then leaves the queue
    // empty.
    return nullptr;
}
} // namespace

// ---- Cache ----

const SerializationCommandQueue* CachedSerializationData::Get(TransferRequestSignature signature) const
{
    // The search stops at usedEntries because unused slots hold a zeroed signature that describes
    // no pass.
    for (int32_t i = 0; i < usedEntries; ++i)
        if (signatures[i] == signature)
            return &queues[i];
    return nullptr;
}

// Pointers returned by Get point into this record, so none may be in use when it is deleted.
void DeleteCachedSerializationData(CachedSerializationData* data)
{
    delete data;
}

void BuildSerializationCommandQueue(ScriptingClassPtr klass, TransferRequestSignature signature,
                                    SerializationCommandQueue& queue, bool& depthErrorReported)
{
    // Clearing first means that each early return below leaves an empty queue and never stale
    // commands.
    queue.clear();
    MonoManager* manager = GetMonoManagerPtr();
    const SerializationPassFunctions* functions = FunctionsFor(signature);
    if (!manager || !functions || !klass)
        return;
    BuildArgs args{klass, klass, manager->GetCommonClasses(), 0, signature, *functions};
    QueueBuilder builder;
    builder.depthErrorReported = depthErrorReported;
    BuildQueueFor(args, builder, false);
    depthErrorReported |= builder.depthErrorReported;
    queue.swap(builder.commands);
}

const SerializationCommandQueue* FindCommandsInCache(MonoScriptCache* cache, TransferRequestSignature signature,
                                                     bool& depthErrorReported)
{
    if (!cache)
        return nullptr;
    // At most one thread gets its record published. A thread that loses deletes its own and goes
    // round again, where the load finds the winner's record.
    for (;;)
    {
        // The acquire load pairs with the exchange below, so a thread that sees the pointer also
        // sees the finished queues. The record is not changed after publishing, which is why
        // reading it takes no lock.
        if (CachedSerializationData* data = cache->m_SerializationData.load(std::memory_order_acquire))
            return data->Get(signature);
        CachedSerializationData* built = new CachedSerializationData();
        // All four passes are built before publishing, because nothing can be added afterwards
        // without a race. They fill four of the seven slots; a further pass needs a free slot and
        // an entry in FunctionsFor.
        for (TransferRequestSignature pass : {kStreamedBinaryReadSignature, kStreamedBinaryWriteSignature,
                                              kProxyTransferSignature, kRemapPPtrTransferSignature})
        {
            const int32_t entry = built->usedEntries++;
            built->signatures[entry] = pass;
            BuildSerializationCommandQueue(cache->m_Class, pass, built->queues[entry], depthErrorReported);
        }
        CachedSerializationData* expected = nullptr;
        // A failed exchange overwrites expected with the other thread's pointer, so expected is
        // declared afresh in each round.
        if (cache->m_SerializationData.compare_exchange_strong(expected, built, std::memory_order_seq_cst))
            return built->Get(signature);
        // Another thread published first: its record is the one kept.
        DeleteCachedSerializationData(built);
    }
}

// ---- Running ----

char* GeneralMonoObject::FieldAddress(int offset) const
{
    // Offsets are given as if the header were present. If the header took 16 bytes, a field with
    // offset 24 would lie 24 bytes into an object, but 24 - 16 = 8 bytes into raw struct data. A
    // wrong isObject flag therefore shifts each access by one header.
    return static_cast<char*>(data) + offset - (isObject ? 0 : int(zx::kObjectHeaderSize));
}

void ExecuteSerializationCommands(SerializationCommandProvider& provider, void* transfer, const GeneralMonoObject& target,
                                  ArrayInfo* arrayInfo)
{
    RuntimeSerializationCommandInfo info;
    info.target = target;
    info.provider = &provider;
    info.transfer = transfer;
    info.arrayInfo = arrayInfo;
    while (provider.cursor != provider.end)
    {
        // The cursor moves on before the call, so a command with nested ones finds it at the first
        // of them. With such a command at index 2 and a nested count of 3, the cursor is 3 on
        // entry and has to be 6 on return; otherwise the nested commands would run again on the
        // outer target.
        const SerializationCommand& command = *provider.cursor++;
        command.function(command.arguments, info);
    }
}

void ExecuteSerializationCommands(const SerializationCommandQueue& queue, void* transfer, const GeneralMonoObject& target)
{
    // The provider holds bare pointers into the queue, so the queue must stay alive and unchanged
    // until the run ends.
    SerializationCommandProvider provider{queue.data(), queue.data() + queue.size()};
    ExecuteSerializationCommands(provider, transfer, target);
}

// ---- Nested objects and collections ----

namespace
{
ScriptingObjectPtr NewDefaultObject(ScriptingClassPtr klass)
{
    ScriptingObjectPtr object = scripting_object_new(klass);
    if (object)
        Scripting::RuntimeObjectInitLogException(object);
    return object;
}

ScriptingObjectPtr& ObjectSlot(char* address)
{
    return *reinterpret_cast<ScriptingObjectPtr*>(address);
}
} // namespace

GeneralMonoObject GetOrCreateObjectStoredInField(ScriptingFieldPtr, ScriptingClassPtr fieldClass, int offset,
                                                 const GeneralMonoObject& container, bool storeCreated)
{
    // A missing container gives a target with null data, which callers have to test for before
    // they compute an address from it.
    if (!container.data)
        return {true, nullptr, nullptr};
    ScriptingObjectPtr& slot = ObjectSlot(container.FieldAddress(offset));
    ScriptingObjectPtr object = slot;
    if (!object)
    {
        object = NewDefaultObject(fieldClass);
        // Without storing, the new object is known only to the caller, and the container's field
        // stays null. LinearCollectionField relies on this and stores its list in SetArray.
        if (storeCreated)
            slot = object;
    }
    return {true, object, fieldClass};
}

GeneralMonoObject GeneralMonoObjectToTransferFor(const StaticTransferFieldInfo& info, const GeneralMonoObject& target)
{
    const bool valueType = info.transferTypeCode == kCodeValueType;
    if (target.data)
    {
        // The struct lives inside its container, so the target is an address within it and has no
        // header. Writes through it change the container directly.
        if (valueType)
            return {false, target.FieldAddress(info.offset), info.fieldClass};
        return GetOrCreateObjectStoredInField(info.field, info.fieldClass, info.offset, target, true);
    }
    // With no container there is no slot to read or fill. A struct gets no data at all, while a
    // class gets a fresh object whose constructor is not run here and which is not stored
    // anywhere.
    if (valueType)
        return {true, nullptr, info.fieldClass};
    return {true, scripting_object_new(info.fieldClass), info.fieldClass};
}

GeneralMonoObject ManagedObjectElement(const ArrayInfo& array, ScriptingClassPtr elementClass, int index)
{
    if (scripting_class_is_valuetype(elementClass))
    {
        // Structs lie side by side in the array, so the element size is the stride: with 12 bytes,
        // index 3 starts 36 bytes after index 0. The index has to be within the array.
        const int size = scripting_class_array_element_size(elementClass);
        return {false, scripting_array_element_ptr(array.array, index, size), elementClass};
    }
    ScriptingObjectPtr object = Scripting::GetScriptingArrayObjectElementNoRefImpl(array.array, index);
    if (!object)
    {
        object = NewDefaultObject(elementClass);
        // Storing the new object at once makes the array refer to it, so later calls for this
        // index get the same instance.
        Scripting::SetScriptingArrayObjectElementImpl(array.array, index, object);
    }
    return {true, object, elementClass};
}

bool IsLinearCollection(ScriptingClassPtr klass)
{
    return klass && (TypeCodeOfClass(klass) == kCodeSzArray || Scripting::IsSystemCollectionsGenericList(klass));
}

ScriptingArrayPtr NewScriptArray(ScriptingClassPtr elementClass, int32_t count)
{
    // The count must be zero or more. The cast to uintptr_t would turn the -1 that ArrayInfo uses
    // for "no array" into a huge length.
    return scripting_array_new(elementClass, scripting_class_array_element_size(elementClass), uintptr_t(count));
}

LinearCollectionField::LinearCollectionField(const GeneralMonoObject& container, ScriptingFieldPtr field,
                                             ScriptingClassPtr fieldClass, int offset)
    : m_Container(container), m_ListOffset(offset)
{
    // An array sits directly in the container's slot, whereas a list is an object in that slot
    // with the array one step further in. The holder and the array offset hide this difference
    // from GetArray and SetArray.
    m_IsArray = !Scripting::IsSystemCollectionsGenericList(fieldClass);
    m_ElementClass = ElementClassOf(fieldClass);
    if (m_IsArray)
    {
        m_ArrayHolder = container;
        m_ArrayOffset = offset;
        return;
    }
    ScriptingFieldPtr items = Scripting::BackingArrayFieldForListOfT(fieldClass);
    ScriptingFieldPtr size = scripting_class_get_field_from_name(fieldClass, "_size");
    // Offset 0 stands for "not found". It cannot be a real field, because offsets count the object
    // header.
    m_ArrayOffset = items ? scripting_field_get_offset(items) : 0;
    m_SizeOffset = size ? scripting_field_get_offset(size) : 0;
    // A list created for a null field is not stored yet, so merely looking at the collection
    // leaves the container as it was.
    m_ArrayHolder = GetOrCreateObjectStoredInField(field, fieldClass, offset, container, false);
}

ArrayInfo LinearCollectionField::GetArray() const
{
    ArrayInfo info;
    // The early returns hand back the default count of -1, which keeps a missing array apart from
    // an empty one with count 0.
    if (!m_ArrayHolder.data || !m_ArrayOffset)
        return info;
    info.array = reinterpret_cast<ScriptingArrayPtr>(ObjectSlot(m_ArrayHolder.FieldAddress(m_ArrayOffset)));
    if (!info.array)
        return info;
    // A list's backing array may have spare room, so its length is not the item count. A list with
    // 3 items over an array of 4 has to report 3.
    info.count = m_IsArray ? int32_t(scripting_array_length(info.array))
                           : *reinterpret_cast<int32_t*>(m_ArrayHolder.FieldAddress(m_SizeOffset));
    return info;
}

void LinearCollectionField::SetArray(const ArrayInfo& info)
{
    // This also covers a null container, since the constructor then ends up with a holder that has
    // no data.
    if (!m_ArrayHolder.data || !m_ArrayOffset)
        return;
    ObjectSlot(m_ArrayHolder.FieldAddress(m_ArrayOffset)) = reinterpret_cast<ScriptingObjectPtr>(info.array);
    if (m_IsArray)
        return;
    *reinterpret_cast<int32_t*>(m_ArrayHolder.FieldAddress(m_SizeOffset)) = info.count;
    // Puts the list itself into the container, which is needed when the constructor had to create
    // it. For a list that was already there, this writes the same reference back.
    ObjectSlot(m_Container.FieldAddress(m_ListOffset)) = static_cast<ScriptingObjectPtr>(m_ArrayHolder.data);
}
