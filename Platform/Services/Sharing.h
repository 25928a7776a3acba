// Sharing: the stand-in for the platform's share sheet. Each share is kept as two files under the user's
// documents, Share/share-NNN.png (the picture) and Share/share-NNN.txt (the text), NNN counting up from 001
// past the shares already there; both paths are logged.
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
};

// Writes the share's files; the picture is the PNG file's bytes. False (logged) when the files cannot be written.
bool ShareMedia(const std::string& text, const std::vector<uint8_t>& png);
// Every share since start-up or the last reset, oldest first (tests).
const std::vector<ShareRecord>& ShareHistory();
void ResetSharing();
} // namespace services
