// The built-in resource file of a Data folder: one object of the listed class at each local identifier
// of the engine's built-in table, named after its file.
#pragma once

class DataFileBuilder;

// The name the file has in a Data folder (the player maps the built-in resource path to it).
extern const char* const kBuiltinResourcesFileName;

// Creates the objects and adds them to `builder`; the caller destroys them after writing. Needs the
// class registry.
void DescribeBuiltinResources(DataFileBuilder& builder);
