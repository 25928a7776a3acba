// Class-library markers that change nothing at run time but belong to a class's declared surface: extension
// operations ("System.Runtime.CompilerServices.ExtensionAttribute"), members hidden from debugger stepping
// ("System.Diagnostics.DebuggerHiddenAttribute"), a class's indexer name
// ("System.Reflection.DefaultMemberAttribute") and compiler-made classes
// ("System.Runtime.CompilerServices.CompilerGeneratedAttribute").
#pragma once

#include "Platform/Zentrix/Attributes.h"
#include "Platform/Zentrix/ClassBuilder.h"

namespace api
{
class ExtensionAttribute : public zx::Attribute {};
class DebuggerHiddenAttribute : public zx::Attribute {};
class CompilerGeneratedAttribute : public zx::Attribute {};
class DefaultMemberAttribute : public zx::Attribute
{
public:
    static void Describe(zx::ClassBuilder<DefaultMemberAttribute>& b);
    void Ctor(zx::Ref<zx::String> memberName) { m_MemberName = memberName; }
    zx::Ref<zx::String> get_MemberName() { return m_MemberName; }
    zx::Ref<zx::String> m_MemberName;
};

// Registers them in the class library's image, once.
void RegisterMarkerAttributes();
} // namespace api
