// Script-side stack traces: `StackTraceUtility` turns call stacks and exceptions into log text, and
// `VeltoException` is the exception native code raises for engine errors.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/Serialization.h"

namespace api
{
class VeltoException : public zx::Exception
{
public:
    static constexpr int32_t kResult = -2147467261;
    static void Describe(zx::ClassBuilder<VeltoException>& b);
    void Ctor();
    void Ctor(zx::Ref<zx::String> message);
    void Ctor(zx::Ref<zx::String> message, zx::Ref<zx::Exception> inner);
    // The base's serialization constructor: the result code is the stored one, not kResult.
    void Ctor(zx::Ref<zx::SerializationInfo> info, zx::StreamingContext context);
    zx::Ref<zx::String> veltoStackTrace;
};

class StackTraceUtility : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<StackTraceUtility>& b);
    static void SetProjectFolder(zx::Ref<zx::String> folder);
    static zx::Ref<zx::String> ExtractStackTrace();
    // Formats the calling thread's frames, innermost first, after skipping `skip` of them.
    static zx::Ref<zx::String> ExtractFormattedStackTrace(int32_t skip);
    static bool IsSystemStacktraceType(zx::Ref<zx::Object> name);
    static zx::Ref<zx::String> ExtractStringFromException(zx::Ref<zx::Object> exception);
    static void ExtractStringFromExceptionInternal(zx::Ref<zx::Object> exception, zx::Ref<zx::String>& message,
                                                   zx::Ref<zx::String>& stackTrace);
    static zx::Ref<zx::String> PostprocessStacktrace(zx::Ref<zx::String> oldString, bool stripEngineInternalInformation);

    static inline zx::Ref<zx::String> projectFolder;
};

void RegisterStackTraceClasses();
} // namespace api
