// Resource images of a data file (bulk bytes stored beside it) and where streamed data lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One loaded image: its bytes (owned by the data file that loaded it) and its path.
struct ResourceImage
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    std::string path;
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
