// The save table and its file.
#include "Game/GameInfo.h"

#include "Platform/Zentrix/BinaryFormatter.h"
#include "Platform/Zentrix/FileStream.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Debug.h"

namespace game
{

namespace
{
std::function<bool(const std::string&)>& BeforeReplaceHook()
{
    static std::function<bool(const std::string&)> s_Hook;
    return s_Hook;
}

zx::Ref<zx::String> WithSuffix(const zx::Ref<zx::String>& file, const char* suffix)
{
    return zx::String::Concat(file, zx::Str(suffix));
}
} // namespace

void GameInfo::Describe(zx::ClassBuilder<GameInfo>& b)
{
    b.Field("table", &GameInfo::table).Public();
    b.Field("path", &GameInfo::path);
    b.Method<static_cast<void (GameInfo::*)(zx::Ref<zx::String>)>(&GameInfo::Ctor)>(".ctor");
    b.Method<&GameInfo::Contains>("Contains");
    b.Method<&GameInfo::SetInt>("SetInt");
    b.Method<&GameInfo::SetBool>("SetBool");
    b.Method<&GameInfo::SetFloat>("SetFloat");
    b.Method<&GameInfo::SetStrings>("SetStrings");
    b.Method<&GameInfo::GetInt>("GetInt");
    b.Method<&GameInfo::GetBool>("GetBool");
    b.Method<&GameInfo::GetFloat>("GetFloat");
    b.Method<&GameInfo::GetStrings>("GetStrings");
    b.Method<&GameInfo::Save>("Save");
    b.Method<&GameInfo::Load>("Load");
}

void GameInfo::Ctor() { Ctor(api::Application::get_persistentDataPath()); }

void GameInfo::Ctor(zx::Ref<zx::String> folder)
{
    table = zx::New<zx::Hashtable>();
    path = zx::String::Concat(folder, zx::Str("/gameinfo.dat"));
}

void GameInfo::SetBeforeReplaceHook(std::function<bool(const std::string&)> hook) { BeforeReplaceHook() = std::move(hook); }

bool GameInfo::Contains(zx::Ref<zx::String> key) { return table->ContainsKey(key); }
void GameInfo::SetInt(zx::Ref<zx::String> key, int32_t value) { table->Set(key, zx::Box(value)); }
void GameInfo::SetBool(zx::Ref<zx::String> key, bool value) { table->Set(key, zx::Box(value)); }
void GameInfo::SetFloat(zx::Ref<zx::String> key, float value) { table->Set(key, zx::Box(value)); }
void GameInfo::SetStrings(zx::Ref<zx::String> key, zx::Ref<zx::Array<zx::Ref<zx::String>>> value)
{
    table->Set(key, value);
}

int32_t GameInfo::GetInt(zx::Ref<zx::String> key) { return Contains(key) ? zx::Unbox<int32_t>(table->Get(key)) : 0; }
bool GameInfo::GetBool(zx::Ref<zx::String> key) { return Contains(key) ? zx::Unbox<bool>(table->Get(key)) : false; }
float GameInfo::GetFloat(zx::Ref<zx::String> key) { return Contains(key) ? zx::Unbox<float>(table->Get(key)) : 0.0f; }

zx::Ref<zx::Array<zx::Ref<zx::String>>> GameInfo::GetStrings(zx::Ref<zx::String> key)
{
    zx::Ref<zx::Object> value = table->Get(key);
    if (value.IsNull() || value->GetClass() != zx::ClassOf<zx::Array<zx::Ref<zx::String>>>())
        return nullptr;
    return zx::Ref<zx::Array<zx::Ref<zx::String>>>(static_cast<zx::Array<zx::Ref<zx::String>>*>(value.GetObject()));
}

void GameInfo::Save()
{
    const zx::Ref<zx::String> temporary = WithSuffix(path, ".tmp");
    zx::Ref<zx::FileStream> stream = zx::New<zx::FileStream>(temporary, zx::FileMode::Create);
    try
    {
        zx::New<zx::BinaryFormatter>()->Serialize(stream, table);
        stream->Flush(true);
    }
    catch (const zx::ScriptException&)
    {
        stream->Close();
        zx::FileStatics::Delete(temporary);
        throw;
    }
    stream->Close();
    if (BeforeReplaceHook() && !BeforeReplaceHook()(temporary->ToUtf8()))
        return;
    zx::FileStatics::Replace(temporary, path, WithSuffix(path, ".bak"));
}

zx::Ref<zx::Hashtable> GameInfo::ReadFile(const zx::Ref<zx::String>& file, std::string& error)
{
    zx::Ref<zx::FileStream> stream;
    try
    {
        stream = zx::New<zx::FileStream>(file, zx::FileMode::Open);
        zx::Ref<zx::Object> read = zx::New<zx::BinaryFormatter>()->Deserialize(stream);
        stream->Close();
        return zx::As<zx::Hashtable>(read);
    }
    catch (const zx::ScriptException& e)
    {
        if (!stream.IsNull())
            stream->Close();
        error = e.Message();
        return nullptr;
    }
}

void GameInfo::MoveAside(const zx::Ref<zx::String>& file)
{
    // An earlier unreadable file keeps its name: each one gets the next free number.
    zx::Ref<zx::String> target = WithSuffix(file, ".corrupt");
    for (int i = 1; zx::FileStatics::Exists(target) && i < 100; ++i)
        target = WithSuffix(file, (".corrupt." + std::to_string(i)).c_str());
    try
    {
        zx::FileStatics::Delete(target);
        zx::FileStatics::Move(file, target);
    }
    catch (const zx::ScriptException& e)
    {
        api::Debug::LogError(zx::Str("gameinfo.dat: could not move the unreadable file aside: " + e.Message()));
    }
}

void GameInfo::Load()
{
    if (!zx::FileStatics::Exists(path))
        return;
    std::string error;
    zx::Ref<zx::Hashtable> read = ReadFile(path, error);
    if (!read.IsNull())
    {
        table = read;
        return;
    }
    api::Debug::LogError(zx::Str("gameinfo.dat: " + error));
    MoveAside(path);
    const zx::Ref<zx::String> backup = WithSuffix(path, ".bak");
    if (zx::FileStatics::Exists(backup))
    {
        std::string backupError;
        read = ReadFile(backup, backupError);
        if (!read.IsNull())
        {
            api::Debug::LogWarning(zx::Str("gameinfo.dat: loaded the previous save from gameinfo.dat.bak"));
            table = read;
            return;
        }
        api::Debug::LogError(zx::Str("gameinfo.dat.bak: " + backupError));
    }
    table = zx::New<zx::Hashtable>();
}

} // namespace game
