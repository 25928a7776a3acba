// Script field serialization: which fields of a script class are stored and in which order, turned into a
// flat command queue per class and pass, cached with the class's method cache, and run over an instance.
// A nested object's commands follow its own command, so a queue is a flattened tree.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingBackend.h"

struct CommonScriptingClasses;
struct MonoScriptCache;

// A pass code and a references-only flag.
struct TransferRequestSignature
{
    uint8_t pass;
    uint8_t referencesOnly;
    bool operator==(const TransferRequestSignature& o) const { return pass == o.pass && referencesOnly == o.referencesOnly; }
};
constexpr TransferRequestSignature kStreamedBinaryReadSignature{1, 0};
constexpr TransferRequestSignature kStreamedBinaryWriteSignature{3, 0};
constexpr TransferRequestSignature kProxyTransferSignature{6, 0};
constexpr TransferRequestSignature kRemapPPtrTransferSignature{7, 1};

// What a field (or a collection's element) is stored as; decided once when the queue is built.
enum ScriptFieldKind
{
    kFieldKindNone,
    kFieldKindBool,
    kFieldKindI1,
    kFieldKindU1,
    kFieldKindI2,
    kFieldKindU2,
    kFieldKindI4,
    kFieldKindU4,
    kFieldKindI8,
    kFieldKindU8,
    kFieldKindR4,
    kFieldKindR8,
    kFieldKindString,
    kFieldKindVector3,
    kFieldKindVector2,
    kFieldKindVector4,
    kFieldKindRect,
    kFieldKindQuaternion,
    kFieldKindMatrix4x4,
    kFieldKindBounds,
    kFieldKindColor,
    kFieldKindColor32,
    kFieldKindLayerMask,
    kFieldKindAnimationCurve,
    kFieldKindGradient,
    kFieldKindRectOffset,
    kFieldKindGUIStyle,
    kFieldKindEngineObject,
    kFieldKindCount
};

// The target of a running queue. A script object's field offsets count its header; raw value-type data
// (a struct inline in another object or an array) does not have one.
struct GeneralMonoObject
{
    bool isObject = true;
    void* data = nullptr;
    ScriptingClassPtr klass = nullptr;

    char* FieldAddress(int offset) const;
};

struct ArrayInfo
{
    ScriptingArrayPtr array = nullptr;
    int32_t count = -1; // -1: there is no array
};

struct SerializationCommandArguments;
struct RuntimeSerializationCommandInfo;
typedef void (*SerializationCommandFunction)(const SerializationCommandArguments&, RuntimeSerializationCommandInfo&);

struct StaticTransferFieldInfo
{
    ScriptingFieldPtr field = nullptr;
    std::string name;
    ScriptingClassPtr fieldClass = nullptr;
    int typeCode = 0;
    int offset = 0;
    uint32_t metaFlags = 0;
    ScriptingClassPtr transferClass = nullptr; // the field's, or the element's for a collection
    int transferTypeCode = 0;
    SerializationCommandFunction elementFunction = nullptr;
    int32_t nestedCommandCount = 0;
};

struct SerializationCommandArguments
{
    StaticTransferFieldInfo info;
    // Callback commands only.
    ScriptingMethodZentrix method;
    bool runsBeforeWriting = false;
    bool runsAfterReading = false;
};

struct SerializationCommand
{
    SerializationCommandFunction function = nullptr;
    SerializationCommandArguments arguments;
};
typedef std::vector<SerializationCommand> SerializationCommandQueue;

struct SerializationCommandProvider
{
    const SerializationCommand* cursor = nullptr;
    const SerializationCommand* end = nullptr;
};

struct RuntimeSerializationCommandInfo
{
    GeneralMonoObject target;
    SerializationCommandProvider* provider = nullptr;
    void* transfer = nullptr; // the pass object; each command function knows its type
    ArrayInfo* arrayInfo = nullptr;
};

// The command functions of one pass, by field kind; the pass supplies them when its queues are built.
struct SerializationPassFunctions
{
    SerializationCommandFunction single[kFieldKindCount];
    SerializationCommandFunction element[kFieldKindCount];
    SerializationCommandFunction managedObject;
    SerializationCommandFunction managedObjectElements;
    SerializationCommandFunction linearCollection;
    SerializationCommandFunction invokeMethod;
};

// The queues of one script class, owned by its MonoScriptCache.
struct CachedSerializationData
{
    enum { kMaxEntries = 7 };
    int32_t usedEntries = 0;
    TransferRequestSignature signatures[kMaxEntries] = {};
    SerializationCommandQueue queues[kMaxEntries];

    const SerializationCommandQueue* Get(TransferRequestSignature signature) const;
};
void DeleteCachedSerializationData(CachedSerializationData* data);

// Builds a class's queue for a pass. The depth-error flag keeps the depth message to one per build set.
void BuildSerializationCommandQueue(ScriptingClassPtr klass, TransferRequestSignature signature,
                                    SerializationCommandQueue& queue, bool& depthErrorReported);
// The cached queue of the pass, building every pass's queue on first use; null without a script cache.
const SerializationCommandQueue* FindCommandsInCache(MonoScriptCache* cache, TransferRequestSignature signature,
                                                     bool& depthErrorReported);

// Runs commands in order over the target; a command may move the cursor past the commands it ran itself.
void ExecuteSerializationCommands(SerializationCommandProvider& provider, void* transfer, const GeneralMonoObject& target,
                                  ArrayInfo* arrayInfo = nullptr);
void ExecuteSerializationCommands(const SerializationCommandQueue& queue, void* transfer, const GeneralMonoObject& target);

// The nested object a field holds on the target, created (default-constructed and stored) when null.
GeneralMonoObject GetOrCreateObjectStoredInField(ScriptingFieldPtr field, ScriptingClassPtr fieldClass, int offset,
                                                 const GeneralMonoObject& container, bool storeCreated);
GeneralMonoObject GeneralMonoObjectToTransferFor(const StaticTransferFieldInfo& info, const GeneralMonoObject& target);
// The element target at index i of a collection of nested objects (null class slots get a default instance).
GeneralMonoObject ManagedObjectElement(const ArrayInfo& array, ScriptingClassPtr elementClass, int index);

// An array field, or a list field's backing array and size.
class LinearCollectionField
{
public:
    LinearCollectionField(const GeneralMonoObject& container, ScriptingFieldPtr field, ScriptingClassPtr fieldClass,
                          int offset);
    ArrayInfo GetArray() const;
    void SetArray(const ArrayInfo& info);
    ScriptingClassPtr GetElementClass() const { return m_ElementClass; }

private:
    GeneralMonoObject m_Container;
    GeneralMonoObject m_ArrayHolder;
    int m_ArrayOffset = 0;
    int m_ListOffset = 0;
    int m_SizeOffset = 0;
    ScriptingClassPtr m_ElementClass = nullptr;
    bool m_IsArray = true;
};

bool IsLinearCollection(ScriptingClassPtr klass);
// A new array of the element class with `count` zeroed slots.
ScriptingArrayPtr NewScriptArray(ScriptingClassPtr elementClass, int32_t count);

// The pass's command functions (defined where each pass's commands are).
const SerializationPassFunctions& GetStreamedBinaryReadFunctions();
const SerializationPassFunctions& GetStreamedBinaryWriteFunctions();
const SerializationPassFunctions& GetProxyTransferFunctions();
const SerializationPassFunctions& GetRemapPPtrTransferFunctions();
