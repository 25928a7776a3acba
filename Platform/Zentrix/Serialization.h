// The class library's serialization records: `SerializationInfo` (named member values) and the
// `StreamingContext` that travels with it; exceptions store themselves in one and are rebuilt
// from it by their serialization constructor.
#pragma once

#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/List.h"

namespace zx
{

// System.Runtime.Serialization.StreamingContext: where the data comes from or goes to.
struct StreamingContext
{
    Ref<Object> m_additionalContext;
    int32_t m_state;
};

class SerializationInfo : public Object
{
public:
    static void Describe(ClassBuilder<SerializationInfo>& b);
    // For an object of `type` (a System.Type); ArgumentNullException for null.
    void Ctor(Ref<Object> type);

    int32_t GetMemberCount() { return Names()->Count(); }
    Ref<String> GetFullTypeName() { return _fullTypeName; }
    // SerializationException when a member of that name was already added.
    void AddValue(Ref<String> name, Ref<Object> value);
    void AddInt32(Ref<String> name, int32_t value);
    // SerializationException "Member 'name' was not found." for a missing member; InvalidCastException
    // when the stored value is not of the asked type (null passes for reference types).
    Ref<Object> GetValue(Ref<String> name, Ref<Object> type);
    Ref<String> GetString(Ref<String> name);
    int32_t GetInt32(Ref<String> name);

    Ref<List<Ref<String>>> _names;
    Ref<List<Ref<Object>>> _values;
    Ref<String> _fullTypeName;

private:
    List<Ref<String>>* Names();
    List<Ref<Object>>* Values();
    Ref<Object> Find(const Ref<String>& name);
};

// Registers the two classes and the serialization members of System.Exception; runs after the
// exception classes and the generic definitions exist.
void RegisterSerializationClasses();

} // namespace zx
