// Method and type lookups over the runtime's class records, as the persistent events use them.
#include "Runtime/Export/ScriptApi/Events/EventReflection.h"

#include "Platform/Zentrix/Runtime.h"

namespace api
{
namespace
{
// Finds methods and classes from names and checks that a method fits a delegate.
// `GetMethodByBindingFlags` filters by name and flags, then ranks the remaining overloads by how
// closely their parameters match. `AssemblyQualifiedName` and `FindClassByAssemblyQualifiedName`
// are a pair: one writes the text form of a class and the other reads it back. Failed lookups
// return null, while `CheckDelegateSignature` throws.
bool MethodMatchesFlags(const zx::Method& method, int32_t flags)
{
    const bool isStatic = method.IsStatic();
    // Flags are needed from both pairs: static or instance, and public or non-public. Passing only
    // `kBindingInstance` matches nothing, because the visibility test below then fails.
    if (isStatic ? !(flags & kBindingStatic) : !(flags & kBindingInstance))
        return false;
    // The access level sits in the low three bits, so they are masked out before comparing. Every
    // level other than public counts as non-public.
    const bool isPublic = (method.flags & 7u) == zx::kMethodPublic;
    return isPublic ? (flags & kBindingPublic) != 0 : (flags & kBindingNonPublic) != 0;
}

// 2: every parameter is exactly the argument's class; 1: every argument is assignable; 0: no binding.
int BindingQuality(const zx::Method& method, const std::vector<zx::Class*>& argumentTypes)
{
    if (method.isGeneric || method.params.size() != argumentTypes.size())
        return 0;
    // Starts at the best value and can only drop. Parameters (Object, int) with arguments (String,
    // int) give 1, as the exact second match does not raise it again. A method without parameters,
    // called with no arguments, keeps 2.
    int quality = 2;
    for (size_t i = 0; i < argumentTypes.size(); ++i)
    {
        const zx::Type* parameter = method.params[i];
        zx::Class* argument = argumentTypes[i];
        if (!parameter || !parameter->klass || parameter->byRef || !argument)
            return 0;
        if (parameter->klass == argument)
            continue;
        // Value types bind only to themselves; references to any base class or interface.
        if (argument->m_IsValueType || !argument->IsSubclassOf(parameter->klass))
            return 0;
        quality = 1;
    }
    return quality;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    // For " Asm " the first kept index is 1 and the last is 3, so the length is 3 - 1 + 1 = 3.
    // Only spaces are removed, not tabs.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
} // namespace

zx::Method* GetMethodByBindingFlags(zx::Class* klass, const std::string& name, int32_t bindingFlags,
                                    const std::vector<zx::Class*>& argumentTypes)
{
    if (!klass)
        return nullptr;
    zx::Method* best = nullptr;
    int bestQuality = 0;
    // Looks only at methods declared by `klass` itself; a caller that wants inherited ones has to
    // walk the parents.
    for (zx::Method* method : klass->m_Methods)
    {
        if (method->name != name || !MethodMatchesFlags(*method, bindingFlags))
            continue;
        const int quality = BindingQuality(*method, argumentTypes);
        // The strict comparison keeps the first of equally good overloads and, as `bestQuality`
        // starts at 0, never accepts a method that does not bind. An exact match wins wherever it
        // stands in the list.
        if (quality > bestQuality)
        {
            best = method;
            bestQuality = quality;
        }
    }
    return best;
}

bool IsPrimitiveClass(const zx::Class* klass)
{
    // Enums are value types too, so they are ruled out before the type code is looked at.
    if (!klass || !klass->m_IsValueType || klass->m_IsEnum)
        return false;
    switch (klass->m_Type.code)
    {
        case zx::kTypeBoolean: case zx::kTypeChar: case zx::kTypeI1: case zx::kTypeU1: case zx::kTypeI2:
        case zx::kTypeU2: case zx::kTypeI4: case zx::kTypeU4: case zx::kTypeI8: case zx::kTypeU8:
        case zx::kTypeR4: case zx::kTypeR8: case zx::kTypeI: case zx::kTypeU:
            return true;
        default:
            return false;
    }
}

std::string AssemblyQualifiedName(const zx::Class* klass)
{
    // The empty text for null reads back as null, since the lookup below returns null for an empty
    // type name.
    if (!klass)
        return std::string();
    const std::string assembly = klass->m_Image ? klass->m_Image->GetAssemblyName() : std::string();
    return klass->FullName() + ", " + assembly + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

zx::Class* FindClassByAssemblyQualifiedName(const std::string& name)
{
    // The type's full name runs to the first comma outside brackets; the assembly name follows.
    int depth = 0;
    // In "A[[B, C]], D" the comma at index 4 lies at depth 2 and is skipped; the one at index 9
    // ends the type name, giving "A[[B, C]]" and assembly "D".
    size_t comma = std::string::npos;
    for (size_t i = 0; i < name.size() && comma == std::string::npos; ++i)
    {
        if (name[i] == '[')
            ++depth;
        else if (name[i] == ']')
            --depth;
        else if (name[i] == ',' && depth == 0)
            comma = i;
    }
    const std::string typeName = Trimmed(name.substr(0, comma));
    std::string assembly;
    // Only the part up to the next comma is kept, so version, culture and key token are ignored.
    // Without a second comma the length is huge and `substr` cuts it at the end of the text.
    if (comma != std::string::npos)
        assembly = Trimmed(name.substr(comma + 1, name.find(',', comma + 1) - comma - 1));
    if (typeName.empty())
        return nullptr;
    for (zx::Class* klass : zx::CopyAllClasses())
    {
        if (!klass->m_Image || klass->m_GenericDefinition || klass->IsArray() || klass->FullName() != typeName)
            continue;
        // A name without an assembly is looked up only in the core library and the engine image; a
        // class from another image needs its assembly name.
        if (assembly.empty() ? (klass->m_Image == zx::GetCorlib() || klass->m_Image->GetName() == zx::kEngineImageName)
                             : klass->m_Image->GetAssemblyName() == assembly)
            return klass;
    }
    return nullptr;
}

// `parameters` are the classes the delegate passes, and the method must return nothing. With
// `checkedArgument`, a method may also take a narrower class: one taking `Component` is accepted
// where the delegate passes `Object`. Without it, each class must be the same.
void CheckDelegateSignature(const zx::Method* method, const std::vector<zx::Class*>& parameters, bool checkedArgument)
{
    bool matches = method->params.size() == parameters.size() &&
                   (!method->returnType || method->returnType->klass == zx::Core().voidClass);
    // `matches` in the loop condition keeps the index in range, because it is already false when
    // the two counts differ.
    for (size_t i = 0; matches && i < parameters.size(); ++i)
    {
        const zx::Type* parameter = method->params[i];
        matches = parameter && !parameter->byRef &&
                  (parameter->klass == parameters[i] ||
                   (checkedArgument && parameter->klass && parameter->klass->IsSubclassOf(parameters[i])));
    }
    if (!matches)
        zx::ThrowArgument("method arguments are incompatible", "");
}
} // namespace api
