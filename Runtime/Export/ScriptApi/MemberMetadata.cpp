// The metadata the core classes' members carry for tools and the script compiler: bare internal calls,
// defaults of optional parameters, the overloads that supply them, result types that follow an argument.
// The engine reads none of it.
#include <string>

#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
// Counts parameters by their commas, starting at one, so
// `Destroy(VeltoEngine.Object,System.Single)` has one comma and gives 2. An empty list has no
// comma either and would also come out as 1, which is why `()` is tested first and gives 0, as
// does a text with no parenthesis.
size_t ParameterCount(const std::string& signature)
{
    const size_t open = signature.find('(');
    if (open == std::string::npos || signature.compare(open, 2, "()") == 0)
        return 0;
    size_t count = 1;
    for (size_t i = open; i < signature.size(); ++i)
        count += signature[i] == ',' ? 1 : 0;
    return count;
}

// Matches on name and parameter count, not on parameter types: where two overloads share both, the
// first in the class's list is returned. A null class acts as one without methods. The loop runs
// over a copy of the list, but the copy holds pointers, so the caller gets the class's own method
// and can change it.
zx::Method* FindDeclared(zx::Class* klass, const std::string& name, size_t paramCount)
{
    for (zx::Method* m : klass ? klass->m_Methods : std::vector<zx::Method*>())
        if (m->name == name && m->params.size() == paramCount)
            return m;
    return nullptr;
}

// A null method is ignored, so a failed lookup can be passed straight in. An attribute class the
// method already carries is not added again.
void Add(zx::Method* method, zx::AttributeRecord record)
{
    if (method && !zx::HasAttribute(method->attributes, record.klass))
        method->attributes.push_back(std::move(record));
}

// Skips a null method or an index past the last parameter. Unlike `Add` it does not look for an
// existing record, so running the same line twice leaves two.
void AddParam(zx::Method* method, size_t index, zx::AttributeRecord record)
{
    if (!method || index >= method->params.size())
        return;
    // `paramAttributes` grows only as far as the highest index used and can stay shorter than
    // `params`. With an empty list, index 1 makes two slots and slot 0 stays empty.
    if (method->paramAttributes.size() <= index)
        method->paramAttributes.resize(index + 1);
    method->paramAttributes[index].push_back(std::move(record));
}

// Finds a method of the class registered for `T`; null when no method has that name and count,
// which `Add` and `AddParam` accept.
template<class T>
zx::Method* M(const char* name, size_t paramCount)
{
    return FindDeclared(zx::ClassOf<T>(), name, paramCount);
}

// `text` is the default written as script source, such as `0.0F` or `null`, not a converted value.
zx::AttributeRecord Default(const char* text)
{
    return zx::MakeAttribute<DefaultValueAttribute>(text);
}

zx::AttributeRecord Rule(TypeInferenceRules rule)
{
    return zx::MakeAttribute<TypeInferenceRuleAttribute>(rule);
}
} // namespace

// Walks the linked list of `ScriptCall` objects and finds the declared method each signature
// names. The class's methods must be described beforehand: a signature that matches nothing is
// passed over silently.
void MarkWrapperlessInternalCalls()
{
    zx::Image* image = zx::GetImage(zx::kEngineImageName);
    for (const ScriptCall* call = ScriptCall::GetFirst(); call; call = call->GetNext())
    {
        const std::string signature = call->GetSignature();
        const size_t colons = signature.find("::");
        const size_t open = signature.find('(');
        if (colons == std::string::npos || open == std::string::npos)
            continue;
        // For `VeltoEngine.Object::Destroy(VeltoEngine.Object,System.Single)` the colons are at 18
        // and the parenthesis at 27, so the class text is the first 18 characters and the method
        // name the 7 from position 20.
        const std::string fullClass = signature.substr(0, colons);
        // The last dot parts namespace from class name; without a dot the namespace is empty and
        // the whole text is the class.
        const size_t dot = fullClass.rfind('.');
        zx::Class* klass = image->FindClass(dot == std::string::npos ? "" : fullClass.substr(0, dot),
                                            fullClass.substr(dot == std::string::npos ? 0 : dot + 1));
        Add(FindDeclared(klass, signature.substr(colons + 2, open - colons - 2), ParameterCount(signature)),
            zx::MakeAttribute<WrapperlessIcall>());
    }
}

