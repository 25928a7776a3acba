// The command functions of the binary read and write passes over script fields: fixed-size values,
// strings, engine-object references, nested objects, and arrays and lists of all of these. Reading checks
// every stored count and length against the bytes left before anything is sized; a bad one is logged as
// corrupt and read as empty, and reading goes on.
#include <cstring>

#include "Platform/Zentrix/Metadata.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Serialization/FieldCommandHelpers.h"
#include "Runtime/Mono/Serialization/SerializationCommandQueue.h"
#include "Runtime/Mono/Serialization/TransferScriptingObject.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferMathTypes.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
using namespace scriptfields;

template<class T, class V>
void TransferValue(T& transfer, V& value)
{
    transfer.Transfer(value, "data");
}
// More specialized than the template above, so overload resolution picks it for rectangles. The
// four floats go one by one, and their order is the stored layout: changing it would misread
// existing data.
template<class T>
void TransferValue(T& transfer, RectT<float>& value)
{
    transfer.Transfer(value.x, "x");
    transfer.Transfer(value.y, "y");
    transfer.Transfer(value.width, "width");
    transfer.Transfer(value.height, "height");
}

// A stored count, checked against what the object still holds: a count that cannot fit is corrupt.
int32_t ReadCount(StreamedBinaryRead& transfer, size_t minElementBytes)
{
    CachedReader& reader = transfer.GetCachedReader();
    uint32_t count = 0;
    reader.Read(count);
    // Computed in 64 bits so that a huge count cannot wrap to a small size. For example, a count
    // of 5 with 4-byte elements needs 20 bytes and is refused when 16 are left.
    const uint64_t needed = uint64_t(count) * minElementBytes;
    // The first test keeps the cast to int32_t below from turning negative: a stored 4294967295 is
    // refused here whatever the element size.
    if (count > uint32_t(INT32_MAX) || needed > reader.GetBytesLeft())
    {
        // The clamp matters where size_t has 32 bits and the needed size would otherwise be cut
        // down.
        reader.RejectRead(size_t(needed > SIZE_MAX ? SIZE_MAX : needed));
        return 0;
    }
    return int32_t(count);
}

// The count must be 0 or more. The -1 that marks a null collection would go out as 4294967295,
// which ReadCount refuses; TransferField_LinearCollection replaces it before an element writer
// runs.
void WriteCount(StreamedBinaryWrite& transfer, int32_t count)
{
    transfer.GetCachedWriter().Write(uint32_t(count));
}

// Keeps the collection's array when the stored count matches it, else puts a new one of exactly `count`.
void PrepareArray(ArrayInfo& array, ScriptingClassPtr elementClass, int32_t count)
{
    // With an equal count the array object itself survives the read, so other script references to
    // it see the new contents. Its old elements survive as well, until each one is overwritten.
    if (!array.array || array.count != count)
        array.array = NewScriptArray(elementClass, count);
    array.count = count;
}

template<class V>
V& ElementAt(const ArrayInfo& array, int32_t index)
{
    // sizeof(V) is the stride, so V must have exactly the size of the script array's element type;
    // a mismatch would address the wrong elements.
    return *static_cast<V*>(scripting_array_element_ptr(array.array, index, int(sizeof(V))));
}

// The text of a script string up to its first zero character; empty for null.
std::string StoredText(ScriptingObjectPtr string)
{
    std::string text = string ? scripting_cpp_string_for(reinterpret_cast<ScriptingStringPtr>(string)) : std::string();
    // NewString builds strings from c_str(), which ends at the first zero. Cutting here makes the
    // stored text equal to what a read gives back: "ab", zero, "cd" is stored as "ab".
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return text;
}

ScriptingObjectPtr NewString(const std::string& text)
{
    return reinterpret_cast<ScriptingObjectPtr>(scripting_string_new(text.c_str()));
}

