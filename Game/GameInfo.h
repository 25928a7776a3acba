// The save table and its file: every value the game keeps between launches, under short string keys,
// read once at launch and written whole by the few moments that save.
#pragma once

#include <functional>
#include <string>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Hashtable.h"

namespace game
{

class GameInfo : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<GameInfo>& b);
    // An empty table saved as "gameinfo.dat" in the persistent data folder.
    void Ctor();
    // The same in another folder.
    void Ctor(zx::Ref<zx::String> folder);

    bool Contains(zx::Ref<zx::String> key);
    void SetInt(zx::Ref<zx::String> key, int32_t value);
    void SetBool(zx::Ref<zx::String> key, bool value);
    void SetFloat(zx::Ref<zx::String> key, float value);
    void SetStrings(zx::Ref<zx::String> key, zx::Ref<zx::Array<zx::Ref<zx::String>>> value);
    // 0, false or 0 when the key is absent; InvalidCastException when it holds another kind.
    int32_t GetInt(zx::Ref<zx::String> key);
    bool GetBool(zx::Ref<zx::String> key);
    float GetFloat(zx::Ref<zx::String> key);
    // The stored array itself; null when absent or not an array of strings.
    zx::Ref<zx::Array<zx::Ref<zx::String>>> GetStrings(zx::Ref<zx::String> key);

    // Writes "gameinfo.dat.tmp.PID", syncs it, keeps the current file as "gameinfo.dat.bak" and renames
    // the new one over it, so an interrupted save leaves the previous file whole.
    void Save();
    // Reads the file when there is one. A file that cannot be read is logged and moved aside as
    // "gameinfo.dat.corrupt"; the backup is read in its place when it is good, and so is a backup without
    // a file beside it; a table taken from the backup is written back at once. Without either the table
    // starts empty (the first-launch path). A known key holding another kind is logged and dropped (read
    // as absent), or takes the backup's value when that one has the right kind.
    void Load();

    // The points of a save, in order: the temporary file written, synced, the old file linked as the
    // backup, the new file renamed into place.
    enum class SaveStep
    {
        Written,
        Synced,
        Linked,
        Renamed,
    };
    // Called at each step; returning false abandons the save there, as a crash at that moment would.
    // Empty: none.
    static void SetSaveStepHook(std::function<bool(SaveStep step, const std::string& temporaryPath)> hook);

    zx::Ref<zx::Hashtable> table;
    zx::Ref<zx::String> path;

private:
    // The table of one file, or null with `error` set.
    zx::Ref<zx::Hashtable> ReadFile(const zx::Ref<zx::String>& file, std::string& error);
    // Saves; `keepPrevious` false leaves the backup as it is instead of making the current file the backup.
    void Write(bool keepPrevious);
    // Gives a damaged file the next free ".corrupt" name: moved, or linked when `keepInPlace`.
    void MoveAside(const zx::Ref<zx::String>& file, bool keepInPlace);
    // Loads the backup in place of the file (logged as `why`) and writes it back; false when it is unreadable.
    bool LoadBackup(const char* why);
    // Drops each known key of another kind or out of its range, or, when `backupMayHelp`, takes the backup's
    // usable value; true when it changed the table.
    bool CheckValues(bool backupMayHelp);
    // Writes a table CheckValues changed back over the file, keeping the backup.
    void WriteBackRepaired();
};

} // namespace game
