// GfxDeviceSetup: creating the device for the API the shell selected, the table of back-end creators
// and the extension-list lookup of the OpenGL ES back ends.
#pragma once

#include <cstddef>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// A back end's creator fills gGraphicsCaps and builds its device; null when it cannot.
typedef GfxDevice* (*GfxDeviceCreator)();

// The creators of renderers 8 (OpenGL ES 2.0), 11 (OpenGL ES 3.0) and 16 (Metal); each back end fills
// its entry when it registers, tests put fakes there. Null clears an entry.
void SetGfxDeviceCreator(GfxDeviceRenderer renderer, GfxDeviceCreator creator);
GfxDeviceCreator GetGfxDeviceCreator(GfxDeviceRenderer renderer);
void ResetGfxDeviceCreators();

// 2 → 8, 3 → 11, 4 → 16, anything else → 4.
GfxDeviceRenderer GetRendererForSelectedAPI(int selectedAPI);
// The device of a renderer; null for the null renderer and for one without a creator.
GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer, bool forceRef);
// With flag 4 the real device directly: no client, no worker, threading mode unchanged.
GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, unsigned flags, size_t bufferSize, void* userData);
// Creates the device for the shell's selected API, makes it current and completes the capabilities.
// True when a device was made. The selected API comes from the installed source (the shell).
bool InitializeGfxDevice();
void SetSelectedGraphicsAPISource(int (*source)());
// What the last InitializeGfxDevice computed for the client device's flags.
unsigned GetLastGfxDeviceCreationFlags();

// Whether the name occurs as a whole word of the list; empty names and names with a space never do.
bool FindGLExtension(const char* extensions, const char* name);
// Whether the driver lists the extension. The list is fetched once from the installed source and
// kept; a null answer gives false and is asked again next time.
bool QueryExtension(const char* name);
void SetGLExtensionStringSource(const char* (*source)());
// Forgets the kept list (a new context).
void ResetQueriedExtensions();
