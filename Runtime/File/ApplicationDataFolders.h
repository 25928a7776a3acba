// The application's persistent data folder and temporary cache folder, created on demand. They are
// the platform folders themselves, with no product sub-folder.
#pragma once

#include <string>

// Empty when the platform gives no folder or it cannot be created.
std::string GetPersistentDataPathApplicationSpecific();
std::string GetTemporaryCachePathApplicationSpecific();
