// Script exceptions: the class library's exception classes, the C++ exception that carries a
// script exception through native frames, raise helpers and shadow-stack frames for trace text.
#pragma once

#include <string>

#include "Platform/Zentrix/String.h"

namespace zx
{
class SerializationInfo;
struct StreamingContext;
template <class T> class ClassBuilder;

class Exception : public Object
{
public:
    // The result code of a plain exception (0x80131500).
    static constexpr int32_t kResult = -2146233088;
    static void Describe(ClassBuilder<Exception>& b);

    void Ctor() { _HResult = kResult; }
    void Ctor(Ref<String> message) { _message = message; _HResult = kResult; }
    void Ctor(Ref<String> message, Ref<Exception> inner) { _message = message; _innerException = inner; _HResult = kResult; }
    // The serialization constructor: message, inner exception, trace and result code from `info`
    // (Serialization.cpp); SerializationException when the class name or result code is missing.
    void Ctor(Ref<SerializationInfo> info, StreamingContext context);
    // Stores what the serialization constructor reads back.
    virtual void GetObjectData(Ref<SerializationInfo> info, StreamingContext context);

    // The message, or the class's default text when none was given.
    virtual Ref<String> GetMessage();
    Ref<Exception> GetInnerException() { return _innerException; }
    Ref<String> GetStackTrace() { return _stackTraceString; }
    void SetStackTrace(Ref<String> trace) { _stackTraceString = trace; }
    // "Ns.Class: message", then the inner exception and the stack trace.
    Ref<String> ToString() override;

    int32_t GetHResult() { return _HResult; }

    Ref<String> _message;
    Ref<Exception> _innerException;
    Ref<String> _stackTraceString;
    int32_t _HResult;
};

class SystemException : public Exception {};
class ArgumentException : public SystemException
{
public:
    using Exception::Ctor;
    void Ctor(Ref<String> message, Ref<String> paramName) { _message = message; _paramName = paramName; }
    // The message followed by "\nParameter name: <name>" when a parameter is named.
    Ref<String> GetMessage() override;
    Ref<String> _paramName;
};
class ArgumentNullException : public ArgumentException {};
class ArgumentOutOfRangeException : public ArgumentException {};
class NullReferenceException : public SystemException {};
class IndexOutOfRangeException : public SystemException {};
class InvalidOperationException : public SystemException {};
class NotSupportedException : public SystemException {};
class NotImplementedException : public SystemException {};
class FormatException : public SystemException {};
class InvalidCastException : public SystemException {};
class ArithmeticException : public SystemException {};
class DivideByZeroException : public ArithmeticException {};
class OverflowException : public ArithmeticException {};
class OutOfMemoryException : public SystemException {};
class KeyNotFoundException : public SystemException {};
class SecurityException : public SystemException {};
class TargetParameterCountException : public Exception {};
class ObjectDisposedException : public InvalidOperationException {};
class MissingMethodException : public SystemException {};
class SerializationException : public SystemException {};

// The C++ exception that unwinds native frames with a script exception inside; invokers catch it
// and return the script exception.
class ScriptException
{
public:
    explicit ScriptException(Exception* e) : m_Exception(e) {}
    Exception* Get() const { return m_Exception; }
    template <class T> bool Is() const { return m_Exception->GetClass()->IsSubclassOf(ClassOf<T>()); }
    std::string Message() const;

private:
    Exception* m_Exception;
};

// Raises a script exception: records the current shadow stack as its trace (when it has none yet)
// and throws it as zx::ScriptException.
[[noreturn]] void Throw(const Ref<Exception>& e);
template <class E> [[noreturn]] void Throw(std::string_view message)
{
    Ref<E> e = New<E>();
    e->_message = Str(message);
    Throw(e);
}
template <class E> [[noreturn]] void Throw() { Throw(Ref<Exception>(New<E>())); }
// Raises the one shared OutOfMemoryException (never allocates when memory has run out).
[[noreturn]] void ThrowOutOfMemory();
[[noreturn]] void ThrowArgument(std::string_view message, std::string_view paramName);
[[noreturn]] void ThrowArgumentNull(std::string_view paramName);
[[noreturn]] void ThrowArgumentOutOfRange(std::string_view paramName, std::string_view message);
// Default message texts of the exception classes (by class, searched up the hierarchy).
Ref<String> DefaultExceptionMessage(Class* klass);

// One frame of the shadow stack: invokers push the method they call; script code may push more.
class StackFrame
{
public:
    explicit StackFrame(const Method* method) : m_Method(method), m_Name(nullptr), m_Previous(s_Top) { s_Top = this; }
    explicit StackFrame(const char* name) : m_Method(nullptr), m_Name(name), m_Previous(s_Top) { s_Top = this; }
    ~StackFrame() { s_Top = m_Previous; }
    StackFrame(const StackFrame&) = delete;
    StackFrame& operator=(const StackFrame&) = delete;

    // The current stack, innermost first, one "  at Ns.Class.Method (ParamType, ...)" line per frame,
    // followed by " [0x00000] in file:line" when the frame has a source position.
    static std::string CurrentTrace();

    // Walking the calling thread's stack, innermost first.
    static const StackFrame* Top() { return s_Top; }
    const StackFrame* Previous() const { return m_Previous; }
    const Method* GetMethod() const { return m_Method; }
    const char* GetFile() const { return m_File; }
    int GetLine() const { return m_Line; }
    // Records the source position of the innermost frame (script code marks where it is).
    static void SetLocation(const char* file, int line)
    {
        if (s_Top)
        {
            s_Top->m_File = file;
            s_Top->m_Line = line;
        }
    }

private:
    const Method* m_Method;
    const char* m_Name;
    StackFrame* m_Previous;
    const char* m_File = nullptr;
    int m_Line = 0;
    // Initialised without code, so other files reach it without a per-access initialisation check.
    static constinit thread_local StackFrame* s_Top;
};

// Invoker of the parameterless script constructor ".ctor": runs T::Ctor() when T has one.
template <class T> Object* InvokeDefaultCtor(const Method& method, void* self, void**)
{
    StackFrame frame(&method);
    if constexpr (requires(T* t) { t->Ctor(); })
        static_cast<T*>(static_cast<Object*>(self))->Ctor();
    return nullptr;
}
// The same for every class without a Ctor(): only the frame, one function shared by all of them.
Object* InvokeEmptyCtor(const Method& method, void* self, void** args);
template <class T> constexpr Invoker DefaultCtorInvoker()
{
    if constexpr (requires(T* t) { t->Ctor(); })
        return &InvokeDefaultCtor<T>;
    else
        return &InvokeEmptyCtor;
}

} // namespace zx
