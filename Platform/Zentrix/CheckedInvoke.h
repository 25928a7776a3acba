// Invocation with object arguments that tells arguments the method cannot take apart from the method's own
// exceptions, for callers that report the two differently (stored callbacks log a refused call and go on).
#pragma once

#include "Platform/Zentrix/ZentrixApi.h"

// As zentrix_runtime_invoke_convert_args, with arguments that do not fit the parameters (count or type)
// reported in `argumentError` and the method's own exceptions in `exception`; the method is not called
// after an argument error.
ZentrixObject* zentrix_runtime_invoke_checked_args(ZentrixMethod* method, void* object, ZentrixObject** arguments,
                                                   int count, ZentrixException** argumentError, ZentrixException** exception);

// As zentrix_runtime_invoke, for a caller that holds a RuntimeScope across many calls (a stored callback
// list): the call enters no scope of its own.
ZentrixObject* zentrix_runtime_invoke_in_scope(ZentrixMethod* method, void* object, void** arguments,
                                               ZentrixException** exception);
