// The reflection the persistent events need from the script runtime: method lookup by name, binding flags
// and argument types on one type, type lookup by assembly-qualified name, and typed delegates made from a
// target and a method.
#pragma once

#include <string>
#include <vector>

#include "Platform/Zentrix/Delegate.h"
#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/Metadata.h"

namespace api
{
// Binding flags of the lookups.
enum BindingFlags : int32_t
{
    kBindingInstance = 4,
    kBindingStatic = 8,
    kBindingPublic = 16,
    kBindingNonPublic = 32,
};

// The method of that name declared on `klass` whose parameters bind to `argumentTypes` (each argument
// class assignable to the parameter's class, none by reference); an exact match is preferred. Null when
// none. Inherited methods are found by walking to the base classes.
zx::Method* GetMethodByBindingFlags(zx::Class* klass, const std::string& name, int32_t bindingFlags,
                                    const std::vector<zx::Class*>& argumentTypes);

// Whether a class is one of the runtime's primitive types (boolean, char, integers, floats, native ints).
bool IsPrimitiveClass(const zx::Class* klass);

// "Ns.Name, Assembly, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null".
std::string AssemblyQualifiedName(const zx::Class* klass);
// The class an assembly-qualified (or, for the class library and the engine image, plain full) name names;
// null for text that names none. Never throws.
zx::Class* FindClassByAssemblyQualifiedName(const std::string& name);

// A delegate of type D over `method` bound to `target`; ArgumentException when the method's parameters
// or result do not match D's (`checkedArgument`: the one parameter may be any subclass of D's one
// parameter class, checked by the caller on every call).
void CheckDelegateSignature(const zx::Method* method, const std::vector<zx::Class*>& parameters, bool checkedArgument);
template<class D>
zx::Ref<D> CreateDelegate(const zx::Ref<zx::Object>& target, zx::Method* method, const std::vector<zx::Class*>& parameters,
                          bool checkedArgument = false)
{
    if (!method)
        zx::ThrowArgumentNull("method");
    CheckDelegateSignature(method, parameters, checkedArgument);
    return D::FromMethod(target, method);
}
} // namespace api
