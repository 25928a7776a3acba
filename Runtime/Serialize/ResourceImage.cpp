// Resource images: reading a companion file whole, or recording the path of a streamed one.
#include "Runtime/Serialize/ResourceImage.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Utilities/LogAssert.h"

const char* const kResourceImageExtensions[3] = {"resG", "res", "resS"};

ResourceImage::ResourceImage(const std::string& imagePath, bool streamed)
{
    if (streamed)
    {
        path = imagePath;
        return;
    }
    const uint64_t length = GetFileLength(imagePath);
    // Image offsets are 32-bit: a larger file cannot be addressed, so it is not loaded at all.
    if (length == 0 || length > 0xFFFFFFFFull)
    {
        if (length != 0)
            ErrorString("Resource image couldn't be loaded completely");
        return;
    }
    m_Owned = static_cast<uint8_t*>(VELTO_MALLOC(kMemResource, static_cast<size_t>(length)));
    File file;
    size_t read = 0;
    if (file.Open(imagePath, File::kReadPermission, File::kSilentReturnOnOpenFail))
        read = file.Read(0, m_Owned, static_cast<size_t>(length));
    if (read != length)
        ErrorString("Resource image couldn't be loaded completely");
    data = m_Owned;
    size = read;
}

ResourceImage::~ResourceImage()
{
    if (m_Owned)
        VELTO_FREE(kMemResource, m_Owned);
}
