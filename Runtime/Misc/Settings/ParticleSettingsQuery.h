// Answers the particle systems' settings query (the world-collision ray budget) from the quality settings.
#pragma once

void InstallParticleSettingsQuery();
