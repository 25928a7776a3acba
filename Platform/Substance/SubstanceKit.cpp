// The absent procedural texture kit: every call fails and every out-parameter is cleared.
#include "Platform/Substance/SubstanceKit.h"

namespace substance
{
// The result pointer is nulled before the error goes back, so a caller that ignores the code holds
// null, not an uninitialised context. A null `context` is tolerated.
int substanceLinkerContextInit(LinkerContext** context, unsigned, unsigned)
{
    if (context != nullptr)
        *context = nullptr;
    return kSubstanceErrorUnavailable;
}

// The callback is dropped, not stored, so it is never run.
int substanceLinkerContextSetCallback(LinkerContext*, UIDCollisionCallback)
{
    return kSubstanceErrorUnavailable;
}

int substanceLinkerHandleInit(LinkerHandle** handle, LinkerContext*)
{
    if (handle != nullptr)
        *handle = nullptr;
    return kSubstanceErrorUnavailable;
}

int substanceLinkerHandlePushAssemblyMemory(LinkerHandle*, const void*, size_t)
{
    return kSubstanceErrorUnavailable;
}

int substanceLinkerHandleCreateOutput(LinkerHandle*, unsigned* outputUID, const OutputDesc*)
{
    // Zero replaces whatever identifier the caller had preset here.
    if (outputUID != nullptr)
        *outputUID = 0;
    return kSubstanceErrorUnavailable;
}

int substanceLinkerConstifyInput(LinkerHandle*, unsigned, const int*)
{
    return kSubstanceErrorUnavailable;
}

int substanceLinkerHandleSelectOutputs(LinkerHandle*, int, unsigned)
{
    return kSubstanceErrorUnavailable;
}

int substanceLinkerHandleLink(LinkerHandle*, const uint8_t** binary, size_t* size)
{
    // The two outputs are tested separately, so a caller may pass null for either and still get
    // the other cleared.
    if (binary != nullptr)
        *binary = nullptr;
    if (size != nullptr)
        *size = 0;
    return kSubstanceErrorUnavailable;
}

// The argument is not read, so the null that a failed init produced can be passed back here.
int substanceLinkerHandleRelease(LinkerHandle*)
{
    return kSubstanceErrorUnavailable;
}

int substanceLinkerContextRelease(LinkerContext*)
{
    return kSubstanceErrorUnavailable;
}

int substanceHandleInit(Handle** handle, const void*, size_t)
{
    if (handle != nullptr)
        *handle = nullptr;
    return kSubstanceErrorUnavailable;
}

int substanceHandleGetInputDesc(Handle*, unsigned, InputDesc* desc)
{
    // A caller that ignores the error reads identifier 0 and type 0, not stack garbage.
    if (desc != nullptr)
        *desc = InputDesc{0, 0};
    return kSubstanceErrorUnavailable;
}

int substanceHandleRelease(Handle*)
{
    return kSubstanceErrorUnavailable;
}
} // namespace substance