// A reference to an object that is not of the field's class would hand scripts a wrongly typed object.
ScriptingObjectPtr ReferenceOfClass(ScriptingObjectPtr wrapper, ScriptingClassPtr expected, const std::string& fieldName)
{
    // A null wrapper passes through as null, and an unknown expected class accepts every object.
    // Subclasses of the expected class are accepted too.
    if (!wrapper || !expected || scripting_class_is_subclass_of(scripting_object_get_class(wrapper), expected))
        return wrapper;
    WarningString(Format("The stored reference of field '%s' names an object of class '%s', not of '%s'; the "
                         "field is left empty.",
                         fieldName.c_str(), scripting_class_get_name(scripting_object_get_class(wrapper)),
                         scripting_class_get_name(expected)));
    return nullptr;
}

ScriptingObjectPtr ReadReference(StreamedBinaryRead& transfer, ScriptingClassPtr klass, const std::string& fieldName)
{
    // The bytes of the reference are consumed before its class is judged, so a rejected reference
    // does not shift the fields after it.
    PPtr<Object> reference;
    transfer.Transfer(reference, "data");
    return ReferenceOfClass(TransferPPtrToMonoObject(reference.GetInstanceID(), klass, transfer.GetFlags()), klass,
                            fieldName);
}

void WriteReference(StreamedBinaryWrite& transfer, ScriptingObjectPtr wrapper)
{
    // A null field is written as instance ID 0, so a reference takes up its place in the stream
    // either way.
    PPtr<Object> reference = PPtr<Object>::FromInstanceID(wrapper ? Scripting::GetInstanceIDFromScriptingWrapper(wrapper) : 0);
    transfer.Transfer(reference, "data");
}

// ---- Single fields ----

template<class T, ScriptFieldKind K>
void Transfer_Builtin(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    // With no target object the field is skipped in both directions: nothing is written and
    // nothing is consumed.
    if (!info.target.data)
        return;
    typedef typename KindTraits<K>::Value V;
    T& transfer = StreamOf<T>(info);
    V& value = *reinterpret_cast<V*>(info.target.FieldAddress(args.info.offset));
    TransferValue(transfer, value);
    // Any nonzero stored value becomes 1, so a byte of 2 in the data cannot give scripts a bool
    // that is neither 0 nor 1.
    if constexpr (K == kFieldKindBool && T::IsReading())
        value = value != 0;
    // Runs when reading and when writing alike. If only one side aligned, every later field would
    // be read from the wrong position.
    if constexpr (KindTraits<K>::kAlign)
        transfer.Align();
}

template<class T>
void Transfer_String(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    if (!info.target.data)
        return;
    T& transfer = StreamOf<T>(info);
    ScriptingObjectPtr& slot = ObjectAt(info.target.FieldAddress(args.info.offset));
    // A null string is written as empty text and therefore comes back as an empty string, not as
    // null.
    std::string text;
    if constexpr (T::IsWriting())
        text = StoredText(slot);
    transfer.Transfer(text, "data");
    if constexpr (T::IsReading())
        slot = NewString(text);
}

template<class T>
void Transfer_VeltoEngineObject(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    if (!info.target.data)
        return;
    T& transfer = StreamOf<T>(info);
    ScriptingObjectPtr& slot = ObjectAt(info.target.FieldAddress(args.info.offset));
    if constexpr (T::IsReading())
        slot = ReadReference(transfer, args.info.fieldClass, args.info.name);
    else
        WriteReference(transfer, slot);
}

template<class T, class Native>
void Transfer_SimpleNativeClass(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    if (!info.target.data)
        return;
    T& transfer = StreamOf<T>(info);
    ScriptingObjectPtr& slot = ObjectAt(info.target.FieldAddress(args.info.offset));
    // Writing a null field writes the default value and leaves the field null.
    Native value = T::IsWriting() ? NativeValueOf<Native>(slot) : Native();
    transfer.Transfer(value, "data");
    // The current object is passed along with the value, and the slot takes whatever
    // StoreNativeValue returns.
    if constexpr (T::IsReading())
        slot = StoreNativeValue(slot, args.info.fieldClass, value);
}

