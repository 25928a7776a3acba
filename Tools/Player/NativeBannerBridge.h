// The player's link between the scripts and the shell's native banner bridge.
#pragma once

// Registers the bridge's entries as internal calls and gives it the engine's message send.
void InstallNativeBannerBridge();
