// The toolbox's services outside the widget tree: interface sounds at the saved volume, small files in the
// persistent data folder, the clipboard, colour shortcuts and a random integer in a closed range.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "PlatformDependent/iPhonePlayer/ScriptApi/PlayerPrefs.h"
#include "Platform/Zentrix/FileStream.h"
#include "Runtime/Audio/ScriptApi/AudioClasses.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/IMGUI/ScriptApi/TextEditor.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/ZUDAText.h"

namespace kit
{
zx::Ref<api::AudioListener> ZUDATools::mListener;

namespace
{
zx::Ref<zx::String> SoundKey()
{
    return zx::Str("Sound");
}

// The first active listener of the scene, or none.
zx::Ref<api::AudioListener> FirstActiveListener()
{
    // Through FindActive, which makes the listener array class first, so the engine's array has this
    // view's C++ type.
    zx::Ref<zx::Array<zx::Ref<api::AudioListener>>> all = ZUDATools::FindActive<api::AudioListener>();
    for (int32_t i = 0; !all.IsNull() && i < all->GetLength(); ++i)
        if (ZUDATools::GetActive(zx::Ref<api::Behaviour>(all->Data()[i])))
            return all->Data()[i];
    return nullptr;
}

// A file name stays inside the data folder: relative, without NUL bytes and without any ".." segment.
bool IsSafeFileName(const zx::Ref<zx::String>& fileName, std::string& why)
{
    if (fileName.IsNull() || fileName->GetLength() == 0)
    {
        why = "the name is empty";
        return false;
    }
    const std::string name = zx::ToUtf8(fileName);
    if (name.find('\0') != std::string::npos)
    {
        why = "the name holds a NUL character";
        return false;
    }
    if (name[0] == '/' || name[0] == '\\')
    {
        why = "the name is absolute";
        return false;
    }
    size_t start = 0;
    while (start <= name.size())
    {
        const size_t end = name.find_first_of("/\\", start);
        const std::string segment = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (segment == "..")
        {
            why = "the name leads out of the data folder";
            return false;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

// The file's path in the persistent data folder, or none (logged) for a name that would leave it.
zx::Ref<zx::String> DataPath(const zx::Ref<zx::String>& fileName, const char* operation)
{
    std::string why;
    if (!IsSafeFileName(fileName, why))
    {
        api::Debug::LogError(zx::Str(std::string("ZUDATools.") + operation + ": refused the file name \"" +
                                     (fileName.IsNull() ? std::string() : zx::ToUtf8(fileName)) + "\": " + why));
        return nullptr;
    }
    return zx::Str(zx::ToUtf8(api::Application::get_persistentDataPath()) + "/" + zx::ToUtf8(fileName));
}
} // namespace

// ---- Sound ---------------------------------------------------------------------------------------------

float ZUDATools::get_soundVolume()
{
    if (!mLoaded)
    {
        mLoaded = true;
        // A damaged preference reads clamped, NaN as the default.
        const float stored = api::PlayerPrefs::GetFloat(SoundKey(), 1.0f);
        mGlobalVolume = std::isnan(stored) ? 1.0f : std::clamp(stored, 0.0f, 1.0f);
    }
    return mGlobalVolume;
}

void ZUDATools::set_soundVolume(float value)
{
    // Compared with the stored volume, not the unread default: setting 1 over a stored 0.5 must stick.
    if (value != get_soundVolume())
    {
        mGlobalVolume = value;
        api::PlayerPrefs::SetFloat(SoundKey(), value);
    }
}

zx::Ref<api::AudioSource> ZUDATools::PlaySound(zx::Ref<api::AudioClip> clip, float volume, float pitch)
{
    volume *= get_soundVolume();
    if (!clip || !(volume > 0.01f))
        return nullptr;
    if (!GetActive(zx::Ref<api::Behaviour>(mListener)))
    {
        // A listener switched off since it was found is forgotten, so a new one can take its place.
        mListener = FirstActiveListener();
        if (!mListener)
        {
            zx::Ref<api::Camera> cam = api::Camera::get_main();
            if (!cam)
                cam = zx::As<api::Camera>(zx::Ref<zx::Object>(api::Object::FindObjectOfType(api::TypeOf<api::Camera>()).GetObject()));
            if (cam)
                mListener = cam->get_gameObject()->AddComponent<api::AudioListener>();
        }
    }
    if (!mListener || !mListener->get_enabled() || !mListener->get_gameObject()->get_activeInHierarchy())
        return nullptr;
    zx::Ref<api::AudioSource> source = mListener->get_gameObject()->GetComponent<api::AudioSource>();
    if (!source)
        source = mListener->get_gameObject()->AddComponent<api::AudioSource>();
    source->set_priority(50);
    source->set_pitch(pitch);
    source->PlayOneShot(clip, volume);
    return source;
}

// ---- Files ---------------------------------------------------------------------------------------------

bool ZUDATools::get_fileAccess()
{
    const api::RuntimePlatform platform = api::Application::get_platform();
    return platform != api::RuntimePlatform::OSXWebPlayer && platform != api::RuntimePlatform::WindowsWebPlayer;
}

bool ZUDATools::Save(zx::Ref<zx::String> fileName, zx::Ref<zx::Array<uint8_t>> bytes)
{
    if (!get_fileAccess())
        return false;
    zx::Ref<zx::String> path = DataPath(fileName, "Save");
    if (path.IsNull())
        return false;
    zx::Ref<zx::FileStream> file;
    try
    {
        if (bytes.IsNull())
        {
            if (zx::FileStatics::Exists(path))
                zx::FileStatics::Delete(path);
            return true;
        }
        file = zx::New<zx::FileStream>(path, zx::FileMode::Create);
        file->Write(bytes, 0, bytes->GetLength());
        file->Close();
        return true;
    }
    catch (const zx::ScriptException& e)
    {
        // A failed write or close is as much a failure as a failed creation.
        if (!file.IsNull())
            file->Close();
        api::Debug::LogError(zx::Str(e.Message()));
        return false;
    }
}

zx::Ref<zx::Array<uint8_t>> ZUDATools::Load(zx::Ref<zx::String> fileName)
{
    if (!get_fileAccess())
        return nullptr;
    zx::Ref<zx::String> path = DataPath(fileName, "Load");
    if (path.IsNull() || !zx::FileStatics::Exists(path))
        return nullptr;
    try
    {
        return zx::FileStatics::ReadAllBytes(path);
    }
    catch (const zx::ScriptException& e)
    {
        api::Debug::LogError(zx::Str(e.Message()));
        return nullptr;
    }
}

// ---- Clipboard, colours and numbers --------------------------------------------------------------------

zx::Ref<zx::String> ZUDATools::get_clipboard()
{
    zx::Ref<api::TextEditor> editor = zx::New<api::TextEditor>();
    editor->Paste();
    return editor->content->get_text();
}

void ZUDATools::set_clipboard(zx::Ref<zx::String> value)
{
    zx::Ref<api::TextEditor> editor = zx::New<api::TextEditor>();
    editor->content = zx::New<api::GUIContent>(value);
    editor->OnFocus();
    editor->Copy();
}

api::Color ZUDATools::ApplyPMA(api::Color c)
{
    if (c.a != 1.0f)
    {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    return c;
}

zx::Ref<zx::String> ZUDATools::EncodeColor(api::Color c)
{
    const uint32_t rgb = static_cast<uint32_t>(ZUDAMath::ColorToInt(c)) >> 8;
    char text[8];
    std::snprintf(text, sizeof(text), "%06X", rgb);
    return zx::Str(text);
}

api::Color ZUDATools::ParseColor(zx::Ref<zx::String> text, int32_t offset)
{
    return ZUDAText::ParseColor24(text, offset);
}

zx::Ref<zx::String> ZUDATools::StripSymbols(zx::Ref<zx::String> text)
{
    return ZUDAText::StripSymbols(text);
}

int32_t ZUDATools::RandomRange(int32_t min, int32_t max)
{
    if (min == max)
        return min;
    // max + 1 would overflow at the top of the range: the lower bound moves down one instead.
    if (max == INT32_MAX && min > INT32_MIN)
        return api::Random::Range(min - 1, max) + 1;
    if (max == INT32_MAX)
        return api::Random::Range(min, max);
    return api::Random::Range(min, max + 1);
}
} // namespace kit