// Not a template: the stream is passed on untouched, and the nested commands themselves know
// whether they read or write.
void Transfer_ManagedObject(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    const GeneralMonoObject nested = GeneralMonoObjectToTransferFor(args.info, info.target);
    // The commands of the nested object's fields follow this one in the queue. With the cursor at
    // command 7 and a nested count of 3, commands 7 to 9 run on the nested object, and the outer
    // pass resumes at 10.
    SerializationCommandProvider range{info.provider->cursor, info.provider->cursor + args.info.nestedCommandCount};
    // Without this step the outer pass would run the nested commands a second time, against the
    // outer object.
    info.provider->cursor = range.end;
    ExecuteSerializationCommands(range, info.transfer, nested);
}

template<class T>
void InvokeMethod(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    // One command function serves both callbacks: the read pass honours only runsAfterReading, the
    // write pass only runsBeforeWriting.
    const bool wanted = T::IsReading() ? args.runsAfterReading : args.runsBeforeWriting;
    // The callbacks are called on objects; a struct target has no object to call them on.
    if (!wanted || !info.target.data || !info.target.isObject)
        return;
    ScriptingInvocationNoArgs invocation(args.method);
    invocation.object = static_cast<ScriptingObjectPtr>(info.target.data);
    // The exception is received in a local that is not examined afterwards, so this function
    // returns normally and the pass goes on to its next command.
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
}

// ---- Collections ----

template<class T>
void TransferField_LinearCollection(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    LinearCollectionField collection(info.target, args.info.field, args.info.fieldClass, args.info.offset);
    // Stays at its default when there is no target. A read then still consumes the stored count
    // and elements into a temporary array, which is dropped because SetArray is skipped below.
    ArrayInfo array;
    if (info.target.data)
        array = collection.GetArray();
    if constexpr (T::IsWriting())
    {
        // A null collection is written as an empty one and stays null.
        if (!info.target.data || array.count == -1)
            array = ArrayInfo{NewScriptArray(args.info.transferClass, 0), 0};
    }
    // A copy of the info carries the array to the element function, so the caller's info is left
    // as it was. The copy still shares the same provider pointer, so cursor moves made by the
    // element function remain visible outside.
    RuntimeSerializationCommandInfo elements = info;
    elements.arrayInfo = &array;
    args.info.elementFunction(args, elements);
    // The array is set back only after it was filled, because the element function may have
    // replaced it with one of another size.
    if constexpr (T::IsReading())
        if (info.target.data && array.count != -1)
            collection.SetArray(array);
}

template<class T, ScriptFieldKind K>
void Transfer_BuiltinElements(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    typedef typename KindTraits<K>::Value V;
    T& transfer = StreamOf<T>(info);
    ArrayInfo& array = *info.arrayInfo;
    if constexpr (T::IsReading())
    {
        // For 4-byte integers a stored count of 3 asks for 12 bytes. Since the whole block is
        // known to be there, the direct read below cannot run past the end.
        const int32_t count = ReadCount(transfer, sizeof(V));
        PrepareArray(array, args.info.transferClass, count);
        if constexpr (KindTraits<K>::kBlock)
        {
            // An empty array has no element 0 whose address could be taken.
            if (count)
                transfer.ReadDirect(&ElementAt<V>(array, 0), size_t(count) * sizeof(V));
        }
        else
        {
            for (int32_t i = 0; i < count; ++i)
            {
                // Kinds that are not copied as a block go through TransferValue one at a time,
                // which is also where a bool is brought to 0 or 1.
                V& element = ElementAt<V>(array, i);
                TransferValue(transfer, element);
                if constexpr (K == kFieldKindBool)
                    element = element != 0;
            }
        }
    }
    else
    {
        // The count goes first, since the reader sizes its array from it before touching an
        // element.
        WriteCount(transfer, array.count);
        if constexpr (KindTraits<K>::kBlock)
        {
            if (array.count)
                transfer.GetCachedWriter().Write(&ElementAt<V>(array, 0), size_t(array.count) * sizeof(V));
        }
        else
        {
            for (int32_t i = 0; i < array.count; ++i)
                TransferValue(transfer, ElementAt<V>(array, i));
        }
    }
    // Done once after the last element, not after each one, so small elements lie packed.
    // Transfer_Builtin aligns after its single value instead.
    if constexpr (KindTraits<K>::kAlign)
        transfer.Align();
}

