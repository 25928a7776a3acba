// The application's standard folders under one configurable home folder: Documents, Library and
// Library/Caches, as the platform layer names them, and the no-backup mark for files in them.
#pragma once

#include <string>

// The home folder: the player's --home option sets it; by default $VELTO_HOME, else
// $XDG_DATA_HOME/velto, else $HOME/.local/share/velto, else empty (no folders).
void SetApplicationHomeFolder(const std::string& path);
std::string GetApplicationHomeFolder();

namespace iphone
{
// Each is empty when there is no home folder. The folders are not created here.
std::string GetUserDirectory();
std::string GetLibraryDirectory();
std::string GetCacheDirectory();
// Marks a file as left out of backups (best effort: failure is ignored).
void SetNoBackupFlag(const std::string& path);
} // namespace iphone

namespace systeminfo
{
std::string GetPersistentDataPath();
std::string GetTemporaryCachePath();
} // namespace systeminfo

// Extended attribute that carries the no-backup mark (Linux puts user attributes under "user.").
extern const char* const kNoBackupAttributeName;
