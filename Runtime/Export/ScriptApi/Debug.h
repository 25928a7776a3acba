// `VeltoEngine.Debug`: script messages, warnings, errors and exceptions written into the engine log.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Exception.h"
#include "Runtime/Export/ScriptApi/Color.h"

namespace api
{
class Object;

class Debug : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Debug>& b);
    // A null message is logged as "Null".
    static void Log(zx::Ref<zx::Object> message);
    static void LogError(zx::Ref<zx::Object> message);
    // These raise NullReferenceException for a null message.
    static void LogError(zx::Ref<zx::Object> message, zx::Ref<Object> context);
    static void LogWarning(zx::Ref<zx::Object> message);
    static void LogWarning(zx::Ref<zx::Object> message, zx::Ref<Object> context);
    static void LogException(zx::Ref<zx::Exception> exception);
    static void LogException(zx::Ref<zx::Exception> exception, zx::Ref<Object> context);
    static void DrawLine(Vector3 start, Vector3 end, Color color);

    // Level 0 log, 1 warning, anything else error.
    static void Internal_Log(int32_t level, zx::Ref<zx::String> msg, zx::Ref<Object> obj);
    static void Internal_LogException(zx::Ref<zx::Exception> exception, zx::Ref<Object> obj);
    static void INTERNAL_CALL_DrawLine(Vector3& start, Vector3& end, Color& color, float duration, bool depthTest);
};

void RegisterScriptClasses_Debug();
} // namespace api
