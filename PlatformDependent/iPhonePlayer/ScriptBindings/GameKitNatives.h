// The native side of the game's service kits (Game Center, the store, pop-ups, ad views, analytics) over
// the platform stand-ins. Results go back to the scripts as plugin messages to the kit's event object.
#pragma once

// The game object the kit's event receiver sits on; the scripts create it before the first call.
inline constexpr const char* kGameKitEventsObject = "IOSNativeEvents";

// Forgets the store's loaded state, the product count and every ad view the kits made (tests).
void ResetGameKitNatives();
