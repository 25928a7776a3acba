// Sharing: the stand-in for the platform's share sheet. Each share is kept as two files under the user's
// documents, Share/share-NNN.png (the picture) and Share/share-NNN.txt (the text), NNN counting up from 001
// past the shares already there; both paths are logged. The share sheet then stays up over the game (the
// shell draws it: the picture, the text, a close button) until the user closes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace services
{
struct ShareRecord
{
    std::string text;
    std::string textPath;
    // Empty when the share had no picture or the picture was not a PNG (logged).
    std::string picturePath;
    // The picture's PNG bytes (empty as the path is).
    std::vector<uint8_t> png;
};

// Writes the share's files; the picture is the PNG file's bytes. False (logged) when the files cannot be written.
bool ShareMedia(const std::string& text, const std::vector<uint8_t>& png);
// The share the sheet shows now, null while it is closed.
const ShareRecord* PresentedShare();
// Closes the share sheet (logged); false when none was up.
bool DismissShare();
// Every share since start-up or the last reset, oldest first (tests).
const std::vector<ShareRecord>& ShareHistory();
void ResetSharing();
} // namespace services