// Meant to run once, since the parameter records and the enum's flags record are appended without
// a check for duplicates.
void AttachCoreMemberMetadata()
{
    using R = TypeInferenceRules;
    Add(M<Object>("GetInstanceID", 0), zx::MakeAttribute<NotRenamedAttribute>());
    AddParam(M<Object>("Destroy", 2), 1, Default("0.0F"));
    Add(M<Object>("Destroy", 1), zx::MakeAttribute<ExcludeFromDocsAttribute>());
    AddParam(M<Object>("DestroyImmediate", 2), 1, Default("false"));
    Add(M<Object>("DestroyImmediate", 1), zx::MakeAttribute<ExcludeFromDocsAttribute>());
    Add(M<Object>("Instantiate", 1), Rule(R::TypeOfFirstArgument));
    Add(M<Object>("FindObjectsOfType", 1), Rule(R::ArrayOfTypeReferencedByFirstArgument));
    Add(M<Object>("FindObjectOfType", 1), Rule(R::TypeReferencedByFirstArgument));

    AddParam(M<GameObject>("Internal_CreateGameObject", 2), 0, zx::MakeAttribute<WritableAttribute>());
    // `M` would return just the first match, so the loop marks every two-parameter constructor.
    for (zx::Method* m : zx::ClassOf<GameObject>()->m_Methods)
        if (m->name == ".ctor" && m->params.size() == 2)
            AddParam(m, 1, zx::MakeAttribute<ParamArrayAttribute>());
    zx::ClassOf<HideFlags>()->m_Attributes.push_back(zx::MakeAttribute<FlagsAttribute>());
    for (const char* name : {"GetComponent", "GetComponentInChildren", "GetComponentInParent", "AddComponent"})
        Add(M<GameObject>(name, 1), Rule(R::TypeReferencedByFirstArgument));
    zx::Method* send = M<GameObject>("SendMessage", 3);
    AddParam(send, 1, Default("null"));
    AddParam(send, 2, Default("SendMessageOptions.RequireReceiver"));
    Add(M<GameObject>("SendMessage", 1), zx::MakeAttribute<ExcludeFromDocsAttribute>());

    for (const char* name : {"GetComponent", "GetComponentInChildren", "GetComponentInParent"})
        Add(M<Component>(name, 1), Rule(R::TypeReferencedByFirstArgument));
    zx::Method* componentSend = M<Component>("SendMessage", 3);
    AddParam(componentSend, 1, Default("null"));
    AddParam(componentSend, 2, Default("SendMessageOptions.RequireReceiver"));
    Add(M<Component>("SendMessage", 2), zx::MakeAttribute<ExcludeFromDocsAttribute>());
    Add(M<Component>("SendMessage", 1), zx::MakeAttribute<ExcludeFromDocsAttribute>());
    zx::Method* broadcast = M<Component>("BroadcastMessage", 3);
    AddParam(broadcast, 1, Default("null"));
    AddParam(broadcast, 2, Default("SendMessageOptions.RequireReceiver"));
    Add(M<DuruZizezodov>("StartCoroutine", 1), zx::MakeAttribute<ExcludeFromDocsAttribute>());
    AddParam(M<DuruZizezodov>("StartCoroutine", 2), 1, Default("null"));
}

// The attribute classes, the asset and handle classes, then the metadata of the core classes' members.
void RegisterScriptClasses_Assets()
{
    RegisterAttributeClasses();
    RegisterAssetClasses();
    DescribeAssetClassMembers();
    // Comes last because its lookups skip whatever is not yet described.
    AttachCoreMemberMetadata();
}
} // namespace api
