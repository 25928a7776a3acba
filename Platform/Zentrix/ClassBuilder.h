// Describe blocks: how a C++ class becomes a script class. Included only by registration code.
//
//   class Enemy : public zx::Object {
//   public:
//       static void Describe(zx::ClassBuilder<Enemy>& b)
//       {
//           b.Field("speed", &Enemy::speed).Public();
//           b.Field("m_Target", &Enemy::m_Target).SerializeField();
//           b.Method<&Enemy::Hit>("Hit");
//       }
//       void Update();   // lifecycle and message methods are found without listing
//       float speed;     // no default member initialisers: the script constructor assigns
//       zx::Ref<Enemy> m_Target;
//   };
//   zx::RegisterClass<Enemy, zx::Object>(zx::kGameImageName, "", "Enemy");
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/Attributes.h"
#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/Runtime.h"

namespace zx
{

// Script references: Ref<U> and types built on it (zx::Routine).
template <class T> struct IsRef : std::bool_constant<requires(const T& t) { t.GetObject(); }> {};

// Function pointer shapes: class, result, parameters, static or not.
template <class F> struct FnTraits;
template <class C, class R, class... A> struct FnTraits<R (C::*)(A...)>
{
    using Owner = C;
    using Ret = R;
    using Args = std::tuple<A...>;
    static constexpr bool kStatic = false;
    static constexpr size_t kArity = sizeof...(A);
    template <template <bool, class, class...> class S> using Shape = S<false, R, A...>;
};
template <class C, class R, class... A> struct FnTraits<R (C::*)(A...) const> : FnTraits<R (C::*)(A...)> {};
template <class R, class... A> struct FnTraits<R (*)(A...)>
{
    using Owner = void;
    using Ret = R;
    using Args = std::tuple<A...>;
    static constexpr bool kStatic = true;
    static constexpr size_t kArity = sizeof...(A);
    template <template <bool, class, class...> class S> using Shape = S<true, R, A...>;
};

// The runtime type of a parameter, field or result of C++ type A.
template <class A> Type* TypeFor()
{
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_void_v<D>)
        return &Core().voidClass->m_Type;
    else
    {
        Class* klass = ClassOf<D>();
        if (!klass)
            return nullptr;
        constexpr bool kByRef = std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;
        return kByRef ? &klass->m_ByRefType : &klass->m_Type;
    }
}

// Registration reads a method's types through a table made once per signature, so a describe block's
// line costs one call of non-template code instead of an inlined list of lookups per method.
using TypeGetter = Type* (*)();
struct MethodShape
{
    const TypeGetter* params;
    uint32_t count;
    TypeGetter result;
    bool isStatic;
};
template <bool kStatic, class R, class... A> struct MethodShapeOf
{
    static constexpr TypeGetter kParams[sizeof...(A) + 1] = {&TypeFor<A>..., nullptr};
    static constexpr MethodShape kShape{kParams, sizeof...(A), &TypeFor<R>, kStatic};
};
template <class F> constexpr const MethodShape& ShapeOf()
{
    return FnTraits<F>::template Shape<MethodShapeOf>::kShape;
}

template <class C> C* ObjectAs(void* self)
{
    Object* o = static_cast<Object*>(self);
    if constexpr (std::is_base_of_v<Object, C>)
        return static_cast<C*>(o);
    else
        return detail::MemoCastOrNull<C>(o);
}

// One argument from the argument-pointer convention.
template <class A> decltype(auto) ArgFrom(void* p)
{
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>)
        return *static_cast<D*>(p); // by reference: the address of the storage
    else if constexpr (IsRef<D>::value)
        return D(ObjectAs<std::remove_pointer_t<decltype(std::declval<D>().Get())>>(p));
    else
        return *static_cast<const D*>(p);
}

template <class R> Object* ToResult(R&& r)
{
    using D = std::remove_cvref_t<R>;
    if constexpr (IsRef<D>::value)
        return r.GetObject();
    else
        return BoxRaw(ClassOf<D>(), &r);
}

