// Script exceptions: default texts, text forms, raising and shadow-stack traces.
#include "Platform/Zentrix/Exception.h"

#include <map>

#include "Platform/Zentrix/Runtime.h"

namespace zx
{

// Script exceptions get their text and trace here, and are then thrown through native code as
// ScriptException. StackFrame objects form a linked list per thread through s_Top, and
// CurrentTrace walks that list to build the trace text. The ThrowX helpers fill in an exception
// object and end in Throw(const Ref<Exception>&), which stores the trace while the frames still
// stand. Message texts are looked up only when asked for, so an exception raised without one costs
// no lookup.
constinit thread_local StackFrame* StackFrame::s_Top = nullptr;

// The object and argument parameters are unnamed because nothing here uses them; like
// InvokeDefaultCtor it returns null, as a constructor has no result.
Object* InvokeEmptyCtor(const Method& method, void*, void**)
{
    StackFrame frame(&method);
    return nullptr;
}

// Follows m_Previous from the innermost frame, so the latest call comes first. A method Load of
// Ns.Save taking a String gives "  at Ns.Save.Load (String)"; a frame pushed by name only gets
// empty parentheses.
std::string StackFrame::CurrentTrace()
{
    std::string trace;
    for (const StackFrame* f = s_Top; f; f = f->m_Previous)
    {
        std::string name;
        std::string params;
        if (f->m_Method)
        {
            // The parentheses matter: a method without a parent class still gets its own name,
            // just without the prefix.
            name = (f->m_Method->parent ? f->m_Method->parent->FullName() + "." : std::string()) + f->m_Method->name;
            for (const Type* t : f->m_Method->params)
                params += (params.empty() ? "" : ", ") + (t && t->klass ? t->klass->m_Name : std::string("?"));
        }
        else if (f->m_Name)
            name = f->m_Name;
        if (!trace.empty())
            trace += "\n";
        trace += "  at " + name + " (" + params + ")";
        // A frame has a position only after SetLocation ran while it was innermost.
        if (f->m_File)
            trace += " [0x00000] in " + std::string(f->m_File) + ":" + std::to_string(f->m_Line);
    }
    return trace;
}

// Walks from the class to its ancestors and takes the first text found. FileNotFoundException and
// IOException have no entry, so both end at "System error." from SystemException. A class with no
// listed ancestor gets the generic sentence with its own full name.
Ref<String> DefaultExceptionMessage(Class* klass)
{
    static const std::map<std::string, const char*> s_Texts = {
        {"System.SystemException", "System error."},
        {"System.ArgumentException", "Value does not fall within the expected range."},
        {"System.ArgumentNullException", "Value cannot be null."},
        {"System.ArgumentOutOfRangeException", "Specified argument was out of the range of valid values."},
        {"System.NullReferenceException", "Object reference not set to an instance of an object."},
        {"System.IndexOutOfRangeException", "Index was outside the bounds of the array."},
        {"System.InvalidOperationException", "Operation is not valid due to the current state of the object."},
        {"System.NotSupportedException", "Specified method is not supported."},
        {"System.NotImplementedException", "The method or operation is not implemented."},
        {"System.FormatException", "One of the identified items was in an invalid format."},
        {"System.InvalidCastException", "Specified cast is not valid."},
        {"System.ArithmeticException", "Overflow or underflow in the arithmetic operation."},
        {"System.DivideByZeroException", "Attempted to divide by zero."},
        {"System.OverflowException", "Arithmetic operation resulted in an overflow."},
        {"System.OutOfMemoryException", "Insufficient memory to continue the execution of the program."},
        {"System.Collections.Generic.KeyNotFoundException", "The given key was not present in the dictionary."},
        {"System.Security.SecurityException", "Security error."},
        {"System.Reflection.TargetParameterCountException", "Number of parameter does not match expected count."},
        {"System.ObjectDisposedException", "Cannot access a disposed object."},
        {"System.MissingMethodException", "Attempted to access a missing method."},
        {"System.Runtime.Serialization.SerializationException", "Serialization error."},
    };
    for (Class* c = klass; c; c = c->m_Parent)
    {
        auto it = s_Texts.find(c->FullName());
        if (it != s_Texts.end())
            return Str(it->second);
    }
    return Str("Exception of type '" + (klass ? klass->FullName() : std::string("System.Exception")) + "' was thrown.");
}

// Only a null message falls back to the default; an empty one was given on purpose and is returned
// as it is.
Ref<String> Exception::GetMessage()
{
    return _message.IsNull() ? DefaultExceptionMessage(GetClass()) : _message;
}

Ref<String> ArgumentException::GetMessage()
{
    Ref<String> message = Exception::GetMessage();
    if (String::IsNullOrEmpty(_paramName))
        return message;
    return Str(ToUtf8(message) + "\nParameter name: " + ToUtf8(_paramName));
}

// An inner exception is formatted by its own ToString, so a chain nests to its full depth, and the
// outer trace follows after the end marker of the inner one.
Ref<String> Exception::ToString()
{
    std::string text = GetClass()->FullName();
    const std::string message = ToUtf8(GetMessage());
    if (!message.empty())
        text += ": " + message;
    if (!_innerException.IsNull())
        text += " ---> " + ToUtf8(_innerException->ToString()) + "\n  --- End of inner exception stack trace ---";
    if (!String::IsNullOrEmpty(_stackTraceString))
        text += "\n" + ToUtf8(_stackTraceString);
    return Str(text);
}

std::string ScriptException::Message() const { return ToUtf8(m_Exception->GetMessage()); }

// A null reference raises NullReferenceException instead. An exception that already has a trace
// keeps it, so rethrowing still shows where it was first raised.
void Throw(const Ref<Exception>& e)
{
    Exception* exception = e.Get();
    if (!exception)
        exception = New<NullReferenceException>().Get();
    // This must happen before the throw, since unwinding runs the StackFrame destructors and
    // empties the list the trace is read from.
    if (exception->_stackTraceString.IsNull())
        exception->_stackTraceString = Str(StackFrame::CurrentTrace());
    throw ScriptException(exception);
}

void ThrowArgument(std::string_view message, std::string_view paramName)
{
    Ref<ArgumentException> e = New<ArgumentException>();
    e->_message = Str(message);
    e->_paramName = Str(paramName);
    Throw(e);
}

// Sets no message, so GetMessage supplies the class default; for "path" the text is "Value cannot
// be null." followed by "Parameter name: path" on a new line.
void ThrowArgumentNull(std::string_view paramName)
{
    Ref<ArgumentNullException> e = New<ArgumentNullException>();
    e->_paramName = Str(paramName);
    Throw(e);
}

void ThrowArgumentOutOfRange(std::string_view paramName, std::string_view message)
{
    Ref<ArgumentOutOfRangeException> e = New<ArgumentOutOfRangeException>();
    e->_message = Str(message);
    e->_paramName = Str(paramName);
    Throw(e);
}

void ThrowNullReference() { Throw<NullReferenceException>(); }
void ThrowInvalidCast() { Throw<InvalidCastException>(); }

} // namespace zx
