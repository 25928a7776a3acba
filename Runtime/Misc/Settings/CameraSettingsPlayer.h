// The player module's answers to what cameras read of the quality level and the player settings.
#pragma once

void InstallCameraSettings();
