// The graphics module's answers to the cameras (render textures, clear, buffer pool, screen) and the
// render manager's queries for render textures and the draw helpers.
#pragma once

void InstallCameraRenderTargets();
