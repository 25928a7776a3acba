// Native bindings of the script WWW class: each reads the engine request from the object's native
// pointer, which holds one reference and is cleared on disposal.
#include <cstring>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"

namespace
{
using WWWSelf = ScriptingObjectWithIntPtrField<WWW>;
static_assert(kIsSinglePointerArgument<WWWSelf>);

// Common entry of the property bindings: it turns a cleared pointer into a script exception before
// anything is dereferenced. Init and Destroy read or write the pointer directly, because null is a
// normal state for them.
WWW& Request(WWWSelf self)
{
    WWW* request = self.GetPtr();
    if (!request)
        Scripting::RaiseNullException("WWW class has already been disposed.");
    return *request;
}

ScriptingArrayPtr NewByteArray(const uint8_t* data, size_t size)
{
    // The elements are one byte each, and the script gets an array of its own, so it does not
    // depend on how long the request keeps its buffer.
    ScriptingArrayPtr bytes = scripting_array_new(GetMonoManager().GetCommonClasses().systemByte, 1, size);
    // An empty array has no element 0 to take the address of, and data may be null when size is 0.
    if (size)
        std::memcpy(scripting_array_element_ptr(bytes, 0, 1), data, size);
    return bytes;
}

void WWW_CUSTOM_InitWWW(WWWSelf self, ICallString url, ScriptingArrayPtr postData, ScriptingArrayPtr headers)
{
    WWWHeaders map;
    if (headers)
    {
        // The loop tests i + 1 < count because count - 1 would wrap round to a huge value for an
        // empty array. Five elements give the pairs (0, 1) and (2, 3).
        const uintptr_t count = scripting_array_length(headers);
        // Pairs of key and value; an unpaired last element is ignored, a repeated key keeps its later value.
        for (uintptr_t i = 0; i + 1 < count; i += 2)
        {
            ScriptingStringPtr key = Scripting::GetScriptingArrayStringElementNoRefImpl(headers, int(i));
            ScriptingStringPtr value = Scripting::GetScriptingArrayStringElementNoRefImpl(headers, int(i + 1));
            map[scripting_cpp_string_for(key)] = scripting_cpp_string_for(value);
        }
    }
    const uint8_t* data = nullptr;
    // Without postData the request gets a null pointer and -1. An empty array is kept distinct
    // from that: it gives length 0 with a pointer that is not null.
    int length = -1;
    if (postData)
    {
        length = int(scripting_array_length(postData));
        data = length > 0 ? static_cast<const uint8_t*>(scripting_array_element_ptr(postData, 0, 1)) : nullptr;
        if (!data)
            data = reinterpret_cast<const uint8_t*>("");
    }
    // A named string keeps the characters alive until Create returns.
    const std::string text = url.AsUTF8();
    self.SetPtr(WWW::Create(text.c_str(), data, length, map, true, false, 0, 0));
}

void WWW_CUSTOM_DestroyWWW(WWWSelf self, ScriptingBool cancel)
{
    WWW* request = self.GetPtr();
    // Cleared before the release, so a second disposal finds null and returns, and a later
    // property read raises the disposed exception instead of using a released request.
    self.SetPtr(nullptr);
    if (!request)
        return;
    // Cancel has to come first: Release gives up the script's reference, after which the request
    // may no longer exist.
    if (cancel)
        request->Cancel();
    request->Release();
}

ScriptingStringPtr WWW_Get_Custom_PropResponseHeadersString(WWWSelf self)
{
    return scripting_string_new(Request(self).GetResponseHeaders());
}

ScriptingArrayPtr WWW_Get_Custom_PropBytes(WWWSelf self)
{
    WWW& request = Request(self);
    if (!request.HasDownloadedOrMayBlock())
        return NewByteArray(nullptr, 0);
    // The lock covers the pointer, the size and the copy, so that all three describe the same data
    // while a download may still be adding to it.
    request.LockPartialData();
    ScriptingArrayPtr bytes = NewByteArray(request.GetData(), request.GetData() ? request.GetSize() : 0);
    request.UnlockPartialData();
    return bytes;
}

ScriptingStringPtr WWW_Get_Custom_PropError(WWWSelf self)
{
    const char* error = Request(self).GetError();
    // No error becomes a null script string, not an empty one, so scripts can test for null.
    return error ? scripting_string_new(error) : nullptr;
}

ScriptingObjectPtr WWW_CUSTOM_GetTexture(WWWSelf self, ScriptingBool markNonReadable)
{
    // Raises for a disposed object before the texture is made, so none is left behind.
    WWW& request = Request(self);
    Texture2D* texture =
        static_cast<Texture2D*>(Object::Produce(kTexture2DClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    // The texture is reset, given a small 2 by 2 image and awoken before the load below replaces
    // its content.
    texture->Reset();
    texture->InitTexture(2, 2, kTexFormatARGB32, 0, 1, 0);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Unreadable bytes (not there yet, or not an image) give the placeholder image.
    if (!request.HasDownloadedOrMayBlock() || !request.GetData())
        LoadMemoryBufferIntoTexture(*texture, nullptr, 0, kLoadImageUncompressed, false);
    else
        LoadMemoryBufferIntoTexture(*texture, request.GetData(), request.GetSize(), kLoadImageUncompressed,
                                    markNonReadable != 0);
    return Scripting::ScriptingWrapperFor(texture);
}

ScriptingBool WWW_Get_Custom_PropIsDone(WWWSelf self)
{
    return Request(self).IsDone();
}

ScriptingStringPtr WWW_Get_Custom_PropUrl(WWWSelf self)
{
    return scripting_string_new(Request(self).GetUrl());
}

void WWW_Set_Custom_PropThreadPriority(WWWSelf self, int priority)
{
    // The number is cast without a range test, so the script's priority values must match the
    // engine's enumeration.
    Request(self).SetThreadPriority(ThreadPriority(priority));
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Export/ScriptBindings/WWWInternalCalls.inc"
#undef INTERNAL_CALL