template<class T>
void Transfer_StringElements(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    T& transfer = StreamOf<T>(info);
    ArrayInfo& array = *info.arrayInfo;
    if constexpr (T::IsReading())
    {
        // A string takes at least the four bytes of its length even when empty, so 10 strings need
        // 40 bytes or more. The length of each text is checked separately when it is read.
        const int32_t count = ReadCount(transfer, sizeof(uint32_t));
        PrepareArray(array, args.info.transferClass, count);
        for (int32_t i = 0; i < count; ++i)
        {
            std::string text;
            transfer.Transfer(text, "data");
            Scripting::SetScriptingArrayObjectElementImpl(array.array, i, NewString(text));
        }
    }
    else
    {
        WriteCount(transfer, array.count);
        for (int32_t i = 0; i < array.count; ++i)
        {
            // Null elements become empty text, as for a single string field, so the number of
            // texts always matches the count written above.
            std::string text = StoredText(Scripting::GetScriptingArrayObjectElementNoRefImpl(array.array, i));
            transfer.Transfer(text, "data");
        }
    }
}

template<class T>
void Transfer_VeltoEngineObjectElements(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    T& transfer = StreamOf<T>(info);
    ArrayInfo& array = *info.arrayInfo;
    if constexpr (T::IsReading())
    {
        // Eight bytes is the lower bound used for one stored reference; a count of 3 is refused
        // with fewer than 24 bytes left.
        const int32_t count = ReadCount(transfer, 2 * sizeof(int32_t));
        PrepareArray(array, args.info.transferClass, count);
        // An element of the wrong class becomes null but keeps its index, so the others do not
        // move up.
        for (int32_t i = 0; i < count; ++i)
            Scripting::SetScriptingArrayObjectElementImpl(array.array, i,
                                                          ReadReference(transfer, args.info.transferClass, args.info.name));
    }
    else
    {
        WriteCount(transfer, array.count);
        for (int32_t i = 0; i < array.count; ++i)
            WriteReference(transfer, Scripting::GetScriptingArrayObjectElementNoRefImpl(array.array, i));
    }
}

template<class T, class Native>
void Transfer_SimpleNativeClassElements(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    T& transfer = StreamOf<T>(info);
    ArrayInfo& array = *info.arrayInfo;
    if constexpr (T::IsReading())
    {
        // Only a lower bound of four bytes for each element: it stops absurd counts before an
        // array is made, while the value's own transfer reads the real size.
        const int32_t count = ReadCount(transfer, sizeof(uint32_t));
        PrepareArray(array, args.info.transferClass, count);
        for (int32_t i = 0; i < count; ++i)
        {
            Native value;
            transfer.Transfer(value, "data");
            // Null in a fresh array. In a kept array it is the earlier element, handed to
            // StoreNativeValue just as the single-field version hands over its slot.
            ScriptingObjectPtr element = Scripting::GetScriptingArrayObjectElementNoRefImpl(array.array, i);
            Scripting::SetScriptingArrayObjectElementImpl(array.array, i,
                                                          StoreNativeValue(element, args.info.transferClass, value));
        }
    }
    else
    {
        WriteCount(transfer, array.count);
        for (int32_t i = 0; i < array.count; ++i)
        {
            // A null element still yields a value to write, so the stream holds exactly as many
            // values as the count says.
            Native value = NativeValueOf<Native>(Scripting::GetScriptingArrayObjectElementNoRefImpl(array.array, i));
            transfer.Transfer(value, "data");
        }
    }
}

