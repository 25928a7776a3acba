// TextureConverter: the graphics module's answer to ITextureConverter (blits through the image
// helpers, decoding through the software decoders).
#pragma once

// Registers the converter (the graphics module does this when it registers).
void RegisterGraphicsTextureConverter();
