// Queries over the metadata records: names, derivation, attribute and member lookups.
#include "Platform/Zentrix/Metadata.h"

namespace zx
{

// Answers lookups by walking the records' plain vectors and parent links, comparing names as text
// and classes by pointer. Member and derivation queries start at the given class and move up
// through m_Parent, so the most derived match wins. FullName supplies the class text that method
// names and TypeName build on. Nothing here changes a record after the Image constructor has run.
std::string Method::FullName() const
{
    return (parent ? parent->FullName() : std::string()) + ":" + name;
}

Image::Image(const std::string& name) : m_Name(name), m_AssemblyName(name)
{
    const std::string suffix = ".dll";
    // "Game.dll" becomes "Game". The size test is strict, so a name that is just ".dll" stays
    // whole, and the comparison is case-sensitive.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        m_AssemblyName = name.substr(0, name.size() - suffix.size());
}

Class* Image::FindClass(const std::string& nameSpace, const std::string& name) const
{
    for (Class* c : m_Classes)
        if (c->m_Name == name && c->m_Namespace == nameSpace)
            return c;
    return nullptr;
}

std::string Class::FullName() const
{
    if (m_ElementClass)
    {
        // Rank 1 gives "[]" and rank 3 gives "[,,]", one comma fewer than the rank.
        std::string dims = m_Rank <= 1 ? "[]" : "[" + std::string(static_cast<size_t>(m_Rank - 1), ',') + "]";
        return m_ElementClass->FullName() + dims;
    }
    return m_Namespace.empty() ? m_Name : m_Namespace + "." + m_Name;
}

bool Class::IsSubclassOf(const Class* base, bool checkInterfaces) const
{
    if (!base)
        return false;
    for (const Class* c = this; c; c = c->m_Parent)
    {
        if (c == base)
            return true;
        if (checkInterfaces && base->IsInterface())
            for (const Class* i : c->m_Interfaces)
                if (i->IsSubclassOf(base, true))
                    return true;
    }
    return false;
}

bool HasAttribute(const std::vector<AttributeRecord>& list, const Class* attribute)
{
    for (const AttributeRecord& a : list)
        if (a.klass && a.klass->IsSubclassOf(attribute, false))
            return true;
    return false;
}

bool Class::HasAttribute(const Class* attribute) const { return zx::HasAttribute(m_Attributes, attribute); }

Field* Class::FindField(const std::string& name) const
{
    for (Field* f : m_Fields)
        if (f->name == name)
            return f;
    return nullptr;
}

Method* Class::FindMethod(const std::string& name, int paramCount) const
{
    // A method declared in a derived class hides a base one of the same name and count; with a
    // negative count the first of that name is taken.
    for (const Class* c = this; c; c = c->m_Parent)
        for (Method* m : c->m_Methods)
            if (m->name == name && (paramCount < 0 || static_cast<int>(m->params.size()) == paramCount))
                return m;
    return nullptr;
}

static bool SameSignature(const Method* a, const Method* b)
{
    if (a->name != b->name || a->params.size() != b->params.size() || a->IsStatic() != b->IsStatic())
        return false;
    for (size_t i = 0; i < a->params.size(); ++i)
        if (a->params[i] != b->params[i])
            return false;
    return true;
}

Method* FindVirtualMethod(const Class* klass, Method* method)
{
    if (!klass || !method)
        return method;
    // Interface methods are looked up in the class even when they lack the virtual flag.
    const bool fromInterface = method->parent && method->parent->IsInterface();
    if (!method->IsVirtual() && !fromInterface)
        return method;
    for (const Class* c = klass; c; c = c->m_Parent)
    {
        for (Method* m : c->m_Methods)
            if (SameSignature(m, method))
                return m;
        // The declaring class is the last one searched, since a matching method further up is not
        // an override of this one. With no match the method itself is returned.
        if (c == method->parent)
            break;
    }
    return method;
}

std::string TypeName(const Type* type)
{
    if (!type || !type->klass)
        return std::string();
    std::string name = type->klass->FullName();
    if (!type->klass->m_GenericArguments.empty())
    {
        name += "<";
        for (size_t i = 0; i < type->klass->m_GenericArguments.size(); ++i)
        {
            const Class* argument = type->klass->m_GenericArguments[i];
            // Arguments are separated by a comma without a space, and a null argument shows as
            // "?".
            name += (i ? "," : "") + (argument ? argument->FullName() : std::string("?"));
        }
        name += ">";
    }
    return type->byRef ? name + "&" : name;
}

} // namespace zx
