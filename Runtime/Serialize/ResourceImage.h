// Resource images of a data file (bulk bytes stored beside it) and where streamed data lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The companion-file extensions in slot order: the image path is the data file's path + "." + extension.
extern const char* const kResourceImageExtensions[3];

// One image: its bytes (a streamed image keeps none, only its path).
struct ResourceImage
{
    ResourceImage() = default;
    // Reads a non-streamed image whole; a streamed one records its path only.
    ResourceImage(const std::string& imagePath, bool streamed);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const uint8_t* data = nullptr;
    size_t size = 0;
    std::string path;

private:
    uint8_t* m_Owned = nullptr;
};

enum ResourceImageSlot
{
    kResourceImageGPU = 0,     // "resG"
    kResourceImageDefault = 1, // "res"
    kResourceImageStreamed = 2, // "resS"
    kResourceImageCount = 3,
};

struct ResourceImageGroup
{
    ResourceImage* resourceImages[kResourceImageCount] = {nullptr, nullptr, nullptr};
};

struct StreamingInfo
{
    uint64_t offset = 0;
    uint64_t size = 0;
    std::string path;
};
