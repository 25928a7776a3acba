// The script web request `WWW`, the form builder `WWWForm`, the URL encoder `WWWTranscoder`, the
// `CacheIndex` record and the `ThreadPriority` enumeration.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/Collections.h"
#include "Platform/Zentrix/Dictionary.h"
#include "Platform/Zentrix/Encoding.h"
#include "Platform/Zentrix/List.h"

namespace api
{
class Texture2D;

enum class ThreadPriority : int32_t
{
    Low = 0,
    BelowNormal = 1,
    Normal = 2,
    High = 4,
};

using StringDictionary = zx::Dictionary<zx::Ref<zx::String>, zx::Ref<zx::String>>;
using ByteArray = zx::Array<uint8_t>;

// Disposable by `Dispose`; no interface base, so the native pointer stays the first field after the header.
class WWW : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<WWW>& b);
    void Ctor(zx::Ref<zx::String> url) { InitWWW(url, nullptr, nullptr); }
    void Ctor(zx::Ref<zx::String> url, zx::Ref<ByteArray> postData, zx::Ref<StringDictionary> headers)
    {
        InitWWW(url, postData, FlattenedHeadersFrom(headers));
    }
    static zx::Ref<zx::Array<zx::Ref<zx::String>>> FlattenedHeadersFrom(zx::Ref<StringDictionary> headers);

    void Dispose() { DestroyWWW(true); }
    void Finalize() { DestroyWWW(false); }

    bool get_isDone();
    zx::Ref<ByteArray> get_bytes();
    zx::Ref<zx::String> get_error();
    zx::Ref<zx::String> get_url();
    zx::Ref<zx::String> get_responseHeadersString();
    void set_threadPriority(ThreadPriority priority);
    // "WWW is not finished downloading yet" before completion.
    zx::Ref<StringDictionary> get_responseHeaders();
    // The bytes decoded by the response's character set; "WWW is not ready downloading yet" before completion.
    zx::Ref<zx::String> get_text();
    zx::Ref<Texture2D> get_texture() { return GetTexture(false); }
    zx::Ref<Texture2D> GetTexture(bool markNonReadable);
    static zx::Ref<zx::Encoding> get_DefaultEncoding() { return zx::Encoding::get_ASCII(); }

    static zx::Ref<StringDictionary> ParseHTTPHeaderString(zx::Ref<zx::String> input);
    zx::Ref<zx::Encoding> GetTextEncoder();

    void InitWWW(zx::Ref<zx::String> url, zx::Ref<ByteArray> postData, zx::Ref<zx::Array<zx::Ref<zx::String>>> headers);
    void DestroyWWW(bool cancel);

    void* m_Ptr;
};

class WWWForm : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<WWWForm>& b);
    void Ctor();
    void AddField(zx::Ref<zx::String> fieldName, zx::Ref<zx::String> value) { AddField(fieldName, value, zx::Encoding::get_UTF8()); }
    void AddField(zx::Ref<zx::String> fieldName, zx::Ref<zx::String> value, zx::Ref<zx::Encoding> encoding);
    zx::Ref<ByteArray> get_data();

    zx::Ref<zx::List<zx::Ref<zx::String>>> fieldNames;
    zx::Ref<zx::List<zx::Ref<ByteArray>>> formData;
};

class WWWTranscoder : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<WWWTranscoder>& b);
    static zx::Ref<ByteArray> URLEncode(zx::Ref<ByteArray> toEncode);
    static zx::Ref<ByteArray> Encode(zx::Ref<ByteArray> input, uint8_t escapeChar, uint8_t space,
                                     zx::Ref<ByteArray> forceEscape, bool uppercase);
};

struct CacheIndex
{
    zx::Ref<zx::String> name;
    int32_t bytesUsed;
    int32_t expires;
};

// What native code receives of a CacheIndex: the name as allocated 8-bit (UTF-8) text, null for a null name.
struct CacheIndexNative
{
    char* name;
    int32_t bytesUsed;
    int32_t expires;
};

// The flat form for the length of one call: made from the script value, its text freed when the call is over.
class MarshalledCacheIndex
{
public:
    explicit MarshalledCacheIndex(const CacheIndex& index);
    ~MarshalledCacheIndex();
    MarshalledCacheIndex(const MarshalledCacheIndex&) = delete;
    MarshalledCacheIndex& operator=(const MarshalledCacheIndex&) = delete;

    CacheIndexNative* Get() { return &m_Native; }
    // Back to a script value (the native side may have changed the fields).
    CacheIndex ToScript() const;

private:
    CacheIndexNative m_Native;
};

void RegisterScriptClasses_WWW();
} // namespace api
