// Text work on GLSL ES program sources: reading the version line, skipping directives, and adding fog
// to a vertex/fragment pair. The OpenGL ES program objects call these when they first need a fogged
// variant; everything here works on plain text and knows nothing of the device.
#pragma once

#include <cstddef>
#include <string>

// Fog modes as the device numbers them: 0 none, 1 linear, 2 exp, 3 exp2.
// Adds the fog uniforms, varyings and code for `fogMode` to both texts, in place. The premultiplied
// form computes the fog colour per vertex (two varyings); the plain form mixes per fragment. False when
// the vertex text never writes gl_Position (or its statement does not end), or the fragment text names
// none of the known outputs; the texts are then partly edited and the caller discards them.
bool PatchShaderFogGLES(std::string& vertex, std::string& fragment, int fogMode, bool premultiplied);

// True when the vertex text's "varying " declarations plus the two the premultiplied form adds fit in
// the device's varying vectors.
bool CanUseOptimizedFogCodeGLES(const std::string& vertex, int maxVaryingVectors);

// The number after "#version" at `start` (white space allowed around "#"); 0 when there is none.
int ParseGLSLVersion(const std::string& text, size_t start);
// The position of the first character at or after `start` that is neither white space nor part of a
// line starting with "#".
size_t SkipGLSLDirectives(const std::string& text, size_t start);
// Moves `pos` just past the next ";" and any line breaks after it; true while still inside the text.
bool SkipUntilStatementEnd(const std::string& text, size_t& pos);
// Replaces every `what` at or after `start`, resuming after each replacement; an empty `what` does nothing.
void replace_string(std::string& text, const std::string& what, const std::string& by, size_t start = 0);

// A uniform is an array when its name ends in "[0]" (reported through `endsInZeroIndex`, may be null)
// or it has more than one element.
bool IsShaderParameterArray(const char* name, size_t nameLength, int elementCount, bool* endsInZeroIndex);
