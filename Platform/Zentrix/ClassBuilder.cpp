// Non-template part of the describe blocks: fields, statics, constants, methods, value and enum
// classes.
#include "Platform/Zentrix/ClassBuilder.h"

#include <algorithm>

#include "Runtime/Utilities/LogAssert.h"

namespace zx
{

Field* ClassBuilderBase::AddField(const char* name, Type* type, size_t offset)
{
    if (!type)
        AssertString(Format("Field '%s' of class '%s' has a type that is not registered", name, m_Class->FullName().c_str()));
    Field* field = new Field();
    field->name = name;
    field->parent = m_Class;
    field->type = type;
    field->flags = kFieldPrivate;
    field->offset = static_cast<uint32_t>(offset + m_FieldBias);
    m_Class->m_Fields.push_back(field);
    if (type && type->klass)
    {
        if (type->klass->IsReferenceType())
            m_Class->m_ReferenceOffsets.push_back(field->offset);
        else
            for (uint32_t inner : type->klass->m_ReferenceOffsets)
                m_Class->m_ReferenceOffsets.push_back(field->offset + inner - static_cast<uint32_t>(kObjectHeaderSize));
    }
    return field;
}

Field* ClassBuilderBase::AddStatic(const char* name, Type* type, void* address)
{
    Field* field = AddField(name, type, 0);
    m_Class->m_ReferenceOffsets.erase(std::remove(m_Class->m_ReferenceOffsets.begin(), m_Class->m_ReferenceOffsets.end(), field->offset),
                                      m_Class->m_ReferenceOffsets.end());
    field->flags |= kFieldStatic;
    field->offset = 0;
    field->staticAddress = address;
    if (type && type->klass && (type->klass->IsReferenceType() || !type->klass->m_ReferenceOffsets.empty()))
        AddStaticReference(field);
    return field;
}

void ClassBuilderBase::Constant(const char* name, Type* type, int64_t value)
{
    Field* field = new Field();
    field->name = name;
    field->parent = m_Class;
    field->type = type;
    field->flags = kFieldPublic | kFieldStatic | kFieldLiteral | kFieldHasDefault;
    field->constantValue = value;
    m_Class->m_Fields.push_back(field);
}

void ClassBuilderBase::Implements(Class* interfaceClass)
{
    Assert(interfaceClass && interfaceClass->IsInterface());
    m_Class->m_Interfaces.push_back(interfaceClass);
}

bool ClassBuilderBase::HasMethod(const char* name, size_t paramCount) const
{
    for (const Method* m : m_Class->m_Methods)
        if (m->name == name && m->params.size() == paramCount)
            return true;
    return false;
}

Method* ClassBuilderBase::AddMethod(const char* name, std::vector<Type*> params, Type* result, bool isStatic, Invoker invoker)
{
    Method* method = new Method();
    method->name = name;
    method->parent = m_Class;
    method->params = std::move(params);
    method->returnType = result;
    method->flags = kMethodPublic | (isStatic ? kMethodStatic : 0u);
    method->invoker = invoker;
    for (Type* t : method->params)
        if (!t)
            AssertString(Format("Method '%s' of class '%s' has a parameter type that is not registered", name, m_Class->FullName().c_str()));
    m_Class->m_Methods.push_back(method);
    return method;
}

Class* NewValueClass(const char* imageName, const char* nameSpace, const char* name, uint32_t size, Class* parent)
{
    Class* klass = NewClass(GetImage(imageName), nameSpace, name, parent);
    klass->m_IsValueType = true;
    klass->m_ValueSize = size;
    klass->m_InstanceSize = static_cast<uint32_t>(kObjectHeaderSize) + size;
    klass->m_RawConstructor = &RawConstruct<Boxed>;
    klass->m_Type.code = klass->m_ByRefType.code = kTypeValueType;
    klass->m_Flags |= kClassSealed;
    klass->m_ReferenceOffsets.clear();
    return klass;
}

static std::string EnumText(const Class* klass, const void* payload)
{
    int64_t value = 0;
    const uint32_t size = klass->m_ValueSize;
    if (size == 1) value = *static_cast<const int8_t*>(payload);
    else if (size == 2) value = *static_cast<const int16_t*>(payload);
    else if (size == 4) value = *static_cast<const int32_t*>(payload);
    else if (size == 8) value = *static_cast<const int64_t*>(payload);
    if (klass->m_EnumBaseType == Core().byte || klass->m_EnumBaseType == Core().uint16 || klass->m_EnumBaseType == Core().uint32)
        value = size == 1 ? *static_cast<const uint8_t*>(payload) : size == 2 ? *static_cast<const uint16_t*>(payload) : size == 4 ? int64_t(*static_cast<const uint32_t*>(payload)) : value;
    for (const Field* f : klass->m_Fields)
        if ((f->flags & kFieldLiteral) && f->constantValue == value)
            return f->name;
    return std::to_string(value);
}

Class* NewEnumClass(const char* imageName, const char* nameSpace, const char* name, Class* underlying,
                    std::initializer_list<std::pair<const char*, int64_t>> values)
{
    Class* klass = NewValueClass(imageName, nameSpace, name, underlying->m_ValueSize, Core().enumBase);
    klass->m_IsEnum = true;
    klass->m_EnumBaseType = underlying;
    klass->m_ValueToText = &EnumText;
    ClassBuilderBase builder(klass, 0);
    Field* value = builder.AddField("value__", &underlying->m_Type, kObjectHeaderSize);
    value->flags = kFieldPublic | 0x200 | 0x400; // special name, runtime special name
    for (const auto& v : values)
        builder.Constant(v.first, &klass->m_Type, v.second);
    return klass;
}

} // namespace zx
