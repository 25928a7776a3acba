// The save table and its file.
#include "Game/GameInfo.h"

#include <cmath>
#include <cstring>
#include <string>

#include <unistd.h>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/BinaryFormatter.h"
#include "Platform/Zentrix/FileStream.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Debug.h"

namespace game
{

namespace
{
using StepHook = std::function<bool(GameInfo::SaveStep, const std::string&)>;
StepHook& SaveStepHook()
{
    static StepHook s_Hook;
    return s_Hook;
}

bool GoOn(GameInfo::SaveStep step, const zx::Ref<zx::String>& temporary)
{
    return !SaveStepHook() || SaveStepHook()(step, temporary->ToUtf8());
}

zx::Ref<zx::String> WithSuffix(const zx::Ref<zx::String>& file, const char* suffix)
{
    return zx::String::Concat(file, zx::Str(suffix));
}

// The keys the game reads, with the kind each holds (a key of another kind would throw at every read) and
// the values it may take (a negative coin count would reach the screen as it is).
enum class ValueKind
{
    Int,
    Bool,
    Float,
    Strings,
};
enum class ValueRange
{
    Any,
    NotNegative,
    // An index into the owned skins ("avlsk"), or 0 while none is owned.
    OwnedSkin,
};
struct SavedKey
{
    const char* key;
    ValueKind kind;
    ValueRange range;
};
// The owned skins come before the index into them, so that the index is checked against the list that stays.
const SavedKey kSavedKeys[] = {
    {"clkt", ValueKind::Int, ValueRange::NotNegative},
    {"rklm", ValueKind::Bool, ValueRange::Any},
    {"highscore", ValueKind::Int, ValueRange::NotNegative},
    {"avlsk", ValueKind::Strings, ValueRange::Any},
    {"skin", ValueKind::Int, ValueRange::OwnedSkin},
    {"mute_sounds", ValueKind::Bool, ValueRange::Any},
    {"mute_music", ValueKind::Bool, ValueRange::Any},
    {"qudelay", ValueKind::Int, ValueRange::NotNegative},
    {"anlt_rc", ValueKind::Int, ValueRange::NotNegative},
    {"anlt_rc_per_rg", ValueKind::Int, ValueRange::NotNegative},
    {"anlt_avrg_scr", ValueKind::Float, ValueRange::NotNegative},
    {"anlt_devicereported", ValueKind::Bool, ValueRange::Any},
    {"anlt_firsttimetrytocraft", ValueKind::Bool, ValueRange::Any},
};

zx::Class* ClassOfKind(ValueKind kind)
{
    switch (kind)
    {
    case ValueKind::Int: return zx::ClassOf<int32_t>();
    case ValueKind::Bool: return zx::ClassOf<bool>();
    case ValueKind::Float: return zx::ClassOf<float>();
    case ValueKind::Strings: return zx::ClassOf<zx::Array<zx::Ref<zx::String>>>();
    }
    return nullptr;
}

bool HoldsKind(const zx::Ref<zx::Object>& value, ValueKind kind)
{
    return !value.IsNull() && value->GetClass() == ClassOfKind(kind);
}

std::string KindName(const zx::Ref<zx::Object>& value)
{
    return value.IsNull() ? std::string("null") : value->GetClass()->FullName();
}

// How many skins `table` owns (0 without a list of them).
int32_t OwnedSkins(const zx::Ref<zx::Hashtable>& table)
{
    const zx::Ref<zx::Object> owned = table->Get(zx::Str("avlsk"));
    if (!HoldsKind(owned, ValueKind::Strings))
        return 0;
    return static_cast<zx::Array<zx::Ref<zx::String>>*>(owned.GetObject())->GetLength();
}

// Empty when `value`, of the key's kind, lies in its range; else why not, for the log.
std::string OutOfRange(const SavedKey& known, const zx::Ref<zx::Object>& value, const zx::Ref<zx::Hashtable>& table)
{
    if (known.range == ValueRange::Any)
        return std::string();
    if (known.kind == ValueKind::Float)
    {
        const float f = zx::Unbox<float>(value);
        if (!std::isfinite(f))
            return "holds " + std::to_string(f) + ", not a finite number";
        return f >= 0.0f ? std::string() : "holds " + std::to_string(f) + ", less than 0";
    }
    const int32_t n = zx::Unbox<int32_t>(value);
    if (known.range == ValueRange::NotNegative)
        return n >= 0 ? std::string() : "holds " + std::to_string(n) + ", less than 0";
    const int32_t owned = OwnedSkins(table);
    if (n < 0)
        return "holds " + std::to_string(n) + ", less than 0";
    if (n < (owned > 0 ? owned : 1))
        return std::string();
    return "holds " + std::to_string(n) + ", past the " + std::to_string(owned) + " owned skins";
}

// Empty when `value` is of the key's kind and in its range; else why not.
std::string Unusable(const SavedKey& known, const zx::Ref<zx::Object>& value, const zx::Ref<zx::Hashtable>& table)
{
    if (!HoldsKind(value, known.kind))
        return "holds " + KindName(value) + ", not " + ClassOfKind(known.kind)->FullName();
    return OutOfRange(known, value, table);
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

void GameInfo::SetSaveStepHook(std::function<bool(SaveStep, const std::string&)> hook) { SaveStepHook() = std::move(hook); }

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

void GameInfo::Save() { Write(true); }

void GameInfo::Write(bool keepPrevious)
{
    // A file of this process's own: two games on one home wrote one temporary file over each other.
    const zx::Ref<zx::String> temporary = WithSuffix(path, (".tmp." + std::to_string(getpid())).c_str());
    zx::Ref<zx::FileStream> stream = zx::New<zx::FileStream>(temporary, zx::FileMode::Create);
    try
    {
        zx::New<zx::BinaryFormatter>()->Serialize(stream, table);
        stream->Flush(false);
        if (!GoOn(SaveStep::Written, temporary))
        {
            stream->Close();
            return;
        }
        stream->Flush(true);
    }
    catch (const zx::ScriptException&)
    {
        stream->Close();
        zx::FileStatics::Delete(temporary);
        throw;
    }
    stream->Close();
    if (!GoOn(SaveStep::Synced, temporary))
        return;
    // The old file gets its second name first: the rename then swaps the new one in at once, and there is
    // never a moment without a whole file under one of the two names.
    if (keepPrevious && zx::FileStatics::Exists(path))
        zx::FileStatics::CreateHardLink(path, WithSuffix(path, ".bak"));
    if (!GoOn(SaveStep::Linked, temporary))
        return;
    zx::FileStatics::Replace(temporary, path, nullptr);
    GoOn(SaveStep::Renamed, temporary);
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

void GameInfo::MoveAside(const zx::Ref<zx::String>& file, bool keepInPlace)
{
    // An earlier damaged file keeps its name: each one gets the next free number.
    zx::Ref<zx::String> target = WithSuffix(file, ".corrupt");
    for (int i = 1; zx::FileStatics::Exists(target) && i < 100; ++i)
        target = WithSuffix(file, (".corrupt." + std::to_string(i)).c_str());
    try
    {
        if (keepInPlace)
            zx::FileStatics::CreateHardLink(file, target);
        else
        {
            zx::FileStatics::Delete(target);
            zx::FileStatics::Move(file, target);
        }
    }
    catch (const zx::ScriptException& e)
    {
        api::Debug::LogError(zx::Str("gameinfo.dat: could not keep the damaged file aside: " + e.Message()));
    }
}

void GameInfo::Load()
{
    if (!zx::FileStatics::Exists(path))
    {
        // No file beside a backup: an earlier launch moved an unreadable one aside, or it was removed.
        if (zx::FileStatics::Exists(WithSuffix(path, ".bak")))
            LoadBackup("gameinfo.dat is missing");
        return;
    }
    std::string error;
    zx::Ref<zx::Hashtable> read = ReadFile(path, error);
    if (!read.IsNull())
    {
        table = read;
        if (CheckValues(true))
            WriteBackRepaired();
        return;
    }
    api::Debug::LogError(zx::Str("gameinfo.dat: " + error));
    MoveAside(path, false);
    if (!LoadBackup("gameinfo.dat is unreadable"))
        table = zx::New<zx::Hashtable>();
}

bool GameInfo::LoadBackup(const char* why)
{
    const zx::Ref<zx::String> backup = WithSuffix(path, ".bak");
    if (!zx::FileStatics::Exists(backup))
        return false;
    std::string error;
    zx::Ref<zx::Hashtable> read = ReadFile(backup, error);
    if (read.IsNull())
    {
        api::Debug::LogError(zx::Str("gameinfo.dat.bak: " + error));
        return false;
    }
    api::Debug::LogWarning(zx::Str(std::string(why) + "; loaded the previous save from gameinfo.dat.bak"));
    table = read;
    CheckValues(false);
    // Written back at once: the next save would otherwise make a first-launch table the backup.
    try
    {
        Save();
    }
    catch (const zx::ScriptException& e)
    {
        api::Debug::LogError(zx::Str("gameinfo.dat: could not write back the recovered save: " + e.Message()));
    }
    return true;
}

void GameInfo::WriteBackRepaired()
{
    // The damaged file must not become the backup: the next save would link it over the good one, and a
    // later damaged file would then fall back on it. It is kept aside, and the backup stays as it is.
    MoveAside(path, true);
    try
    {
        Write(false);
    }
    catch (const zx::ScriptException& e)
    {
        api::Debug::LogError(zx::Str("gameinfo.dat: could not write back the repaired save: " + e.Message()));
    }
}

bool GameInfo::CheckValues(bool backupMayHelp)
{
    zx::Ref<zx::Hashtable> backup;
    bool backupRead = !backupMayHelp;
    bool changed = false;
    for (const SavedKey& known : kSavedKeys)
    {
        const zx::Ref<zx::String> key = zx::Str(known.key);
        if (!table->ContainsKey(key))
            continue;
        const std::string why = Unusable(known, table->Get(key), table);
        if (why.empty())
            continue;
        changed = true;
        const std::string message = std::string("gameinfo.dat: \"") + known.key + "\" " + why;
        // The previous save may still hold a usable value; it is only read when a key needs it.
        if (!backupRead)
        {
            backupRead = true;
            const zx::Ref<zx::String> file = WithSuffix(path, ".bak");
            std::string error;
            if (zx::FileStatics::Exists(file))
                backup = ReadFile(file, error);
        }
        if (!backup.IsNull() && backup->ContainsKey(key) && Unusable(known, backup->Get(key), table).empty())
        {
            table->Set(key, backup->Get(key));
            api::Debug::LogError(zx::Str(message + "; took the value of gameinfo.dat.bak"));
        }
        else
        {
            table->Remove(key);
            api::Debug::LogError(zx::Str(message + "; read as absent"));
        }
    }
    return changed;
}

} // namespace game
