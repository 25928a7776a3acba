// The procedural texture kit as the engine uses it: a linker that packs packages into one binary, and
// handles that render a linked binary. The kit does not exist on this platform: this stand-in answers
// every call with kSubstanceErrorUnavailable and hands out nothing, so no procedural material ever gets a
// handle. Tests drive the engine's failure paths through it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace substance
{
struct LinkerContext;
struct LinkerHandle;
struct Handle;

enum SubstanceResult
{
    kSubstanceOk = 0,
    kSubstanceErrorUnavailable = 1,
};

// Asked when two packages pushed to one link use the same identifier; gives the identifier to use.
typedef unsigned (*UIDCollisionCallback)(LinkerHandle* handle, int type, unsigned previousUID, unsigned newUID);

// One output declared to the linker.
struct OutputDesc
{
    unsigned outputUID;
    int format;
    int mipmaps;
    int channelsOrder[4];
};

// One input of a rendering handle.
struct InputDesc
{
    unsigned inputUID;
    int inputType;
};

int substanceLinkerContextInit(LinkerContext** context, unsigned apiVersion, unsigned platform);
int substanceLinkerContextSetCallback(LinkerContext* context, UIDCollisionCallback callback);
int substanceLinkerHandleInit(LinkerHandle** handle, LinkerContext* context);
int substanceLinkerHandlePushAssemblyMemory(LinkerHandle* handle, const void* data, size_t size);
int substanceLinkerHandleCreateOutput(LinkerHandle* handle, unsigned* outputUID, const OutputDesc* desc);
int substanceLinkerConstifyInput(LinkerHandle* handle, unsigned inputUID, const int* value);
int substanceLinkerHandleSelectOutputs(LinkerHandle* handle, int selectType, unsigned outputUID);
int substanceLinkerHandleLink(LinkerHandle* handle, const uint8_t** binary, size_t* size);
int substanceLinkerHandleRelease(LinkerHandle* handle);
int substanceLinkerContextRelease(LinkerContext* context);

int substanceHandleInit(Handle** handle, const void* binary, size_t size);
int substanceHandleGetInputDesc(Handle* handle, unsigned index, InputDesc* desc);
int substanceHandleRelease(Handle* handle);
} // namespace substance
