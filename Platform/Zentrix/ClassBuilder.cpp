// Non-template part of the describe blocks: fields, statics, constants, methods, value and enum
// classes.
#include "Platform/Zentrix/ClassBuilder.h"

#include <algorithm>

#include "Runtime/Utilities/LogAssert.h"

namespace zx
{

FieldBuilder& FieldBuilder::Public() { return Access(kFieldPublic); }
FieldBuilder& FieldBuilder::Private() { return Access(kFieldPrivate); }
FieldBuilder& FieldBuilder::Protected() { return Access(kFieldFamily); }
FieldBuilder& FieldBuilder::ReadOnly()
{
    m_Field->flags |= kFieldInitOnly;
    return *this;
}
FieldBuilder& FieldBuilder::NonSerialized()
{
    m_Field->flags |= kFieldNotSerialized;
    return *this;
}
FieldBuilder& FieldBuilder::SerializeField() { return Attribute(Core().serializeField); }
FieldBuilder& FieldBuilder::HideInInspector() { return Attribute(Core().hideInInspector); }
FieldBuilder& FieldBuilder::FormerlySerializedAs(const char* oldName) { return Attribute(Core().formerlySerializedAs, oldName); }
FieldBuilder& FieldBuilder::Attribute(Class* klass, const char* argument)
{
    m_Field->attributes.push_back({klass, argument, nullptr});
    return *this;
}
FieldBuilder& FieldBuilder::AddAttribute(AttributeRecord&& record)
{
    m_Field->attributes.push_back(std::move(record));
    return *this;
}
FieldBuilder& FieldBuilder::Access(uint32_t access)
{
    m_Field->flags = (m_Field->flags & ~kFieldAccessMask) | access;
    return *this;
}

MethodBuilder& MethodBuilder::Virtual()
{
    m_Method->flags |= kMethodVirtual;
    return *this;
}
MethodBuilder& MethodBuilder::Private()
{
    m_Method->flags = (m_Method->flags & ~7u) | kMethodPrivate;
    return *this;
}
MethodBuilder& MethodBuilder::OpenGeneric()
{
    m_Method->isGeneric = true;
    return *this;
}
MethodBuilder& MethodBuilder::Inflated()
{
    m_Method->isInflated = true;
    return *this;
}
MethodBuilder& MethodBuilder::Attribute(Class* klass, const char* argument)
{
    m_Method->attributes.push_back({klass, argument, nullptr});
    return *this;
}
MethodBuilder& MethodBuilder::AddAttribute(AttributeRecord&& record)
{
    m_Method->attributes.push_back(std::move(record));
    return *this;
}
MethodBuilder& MethodBuilder::AddParamAttribute(size_t index, AttributeRecord&& record)
{
    if (m_Method->paramAttributes.size() <= index)
        m_Method->paramAttributes.resize(index + 1);
    m_Method->paramAttributes[index].push_back(std::move(record));
    return *this;
}

void ClassBuilderBase::Attribute(Class* klass, const char* argument)
{
    m_Class->m_Attributes.push_back({klass, argument, nullptr});
}
void ClassBuilderBase::AddAttribute(AttributeRecord&& record) { m_Class->m_Attributes.push_back(std::move(record)); }

Field* ClassBuilderBase::AddField(const char* name, TypeGetter type, size_t offset) { return AddField(name, type(), offset); }
Field* ClassBuilderBase::AddStatic(const char* name, TypeGetter type, void* address) { return AddStatic(name, type(), address); }

Method* ClassBuilderBase::AddMethod(const char* name, const MethodShape& shape, Invoker invoker)
{
    std::vector<Type*> params(shape.count);
    for (uint32_t i = 0; i < shape.count; ++i)
        params[i] = shape.params[i]();
    Type* result = shape.result();
    return AddMethod(name, std::move(params), result, shape.isStatic, invoker);
}

void ClassBuilderBase::AddMethodIfAbsent(const char* name, const MethodShape& shape, Invoker invoker)
{
    if (!HasMethod(name, shape.count))
        AddMethod(name, shape, invoker);
}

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

Class* NewClassIn(const char* imageName, const char* nameSpace, const char* name, Class* parent)
{
    return NewClass(GetImage(imageName), nameSpace, name, parent);
}

void SetClassLayout(Class* klass, uint32_t instanceSize, RawConstructor raw)
{
    klass->m_InstanceSize = instanceSize;
    if (raw)
        klass->m_RawConstructor = raw;
    else
        klass->m_Flags |= kClassAbstract;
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