// The invoker of F (a member or free function): unpacks the arguments, calls F and boxes the result.
// One function per F with the argument indices as its own parameters (no inner lambda to instantiate,
// emit and inline for each of the thousands of methods).
template <auto F, class Seq = std::make_index_sequence<FnTraits<decltype(F)>::kArity>> struct Thunk;
template <auto F, size_t... I> struct Thunk<F, std::index_sequence<I...>>
{
    static Object* Invoke(const Method& method, void* self, void** args)
    {
        using Tr = FnTraits<decltype(F)>;
        StackFrame frame(&method);
        (void)args;
        if constexpr (Tr::kStatic)
        {
            (void)self;
            if constexpr (std::is_void_v<typename Tr::Ret>)
            {
                F(ArgFrom<std::tuple_element_t<I, typename Tr::Args>>(args[I])...);
                return nullptr;
            }
            else
                return ToResult(F(ArgFrom<std::tuple_element_t<I, typename Tr::Args>>(args[I])...));
        }
        else
        {
            auto* object = ObjectAs<typename Tr::Owner>(self);
            if constexpr (std::is_void_v<typename Tr::Ret>)
            {
                (object->*F)(ArgFrom<std::tuple_element_t<I, typename Tr::Args>>(args[I])...);
                return nullptr;
            }
            else
                return ToResult((object->*F)(ArgFrom<std::tuple_element_t<I, typename Tr::Args>>(args[I])...));
        }
    }
};
template <auto F> inline constexpr Invoker InvokerOf = &Thunk<F>::Invoke;

template <class T> Object* RawConstruct(void* memory) { return new (memory) T(); }

// The builders below run once, at registration: their non-template work is out of line (ClassBuilder.cpp),
// so the many describe lines that use them stay small calls.
class FieldBuilder
{
public:
    explicit FieldBuilder(Field* field) : m_Field(field) {}
    FieldBuilder& Public();
    FieldBuilder& Private();
    FieldBuilder& Protected();
    FieldBuilder& ReadOnly();
    FieldBuilder& NonSerialized();
    FieldBuilder& SerializeField();
    FieldBuilder& HideInInspector();
    FieldBuilder& FormerlySerializedAs(const char* oldName);
    FieldBuilder& Attribute(Class* klass, const char* argument = "");
    // An attribute of class A made with these constructor arguments (a Class* stands for its type).
    template <class A, class... Args> FieldBuilder& Attribute(Args... args)
    {
        return AddAttribute(MakeAttribute<A>(args...));
    }

private:
    FieldBuilder& AddAttribute(AttributeRecord&& record);
    FieldBuilder& Access(uint32_t access);
    Field* m_Field;
};

class MethodBuilder
{
public:
    explicit MethodBuilder(Method* method) : m_Method(method) {}
    // Marks a C++ virtual function, so lookups of the override by object work.
    MethodBuilder& Virtual();
    MethodBuilder& Private();
    // Marks an open generic method (never invoked or matched) or an instance of one.
    MethodBuilder& OpenGeneric();
    MethodBuilder& Inflated();
    MethodBuilder& Attribute(Class* klass, const char* argument = "");
    template <class A, class... Args> MethodBuilder& Attribute(Args... args)
    {
        return AddAttribute(MakeAttribute<A>(args...));
    }
    // An attribute of the parameter at `index`.
    template <class A, class... Args> MethodBuilder& ParamAttribute(size_t index, Args... args)
    {
        return AddParamAttribute(index, MakeAttribute<A>(args...));
    }

private:
    MethodBuilder& AddAttribute(AttributeRecord&& record);
    MethodBuilder& AddParamAttribute(size_t index, AttributeRecord&& record);
    Method* m_Method;
};

