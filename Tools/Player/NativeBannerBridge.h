// The player's link between the scripts and the shell's native banner bridge.
#pragma once

#include <string>

// Registers the bridge's entries as internal calls, gives it the engine's message send and fills its
// cross-promotion slot; the cross-promotion's images are read from `resourceFolder` (the bundle). With
// `waitForPromotion` (a run on virtual time) the game's request returns once its downloads are done, so that
// the ad it brings shows at the same frame however fast the frames run.
void InstallNativeBannerBridge(const std::string& resourceFolder = std::string(), bool waitForPromotion = false);

// The game reads the account values of the file at `path` ("key=value" lines) in place of its settings asset;
// false with `error` set when the file cannot be read or a line is no "key=value" of a known key. An empty path
// leaves the asset's values.
bool InstallGameSettingsFile(const std::string& path, std::string& error);
