// Names of the values the engine itself provides to shaders (built-in vectors, matrices and
// textures) and the lookups from name to slot. Stands in for the graphics device's own table
// until the device exists; property-name interning classifies names through it.
#pragma once

void InitializeBuiltinShaderParamNames();
void CleanupBuiltinShaderParamNames();
bool AreBuiltinShaderParamNamesInitialized();

// Exact, case-sensitive lookups; on a match the slot is stored when outSlot is not null.
bool IsVectorBuiltinParam(const char* name, int* outSlot);
bool IsMatrixBuiltinParam(const char* name, int* outSlot);
bool IsTexEnvBuiltinParam(const char* name, int* outSlot);

// Name of a slot; null when the slot is out of range.
const char* GetBuiltinVectorParamName(int slot);
const char* GetBuiltinMatrixParamName(int slot);
const char* GetBuiltinTexEnvParamName(int slot);

const int kBuiltinVectorParamCount = 118;
const int kBuiltinMatrixParamCount = 15;
const int kBuiltinTexEnvParamCount = 14;