// Shared, non-template part of the builder.
class ClassBuilderBase
{
public:
    explicit ClassBuilderBase(Class* klass, uint32_t fieldBias) : m_Class(klass), m_FieldBias(fieldBias) {}
    Class* GetClass() const { return m_Class; }
    void Serializable() { m_Class->m_Flags |= kClassSerializable; }
    void Abstract() { m_Class->m_Flags |= kClassAbstract; }
    void Sealed() { m_Class->m_Flags |= kClassSealed; }
    void Attribute(Class* klass, const char* argument = "");
    template <class A, class... Args> void Attribute(Args... args) { AddAttribute(MakeAttribute<A>(args...)); }
    void Implements(Class* interfaceClass);
    // A named constant (literal static field).
    void Constant(const char* name, Type* type, int64_t value);
    bool HasMethod(const char* name, size_t paramCount) const;

    Field* AddField(const char* name, Type* type, size_t offset);
    Field* AddStatic(const char* name, Type* type, void* address);
    Method* AddMethod(const char* name, std::vector<Type*> params, Type* result, bool isStatic, Invoker invoker);
    // The same with the types read through their getters: parameters first, then the result.
    Field* AddField(const char* name, TypeGetter type, size_t offset);
    Field* AddStatic(const char* name, TypeGetter type, void* address);
    Method* AddMethod(const char* name, const MethodShape& shape, Invoker invoker);
    // Adds the method unless the class already has one of that name and parameter count.
    void AddMethodIfAbsent(const char* name, const MethodShape& shape, Invoker invoker);
    void AddAttribute(AttributeRecord&& record);

    Class* m_Class;
    uint32_t m_FieldBias; // added to C++ offsets: the header size for value types
};

