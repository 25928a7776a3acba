// The audio module's full class set, beyond the player's class list: the reverb zone and every filter.
#pragma once

// Registers every audio class: manager, listener, source, clip, behaviour, the six filters with their
// base, and the reverb zone.
void RegisterAudioClasses();
