// Serialization records and the serialization side of exceptions.
#include "Platform/Zentrix/Serialization.h"

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/SystemType.h"

namespace zx
{

void SerializationInfo::Describe(ClassBuilder<SerializationInfo>& b)
{
    b.Field("_names", &SerializationInfo::_names);
    b.Field("_values", &SerializationInfo::_values);
    b.Field("_fullTypeName", &SerializationInfo::_fullTypeName);
    b.Method<static_cast<void (SerializationInfo::*)(Ref<Object>)>(&SerializationInfo::Ctor)>(".ctor");
    b.Method<&SerializationInfo::GetMemberCount>("get_MemberCount");
    b.Method<&SerializationInfo::GetFullTypeName>("get_FullTypeName");
    b.Method<&SerializationInfo::AddValue>("AddValue");
    b.Method<&SerializationInfo::AddInt32>("AddValue");
    b.Method<&SerializationInfo::GetValue>("GetValue");
    b.Method<&SerializationInfo::GetString>("GetString");
    b.Method<&SerializationInfo::GetInt32>("GetInt32");
}

void SerializationInfo::Ctor(Ref<Object> type)
{
    Ref<SystemType> systemType = As<SystemType>(type);
    if (systemType.IsNull())
        ThrowArgumentNull("type");
    _fullTypeName = Str(systemType->GetTypeClass()->FullName());
    _names = New<List<Ref<String>>>();
    _values = New<List<Ref<Object>>>();
}

List<Ref<String>>* SerializationInfo::Names()
{
    if (_names.IsNull()) // made without its constructor
        _names = New<List<Ref<String>>>();
    return _names.Get();
}

List<Ref<Object>>* SerializationInfo::Values()
{
    if (_values.IsNull())
        _values = New<List<Ref<Object>>>();
    return _values.Get();
}

void SerializationInfo::AddValue(Ref<String> name, Ref<Object> value)
{
    if (name.IsNull())
        ThrowArgumentNull("name");
    if (Names()->Contains(name))
        Throw<SerializationException>("Cannot add the same member twice to a SerializationInfo object.");
    Names()->Add(name);
    Values()->Add(value);
}

void SerializationInfo::AddInt32(Ref<String> name, int32_t value) { AddValue(name, Box(value)); }

Ref<Object> SerializationInfo::Find(const Ref<String>& name)
{
    if (name.IsNull())
        ThrowArgumentNull("name");
    const int32_t index = Names()->IndexOf(name);
    if (index < 0)
        Throw<SerializationException>("Member '" + ToUtf8(name) + "' was not found.");
    return (*Values())[index];
}

Ref<Object> SerializationInfo::GetValue(Ref<String> name, Ref<Object> type)
{
    Ref<SystemType> systemType = As<SystemType>(type);
    if (systemType.IsNull())
        ThrowArgumentNull("type");
    Ref<Object> value = Find(name);
    if (!value.IsNull() && !value->GetClass()->IsSubclassOf(systemType->GetTypeClass()))
        ThrowInvalidCast();
    return value;
}

Ref<String> SerializationInfo::GetString(Ref<String> name) { return Cast<String>(Find(name)); }

int32_t SerializationInfo::GetInt32(Ref<String> name) { return Unbox<int32_t>(Find(name)); }

// ---- Exceptions ---------------------------------------------------------------------------------

void Exception::Describe(ClassBuilder<Exception>& b)
{
    b.Field("_message", &Exception::_message);
    b.Field("_innerException", &Exception::_innerException);
    b.Field("_stackTraceString", &Exception::_stackTraceString);
    b.Field("_HResult", &Exception::_HResult);
    b.Method<static_cast<void (Exception::*)()>(&Exception::Ctor)>(".ctor");
    b.Method<static_cast<void (Exception::*)(Ref<String>)>(&Exception::Ctor)>(".ctor");
    b.Method<static_cast<void (Exception::*)(Ref<String>, Ref<Exception>)>(&Exception::Ctor)>(".ctor");
    b.Method<&Exception::GetMessage>("get_Message").Virtual();
    b.Method<&Exception::GetInnerException>("get_InnerException");
    b.Method<&Exception::GetHResult>("get_HResult");
}

void Exception::Ctor(Ref<SerializationInfo> info, StreamingContext)
{
    if (info.IsNull())
        ThrowArgumentNull("info");
    Ref<String> className = info->GetString(Str("ClassName"));
    _message = info->GetString(Str("Message"));
    _innerException = Cast<Exception>(info->GetValue(Str("InnerException"), Ref<Object>(SystemType::For(ClassOf<Exception>()))));
    _stackTraceString = info->GetString(Str("StackTraceString"));
    _HResult = info->GetInt32(Str("HResult"));
    if (className.IsNull() || _HResult == 0)
        Throw<SerializationException>("Insufficient state to deserialize the object. More information is needed.");
}

void Exception::GetObjectData(Ref<SerializationInfo> info, StreamingContext)
{
    if (info.IsNull())
        ThrowArgumentNull("info");
    info->AddValue(Str("ClassName"), Str(GetClass()->FullName()));
    info->AddValue(Str("Message"), _message);
    info->AddValue(Str("InnerException"), _innerException);
    info->AddValue(Str("StackTraceString"), _stackTraceString);
    info->AddInt32(Str("HResult"), _HResult);
}

void RegisterSerializationClasses()
{
    RegisterValueType<StreamingContext>(kCorlibName, "System.Runtime.Serialization", "StreamingContext",
                                        [](ClassBuilder<StreamingContext>& b) {
                                            b.Field("m_additionalContext", &StreamingContext::m_additionalContext);
                                            b.Field("m_state", &StreamingContext::m_state);
                                        });
    RegisterClass<SerializationInfo, Object>(kCorlibName, "System.Runtime.Serialization", "SerializationInfo");
    ClassBuilder<Exception> b(ClassOf<Exception>(), 0);
    b.Method<static_cast<void (Exception::*)(Ref<SerializationInfo>, StreamingContext)>(&Exception::Ctor)>(".ctor");
    b.Method<&Exception::GetObjectData>("GetObjectData").Virtual();
}

} // namespace zx