template <class T> class ClassBuilder : public ClassBuilderBase
{
public:
    using ClassBuilderBase::ClassBuilderBase;

    template <class M> FieldBuilder Field(const char* name, M T::*member)
    {
        return FieldBuilder(AddField(name, &TypeFor<M>, OffsetOf(member)));
    }
    template <class M> FieldBuilder Static(const char* name, M* address)
    {
        return FieldBuilder(AddStatic(name, &TypeFor<M>, address));
    }
    template <class V> void Constant(const char* name, V value)
    {
        ClassBuilderBase::Constant(name, TypeFor<V>(), static_cast<int64_t>(value));
    }
    template <class I> void Implements() { ClassBuilderBase::Implements(ClassOf<I>()); }
    // The script finalizer: a member function the collector calls once before freeing the object.
    template <void (T::*F)()> void Finalizer()
    {
        m_Class->m_Finalizer = [](Object* o) { (static_cast<T*>(o)->*F)(); };
    }

    // An instance method (member function pointer) or static method (function pointer).
    template <auto F> MethodBuilder Method(const char* name)
    {
        return MethodBuilder(AddMethod(name, ShapeOf<decltype(F)>(), InvokerOf<F>));
    }

    // Registers the lifecycle and message methods T itself declares (public, not overloaded).
    void FindMessages()
    {
#define ZX_MESSAGE(name)                                                              \
    if constexpr (requires { &T::name; })                                             \
        if constexpr (std::is_member_function_pointer_v<decltype(&T::name)>)          \
            if constexpr (std::is_same_v<typename FnTraits<decltype(&T::name)>::Owner, T>) \
                AddMethodIfAbsent(#name, ShapeOf<decltype(&T::name)>(), InvokerOf<&T::name>);
#include "Platform/Zentrix/MessageNames.inc"
#undef ZX_MESSAGE
    }

    // The parameterless script constructor ".ctor" (runs T::Ctor() when there is one).
    void AddCtor() { AddMethod(".ctor", MethodShapeOf<false, void>::kShape, DefaultCtorInvoker<T>()); }
};

// A new class record in the named image (the image is made when it does not exist yet).
Class* NewClassIn(const char* imageName, const char* nameSpace, const char* name, Class* parent);
// Size and raw constructor of a class record; no raw constructor marks it abstract.
void SetClassLayout(Class* klass, uint32_t instanceSize, RawConstructor raw);

// Gives a class record its C++ type T: size, raw constructor, describe block, messages, ".ctor".
template <class T> Class* FinishClass(Class* klass)
{
    if constexpr (std::is_abstract_v<T>)
        SetClassLayout(klass, sizeof(T), nullptr);
    else
        SetClassLayout(klass, sizeof(T), &RawConstruct<T>);
    ClassSlot<T>::s_Class = klass;
    ClassBuilder<T> builder(klass, 0);
    if constexpr (requires(ClassBuilder<T>& b) { T::Describe(b); })
        T::Describe(builder);
    builder.FindMessages();
    if constexpr (!std::is_abstract_v<T>)
        builder.AddMethodIfAbsent(".ctor", MethodShapeOf<false, void>::kShape, DefaultCtorInvoker<T>());
    return klass;
}

// Registration of a script class T deriving from Base (a registered class; zx::Object for roots).
template <class T, class Base> Class* RegisterClass(const char* imageName, const char* nameSpace, const char* name)
{
    static_assert(std::is_base_of_v<Base, T> && std::is_base_of_v<Object, T>);
    return FinishClass<T>(NewClassIn(imageName, nameSpace, name, ClassOf<Base>()));
}

// Gives a class the runtime made for itself (an attribute class its describe blocks attach) its C++ type
// and members, so the class stays one record; its parent must be Base's class.
template <class T, class Base> Class* AdoptClass(Class* klass)
{
    static_assert(std::is_base_of_v<Base, T> && std::is_base_of_v<Object, T>);
    if (!klass || klass->m_Parent != ClassOf<Base>() || ClassSlot<T>::s_Class == klass)
        return klass;
    klass->m_Flags &= ~kClassAbstract;
    return FinishClass<T>(klass);
}

// Shared set-up of value-type classes (payload of `size` bytes after the header).
Class* NewValueClass(const char* imageName, const char* nameSpace, const char* name, uint32_t size, Class* parent);
// Enum classes: the "value__" field of the underlying type and one constant per named value.
Class* NewEnumClass(const char* imageName, const char* nameSpace, const char* name, Class* underlying,
                    std::initializer_list<std::pair<const char*, int64_t>> values);

// Registration of a value struct V (laid out like its native twin); `describe` lists its fields.
template <class V> Class* RegisterValueType(const char* imageName, const char* nameSpace, const char* name,
                                            void (*describe)(ClassBuilder<V>&) = nullptr)
{
    static_assert(std::is_trivially_copyable_v<V> && std::is_standard_layout_v<V>);
    Class* klass = NewValueClass(imageName, nameSpace, name, sizeof(V), Core().valueType);
    ClassSlot<V>::s_Class = klass;
    ClassBuilder<V> builder(klass, kObjectHeaderSize);
    if (describe)
        describe(builder);
    return klass;
}

// Registration of an enum E with its named values.
template <class E> Class* RegisterEnum(const char* imageName, const char* nameSpace, const char* name,
                                       std::initializer_list<std::pair<const char*, int64_t>> values)
{
    static_assert(std::is_enum_v<E>);
    Class* klass = NewEnumClass(imageName, nameSpace, name, ClassOf<std::underlying_type_t<E>>(), values);
    ClassSlot<E>::s_Class = klass;
    return klass;
}

// Registration of an interface I (a data-less base with pure virtual functions).
template <class I> Class* RegisterInterface(const char* imageName, const char* nameSpace, const char* name)
{
    static_assert(!std::is_base_of_v<Object, I>);
    Class* klass = NewClassIn(imageName, nameSpace, name, nullptr);
    klass->m_Flags |= kClassInterface | kClassAbstract;
    ClassSlot<I>::s_Class = klass;
    ClassBuilder<I> builder(klass, 0);
    if constexpr (requires(ClassBuilder<I>& b) { I::Describe(b); })
        I::Describe(builder);
    return klass;
}

} // namespace zx
