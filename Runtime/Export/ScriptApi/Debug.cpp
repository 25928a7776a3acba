// The script-facing Debug class: message texts, stubs of its internal calls and its registration.
#include "Runtime/Export/ScriptApi/Debug.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Object.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
// Turns script log and draw calls into engine calls. The public overloads fill in a level, a text
// and a context, then meet in `Internal_Log`, `Internal_LogException` or `INTERNAL_CALL_DrawLine`,
// each of which fetches its engine function from a `ScriptCall` and calls it. The signature text
// here, the function type given to `Get` and the C++ parameters describe the same call, so they
// have to change together.
ScriptCall s_InternalLog("VeltoEngine.Debug::Internal_Log(System.Int32,System.String,VeltoEngine.Object)");
ScriptCall s_InternalLogException("VeltoEngine.Debug::Internal_LogException(System.Exception,VeltoEngine.Object)");
ScriptCall s_DrawLine("VeltoEngine.Debug::INTERNAL_CALL_DrawLine(VeltoEngine.Vector3&,VeltoEngine.Vector3&,"
                      "VeltoEngine.Color&,System.Single,System.Boolean)");

zx::Ref<zx::String> TextOrNull(const zx::Ref<zx::Object>& message)
{
    // The null test has to come first, since `ToString` on a null reference raises. `Log` and the
    // `LogError` without a context take their text from here; the other message overloads call
    // `ToString` directly.
    return message.IsNull() ? zx::Str("Null") : message->ToString();
}
} // namespace

void Debug::Log(zx::Ref<zx::Object> message) { Internal_Log(0, TextOrNull(message), nullptr); }
void Debug::LogError(zx::Ref<zx::Object> message) { Internal_Log(2, TextOrNull(message), nullptr); }
void Debug::LogError(zx::Ref<zx::Object> message, zx::Ref<Object> context)
{
    Internal_Log(2, message->ToString(), context);
}
void Debug::LogWarning(zx::Ref<zx::Object> message) { Internal_Log(1, message->ToString(), nullptr); }
void Debug::LogWarning(zx::Ref<zx::Object> message, zx::Ref<Object> context)
{
    Internal_Log(1, message->ToString(), context);
}
void Debug::LogException(zx::Ref<zx::Exception> exception) { Internal_LogException(exception, nullptr); }
void Debug::LogException(zx::Ref<zx::Exception> exception, zx::Ref<Object> context)
{
    Internal_LogException(exception, context);
}
// The parameters are local copies, so they can bind to the internal call's reference parameters
// without exposing the caller's values. Scripts cannot choose the last two arguments here: the
// duration is 0 and the depth test is on.
void Debug::DrawLine(Vector3 start, Vector3 end, Color color) { INTERNAL_CALL_DrawLine(start, end, color, 0.0f, true); }

void Debug::Internal_Log(int32_t level, zx::Ref<zx::String> msg, zx::Ref<Object> obj)
{
    // The function type follows the signature text in order: Int32, String, Object. `obj` is null
    // for the overloads without a context, so it is unwrapped with `GetObject()` and not through
    // `operator->`, which would raise.
    s_InternalLog.Get<void (*)(int32_t, zx::String*, zx::Object*)>()(level, msg.Get(), obj.GetObject());
}
void Debug::Internal_LogException(zx::Ref<zx::Exception> exception, zx::Ref<Object> obj)
{
    s_InternalLogException.Get<void (*)(zx::Object*, zx::Object*)>()(exception.GetObject(), obj.GetObject());
}
void Debug::INTERNAL_CALL_DrawLine(Vector3& start, Vector3& end, Color& color, float duration, bool depthTest)
{
    s_DrawLine.Get<void (*)(Vector3&, Vector3&, Color&, float, bool)>()(start, end, color, duration, depthTest);
}

void Debug::Describe(zx::ClassBuilder<Debug>& b)
{
    using Msg = zx::Ref<zx::Object>;
    using Ctx = zx::Ref<Object>;
    using Exc = zx::Ref<zx::Exception>;
    b.Sealed();
    b.Method<&Debug::Log>("Log");
    // Overloads share one name, so the cast selects which function is bound; a plain address would
    // be ambiguous as a template argument.
    b.Method<static_cast<void (*)(Msg)>(&Debug::LogError)>("LogError");
    b.Method<static_cast<void (*)(Msg, Ctx)>(&Debug::LogError)>("LogError");
    b.Method<static_cast<void (*)(Msg)>(&Debug::LogWarning)>("LogWarning");
    b.Method<static_cast<void (*)(Msg, Ctx)>(&Debug::LogWarning)>("LogWarning");
    b.Method<static_cast<void (*)(Exc)>(&Debug::LogException)>("LogException");
    b.Method<static_cast<void (*)(Exc, Ctx)>(&Debug::LogException)>("LogException");
    b.Method<&Debug::DrawLine>("DrawLine").Attribute<ExcludeFromDocsAttribute>();
    // Parameter positions count from 0: `level` is 0, `msg` is 1 and `obj` is 2. In the exception
    // call below, `obj` is at 1. A parameter added ahead of `obj` shifts the index.
    b.Method<&Debug::Internal_Log>("Internal_Log").Private().ParamAttribute<WritableAttribute>(2);
    b.Method<&Debug::Internal_LogException>("Internal_LogException").Private().ParamAttribute<WritableAttribute>(1);
    b.Method<&Debug::INTERNAL_CALL_DrawLine>("INTERNAL_CALL_DrawLine").Private();
}

void RegisterScriptClasses_Debug()
{
    zx::RegisterClass<Debug, zx::Object>(zx::kEngineImageName, kEngineNamespace, "Debug");
}
} // namespace api
