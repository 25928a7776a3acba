// GfxReadback: replies that travel back through the command stream itself. The writer reserves a
// slot (a length word preset to -1 and room for a chunk), the reader fills it and stores the length;
// chunks repeat while a full one comes back, and every reply ends with a short (possibly empty) one,
// so a reply of exactly a chunk's length never leaves the writer waiting.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace gfxreadback
{
// Writer side: appends the reply to out. Polls the slot; the reader posts nothing.
void ReadbackData(ThreadedStreamBuffer& stream, std::vector<uint8_t>& out, uint32_t chunkSize);
// Reader side: answers with size bytes of data.
void WritebackData(ThreadedStreamBuffer& stream, const void* data, uint32_t size);
} // namespace gfxreadback
