// ApplicationEntryPoints: how the shell starts the engine, runs its frames, pauses and resumes it,
// reports focus and shuts it down. Plain functions with unmangled names; main thread only.
#pragma once

extern "C" {
// Runs the runtime set-up once and keeps the arguments for the command-line queries. Always 1.
int VeltoParseCommandLine(int argc, char** argv);
// The step of the application's main after the command line and before the native modules: starts the
// script back end (every internal call, the runtime, every linked script image) and registers the script
// modules, of which this platform has none. Later calls change nothing.
void VeltoStartScripting();
// Start-up without graphics from the application bundle (its "Data" folder holds the player's files).
// Failure prints one console line and ends the process with code 1.
void VeltoInitApplicationNoGraphics(const char* appPathName);
// Makes the graphics device and finishes start-up; returns the input set-up's result. Failure prints one
// console line and ends the process with code 1.
int VeltoInitApplicationGraphics();
// Loads the first level and starts the device's frame statistics.
void VeltoLoadApplication();
void VeltoCleanup();

// The input step of a display-link tick; nothing while paused.
void VeltoInputProcess();
// One player-loop pass; nothing while paused. Ends the process with code 0 after a pass in which a quit
// was requested.
void VeltoPlayerLoop();
// One pass even while paused (the last frame drawn when the application resigns active).
int VeltoForcedPlayerLoop();
void VeltoPause(int pause);
// 1 when paused as the shell asks it (not when paused quietly).
int VeltoIsPaused();
void VeltoSetPlayerFocus(int focus);
}

// The data folder and the managed-code folder of an application bundle.
const char* const kVeltoDataFolderName = "Data";
const char* const kVeltoManagedFolderName = "Managed";
// The products of the application's store listing, beside the data folder (the store stand-in's catalogue).
const char* const kVeltoStoreListingName = "StoreListing.json";
// The application's leaderboards and their titles, beside the data folder (the Game Center stand-in's).
const char* const kVeltoGameCenterListingName = "GameCenterListing.json";
