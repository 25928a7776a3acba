// The script web request and form classes: header flattening and parsing, text decoding by the
// response's character set, URL encoding of form bodies, and the internal-call stubs.
#include "Runtime/Export/ScriptApi/WWW.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/Export/ScriptApi/StackTraceUtility.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"

namespace api
{
namespace
{
using Str = zx::String*;
using Obj = zx::Object*;
using Arr = zx::ArrayBase*;

ScriptCall s_InitWWW("VeltoEngine.WWW::InitWWW(System.String,System.Byte[],System.String[])");
ScriptCall s_DestroyWWW("VeltoEngine.WWW::DestroyWWW(System.Boolean)");
ScriptCall s_IsDone("VeltoEngine.WWW::get_isDone()");
ScriptCall s_Bytes("VeltoEngine.WWW::get_bytes()");
ScriptCall s_Error("VeltoEngine.WWW::get_error()");
ScriptCall s_Url("VeltoEngine.WWW::get_url()");
ScriptCall s_HeadersString("VeltoEngine.WWW::get_responseHeadersString()");
ScriptCall s_ThreadPriority("VeltoEngine.WWW::set_threadPriority(VeltoEngine.ThreadPriority)");
ScriptCall s_GetTexture("VeltoEngine.WWW::GetTexture(System.Boolean)");

// The 25 bytes URL encoding always escapes.
const char kUrlForceEscape[] = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
const char kHexDigits[] = "0123456789abcdef";

zx::Ref<ByteArray> BytesOf(const std::string& text)
{
    zx::Ref<ByteArray> bytes = ByteArray::New(int32_t(text.size()));
    if (!text.empty())
        std::memcpy(bytes->Data(), text.data(), text.size());
    return bytes;
}

[[noreturn]] void NotDone(const char* message)
{
    zx::Ref<VeltoException> e = zx::New<VeltoException>();
    e->Ctor(zx::Str(message));
    zx::Throw(zx::Ref<zx::Exception>(e.Get()));
}

// Trims `chars` from both ends.
std::u16string TrimAny(std::u16string text, std::u16string_view chars)
{
    const size_t begin = text.find_first_not_of(chars);
    if (begin == std::u16string::npos)
        return std::u16string();
    const size_t end = text.find_last_not_of(chars);
    return text.substr(begin, end - begin + 1);
}
} // namespace

// ---- WWW ----

zx::Ref<zx::Array<zx::Ref<zx::String>>> WWW::FlattenedHeadersFrom(zx::Ref<StringDictionary> headers)
{
    if (headers.IsNull())
        return nullptr;
    auto flat = zx::Array<zx::Ref<zx::String>>::New(headers->Count() * 2);
    int32_t i = 0;
    for (const auto& pair : *headers)
    {
        flat->Data()[i++] = zx::ToStringOrEmpty(zx::Ref<zx::Object>(pair.Key.Get()));
        flat->Data()[i++] = zx::ToStringOrEmpty(zx::Ref<zx::Object>(pair.Value.Get()));
    }
    return flat;
}

void WWW::InitWWW(zx::Ref<zx::String> url, zx::Ref<ByteArray> postData, zx::Ref<zx::Array<zx::Ref<zx::String>>> headers)
{
    s_InitWWW.Get<void (*)(Obj, Str, Arr, Arr)>()(this, url.Get(), postData.Get(), headers.Get());
}

void WWW::DestroyWWW(bool cancel)
{
    s_DestroyWWW.Get<void (*)(Obj, bool)>()(this, cancel);
}

bool WWW::get_isDone() { return s_IsDone.Get<bool (*)(Obj)>()(this); }
zx::Ref<ByteArray> WWW::get_bytes() { return RefFrom<ByteArray>(s_Bytes.Get<Arr (*)(Obj)>()(this)); }
zx::Ref<zx::String> WWW::get_error() { return zx::Ref<zx::String>(s_Error.Get<Str (*)(Obj)>()(this)); }
zx::Ref<zx::String> WWW::get_url() { return zx::Ref<zx::String>(s_Url.Get<Str (*)(Obj)>()(this)); }
zx::Ref<zx::String> WWW::get_responseHeadersString()
{
    return zx::Ref<zx::String>(s_HeadersString.Get<Str (*)(Obj)>()(this));
}
void WWW::set_threadPriority(ThreadPriority priority)
{
    s_ThreadPriority.Get<void (*)(Obj, int32_t)>()(this, int32_t(priority));
}
zx::Ref<Texture2D> WWW::GetTexture(bool markNonReadable)
{
    return RefFrom<Texture2D>(s_GetTexture.Get<Obj (*)(Obj, bool)>()(this, markNonReadable));
}

zx::Ref<StringDictionary> WWW::get_responseHeaders()
{
    if (!get_isDone())
        NotDone("WWW is not finished downloading yet");
    return ParseHTTPHeaderString(get_responseHeadersString());
}

zx::Ref<zx::String> WWW::get_text()
{
    if (!get_isDone())
        NotDone("WWW is not ready downloading yet");
    zx::Ref<ByteArray> bytes = get_bytes();
    return GetTextEncoder()->GetString(bytes);
}

zx::Ref<StringDictionary> WWW::ParseHTTPHeaderString(zx::Ref<zx::String> input)
{
    if (input.IsNull())
        zx::ThrowArgument("input was null to ParseHTTPHeaderString", "");
    zx::Ref<StringDictionary> result = zx::New<StringDictionary>();
    const std::u16string_view text = input->View();
    size_t start = 0;
    bool first = true;
    while (start < text.size())
    {
        size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string_view::npos)
            end = text.size();
        const std::u16string_view line = text.substr(start, end - start);
        // A reader's line ends at "\n", "\r" or "\r\n".
        start = end + (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
        if (first && line.substr(0, 4) == u"HTTP")
        {
            result->Set(zx::Str("STATUS"), zx::String::FromUtf16(line));
            first = false;
            continue;
        }
        first = false;
        const size_t colon = line.find(u": ");
        if (colon == std::u16string_view::npos)
            continue;
        result->Set(zx::String::FromUtf16(line.substr(0, colon))->ToUpper(), zx::String::FromUtf16(line.substr(colon + 2)));
    }
    return result;
}

zx::Ref<zx::Encoding> WWW::GetTextEncoder()
{
    zx::Ref<zx::String> contentType;
    if (!get_responseHeaders()->TryGetValue(zx::Str("CONTENT-TYPE"), contentType) || contentType.IsNull())
        return zx::Encoding::get_UTF8();
    const std::u16string lower(contentType->ToLower()->View());
    const size_t charset = lower.find(u"charset");
    if (charset == std::u16string::npos)
        return zx::Encoding::get_UTF8();
    const size_t equals = lower.find(u'=', charset);
    if (equals == std::u16string::npos)
        return zx::Encoding::get_UTF8();
    std::u16string name(contentType->View().substr(equals + 1));
    // Quotes are trimmed before the cut at ";": a quoted name followed by a parameter keeps its quote.
    name = TrimAny(TrimAny(TrimAny(name, u" "), u"'\""), u" ");
    const size_t semicolon = name.find(u';');
    if (semicolon != std::u16string::npos)
        name = name.substr(0, semicolon);
    zx::Ref<zx::String> encodingName = zx::String::FromUtf16(name);
    try
    {
        return zx::Encoding::GetEncoding(encodingName);
    }
    catch (const zx::ScriptException&)
    {
        Debug::Log(zx::Ref<zx::Object>(zx::Str("Unsupported encoding: '" + encodingName->ToUtf8() + "'").Get()));
        return zx::Encoding::get_UTF8();
    }
}

void WWW::Describe(zx::ClassBuilder<WWW>& b)
{
    b.Sealed();
    b.Field("m_Ptr", &WWW::m_Ptr).Private().Attribute<NotRenamedAttribute>();
    b.Method<static_cast<void (WWW::*)(zx::Ref<zx::String>)>(&WWW::Ctor)>(".ctor");
    b.Method<static_cast<void (WWW::*)(zx::Ref<zx::String>, zx::Ref<ByteArray>, zx::Ref<StringDictionary>)>(&WWW::Ctor)>(".ctor");
    b.Method<&WWW::FlattenedHeadersFrom>("FlattenedHeadersFrom").Private();
    b.Method<&WWW::Dispose>("Dispose");
    b.Method<&WWW::get_isDone>("get_isDone");
    b.Method<&WWW::get_bytes>("get_bytes");
    b.Method<&WWW::get_error>("get_error");
    b.Method<&WWW::get_url>("get_url");
    b.Method<&WWW::get_responseHeadersString>("get_responseHeadersString");
    b.Method<&WWW::set_threadPriority>("set_threadPriority");
    b.Method<&WWW::get_responseHeaders>("get_responseHeaders");
    b.Method<&WWW::get_text>("get_text");
    b.Method<&WWW::get_texture>("get_texture");
    b.Method<&WWW::GetTexture>("GetTexture").Private();
    b.Method<&WWW::get_DefaultEncoding>("get_DefaultEncoding");
    b.Method<&WWW::ParseHTTPHeaderString>("ParseHTTPHeaderString").Private();
    b.Method<&WWW::GetTextEncoder>("GetTextEncoder").Private();
    b.Method<&WWW::InitWWW>("InitWWW").Private();
    b.Method<&WWW::DestroyWWW>("DestroyWWW").Private();
    b.Finalizer<&WWW::Finalize>();
}

// ---- WWWForm ----

void WWWForm::Ctor()
{
    fieldNames = zx::New<zx::List<zx::Ref<zx::String>>>();
    formData = zx::New<zx::List<zx::Ref<ByteArray>>>();
}

void WWWForm::AddField(zx::Ref<zx::String> fieldName, zx::Ref<zx::String> value, zx::Ref<zx::Encoding> encoding)
{
    fieldNames->Add(fieldName);
    formData->Add(encoding->GetBytes(value));
}

zx::Ref<ByteArray> WWWForm::get_data()
{
    std::string body;
    for (int32_t i = 0; i < fieldNames->Count(); ++i)
    {
        if (i > 0)
            body += '&';
        zx::Ref<ByteArray> name = WWWTranscoder::URLEncode(zx::Encoding::get_UTF8()->GetBytes((*fieldNames)[i]));
        zx::Ref<ByteArray> value = WWWTranscoder::URLEncode((*formData)[i]);
        body.append(reinterpret_cast<const char*>(name->Data()), size_t(name->GetLength()));
        body += '=';
        body.append(reinterpret_cast<const char*>(value->Data()), size_t(value->GetLength()));
    }
    return BytesOf(body);
}

void WWWForm::Describe(zx::ClassBuilder<WWWForm>& b)
{
    b.Sealed();
    b.Field("fieldNames", &WWWForm::fieldNames).Private();
    b.Field("formData", &WWWForm::formData).Private();
    b.Method<static_cast<void (WWWForm::*)()>(&WWWForm::Ctor)>(".ctor");
    b.Method<static_cast<void (WWWForm::*)(zx::Ref<zx::String>, zx::Ref<zx::String>)>(&WWWForm::AddField)>("AddField");
    b.Method<static_cast<void (WWWForm::*)(zx::Ref<zx::String>, zx::Ref<zx::String>, zx::Ref<zx::Encoding>)>(
        &WWWForm::AddField)>("AddField");
    b.Method<&WWWForm::get_data>("get_data");
}

// ---- WWWTranscoder ----

zx::Ref<ByteArray> WWWTranscoder::URLEncode(zx::Ref<ByteArray> toEncode)
{
    static const std::string escape(kUrlForceEscape);
    return Encode(toEncode, '%', '+', BytesOf(escape), false);
}

zx::Ref<ByteArray> WWWTranscoder::Encode(zx::Ref<ByteArray> input, uint8_t escapeChar, uint8_t space,
                                         zx::Ref<ByteArray> forceEscape, bool uppercase)
{
    std::string out;
    out.reserve(size_t(input->GetLength()) * 2);
    const char* digits = uppercase ? "0123456789ABCDEF" : kHexDigits;
    const uint8_t* escapeBegin = forceEscape->Data();
    const uint8_t* escapeEnd = escapeBegin + forceEscape->GetLength();
    for (uint8_t byte : *input)
    {
        if (byte == 32)
            out += char(space);
        else if (byte >= 33 && byte <= 126 && std::find(escapeBegin, escapeEnd, byte) == escapeEnd)
            out += char(byte);
        else
        {
            out += char(escapeChar);
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
    }
    return BytesOf(out);
}

void WWWTranscoder::Describe(zx::ClassBuilder<WWWTranscoder>& b)
{
    b.Sealed();
    b.Method<&WWWTranscoder::URLEncode>("URLEncode");
    b.Method<&WWWTranscoder::Encode>("Encode").Private();
}

MarshalledCacheIndex::MarshalledCacheIndex(const CacheIndex& index)
{
    m_Native.name = nullptr;
    if (index.name)
    {
        const std::string name = index.name->ToUtf8();
        m_Native.name = new char[name.size() + 1];
        std::memcpy(m_Native.name, name.c_str(), name.size() + 1);
    }
    m_Native.bytesUsed = index.bytesUsed;
    m_Native.expires = index.expires;
}

MarshalledCacheIndex::~MarshalledCacheIndex()
{
    delete[] m_Native.name;
}

CacheIndex MarshalledCacheIndex::ToScript() const
{
    CacheIndex index;
    index.name = m_Native.name ? zx::String::FromUtf8(m_Native.name) : nullptr;
    index.bytesUsed = m_Native.bytesUsed;
    index.expires = m_Native.expires;
    return index;
}

void RegisterScriptClasses_WWW()
{
    const char* image = zx::kEngineImageName;
    zx::RegisterEnum<ThreadPriority>(image, kEngineNamespace, "ThreadPriority",
                                     {{"Low", 0}, {"BelowNormal", 1}, {"Normal", 2}, {"High", 4}});
    zx::Class* cacheIndex = zx::RegisterValueType<CacheIndex>(image, kEngineNamespace, "CacheIndex",
                                                              [](zx::ClassBuilder<CacheIndex>& b) {
                                                                  b.Field("name", &CacheIndex::name);
                                                                  b.Field("bytesUsed", &CacheIndex::bytesUsed);
                                                                  b.Field("expires", &CacheIndex::expires);
                                                              });
    cacheIndex->m_Attributes.push_back(zx::MakeAttribute<ObsoleteAttribute>(zx::Str("this API is not for public use.")));
    zx::RegisterClass<WWW, zx::Object>(image, kEngineNamespace, "WWW");
    zx::RegisterClass<WWWForm, zx::Object>(image, kEngineNamespace, "WWWForm");
    zx::RegisterClass<WWWTranscoder, zx::Object>(image, kEngineNamespace, "WWWTranscoder");
}
} // namespace api
