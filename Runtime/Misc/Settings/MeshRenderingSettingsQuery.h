// Answers the mesh renderer's settings query from the build, quality and player settings.
#pragma once

void InstallMeshRenderingSettingsQuery();