template<class T>
void Transfer_ManagedObjectElements(const SerializationCommandArguments& args, RuntimeSerializationCommandInfo& info)
{
    const SerializationCommandProvider range{info.provider->cursor, info.provider->cursor + args.info.nestedCommandCount};
    // The cursor moves past the element commands even when the count is 0. Otherwise an empty
    // collection would leave them to be run on the enclosing object.
    info.provider->cursor = range.end;
    ArrayInfo& array = *info.arrayInfo;
    ScriptingClassPtr elementClass = args.info.transferClass;
    if constexpr (T::IsReading())
    {
        // Every element of a class with stored fields takes at least a byte, so a count beyond the bytes
        // left is corrupt and no array of that size is made.
        const int32_t count = ReadCount(StreamOf<T>(info), 1);
        if (!array.array || array.count != count)
            array.array = NewScriptArray(elementClass, count);
        array.count = count;
    }
    else
        WriteCount(StreamOf<T>(info), array.count);
    // Runs the same commands for each element: 3 commands and 4 elements make 12 command calls.
    for (int32_t i = 0; i < array.count; ++i)
    {
        // A fresh copy for every element starts again at the first command; a provider already run
        // to its end would leave the following elements without their fields.
        SerializationCommandProvider element = range;
        ExecuteSerializationCommands(element, info.transfer, ManagedObjectElement(array, elementClass, i));
    }
}

template<class T>
SerializationPassFunctions MakePassFunctions()
{
    // Value-initialized, so a kind that gets no entry below holds a null pointer. A new field kind
    // needs both a single and an element function here.
    SerializationPassFunctions f{};
#define BUILTIN(kind)                                                                                          \
    f.single[kind] = &Transfer_Builtin<T, kind>;                                                               \
    f.element[kind] = &Transfer_BuiltinElements<T, kind>;
    // Each use instantiates the pair of templates for one kind, whose value type, alignment and
    // block copying come from KindTraits.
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
    f.single[kFieldKindString] = &Transfer_String<T>;
    // Strings, engine references and native classes are set by hand because they live behind
    // script object references and cannot be copied as plain bytes.
    f.element[kFieldKindString] = &Transfer_StringElements<T>;
    f.single[kFieldKindEngineObject] = &Transfer_VeltoEngineObject<T>;
    f.element[kFieldKindEngineObject] = &Transfer_VeltoEngineObjectElements<T>;
    f.single[kFieldKindAnimationCurve] = &Transfer_SimpleNativeClass<T, AnimationCurveTpl<float>>;
    f.element[kFieldKindAnimationCurve] = &Transfer_SimpleNativeClassElements<T, AnimationCurveTpl<float>>;
    f.single[kFieldKindGradient] = &Transfer_SimpleNativeClass<T, GradientNEW>;
    f.element[kFieldKindGradient] = &Transfer_SimpleNativeClassElements<T, GradientNEW>;
    f.single[kFieldKindRectOffset] = &Transfer_SimpleNativeClass<T, RectOffset>;
    f.element[kFieldKindRectOffset] = &Transfer_SimpleNativeClassElements<T, RectOffset>;
    f.single[kFieldKindGUIStyle] = &Transfer_SimpleNativeClass<T, GUIStyle>;
    f.element[kFieldKindGUIStyle] = &Transfer_SimpleNativeClassElements<T, GUIStyle>;
    // The same function serves both passes; the element version needs the stream type because it
    // transfers a count.
    f.managedObject = &Transfer_ManagedObject;
    f.managedObjectElements = &Transfer_ManagedObjectElements<T>;
    f.linearCollection = &TransferField_LinearCollection<T>;
    f.invokeMethod = &InvokeMethod<T>;
    return f;
}
} // namespace

const SerializationPassFunctions& GetStreamedBinaryReadFunctions()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The language makes the initialization of a local static thread-safe.
    static const SerializationPassFunctions s_Functions = MakePassFunctions<StreamedBinaryRead>();
    return s_Functions;
}

const SerializationPassFunctions& GetStreamedBinaryWriteFunctions()
{
    static const SerializationPassFunctions s_Functions = MakePassFunctions<StreamedBinaryWrite>();
    return s_Functions;
}
