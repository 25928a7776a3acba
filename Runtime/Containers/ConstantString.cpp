// Constant strings: shared common texts, or owned copies with an atomic reference count.
#include "Runtime/Containers/ConstantString.h"

#include <atomic>
#include <cstring>
#include <new>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/ConstantStringManager.h"

namespace
{
// Precedes an owned text. The count is 32 bits wide so that many holders cannot wrap it around
// to zero and free a text still in use.
struct OwnedHeader
{
    std::atomic<uint32_t> count;
    MemLabelIdentifier label;
};
static_assert(sizeof(OwnedHeader) == 8, "the text follows the header at an even address");

// The empty text used while no table exists; aligned so its address keeps bit 0 clear.
alignas(2) const char kFallbackEmpty[1] = "";

OwnedHeader* HeaderOf(const char* buffer)
{
    return reinterpret_cast<OwnedHeader*>(const_cast<char*>(buffer) - 1 - sizeof(OwnedHeader));
}
} // namespace

void ConstantString::create_empty()
{
    cleanup();
    ConstantStringManager* manager = GetConstantStringManagerPtr();
    m_Buffer = manager ? manager->GetEmptyString() : kFallbackEmpty;
}

void ConstantString::assign(const char* text, MemLabelId label)
{
    // The new value is made before the old one is released: `text` may be our own text.
    const char* value = nullptr;
    if (text)
    {
        ConstantStringManager* manager = GetConstantStringManagerPtr();
        value = manager ? manager->GetConstantString(text) : nullptr;
        if (!value)
        {
            const size_t length = strlen(text);
            void* memory = malloc_internal(sizeof(OwnedHeader) + length + 1, 16, label, 0, "", __LINE__);
            if (memory)
            {
                OwnedHeader* header = new (memory) OwnedHeader{{1}, label.label};
                char* copy = reinterpret_cast<char*>(header + 1);
                memcpy(copy, text, length + 1);
                value = copy + 1;
            }
        }
    }
    cleanup();
    m_Buffer = value;
}

void ConstantString::assign(const ConstantString& other)
{
    if (this == &other)
        return;
    cleanup();
    m_Buffer = other.m_Buffer;
    if (owns_string())
        HeaderOf(m_Buffer)->count.fetch_add(1, std::memory_order_relaxed);
}

void ConstantString::cleanup()
{
    if (owns_string())
    {
        OwnedHeader* header = HeaderOf(m_Buffer);
        if (header->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            const MemLabelId label{header->label};
            header->~OwnedHeader();
            free_alloc_internal(header, label);
        }
    }
    m_Buffer = nullptr;
}

bool ConstantString::operator==(const char* text) const
{
    const char* mine = c_str();
    if (!mine || !text)
        return mine == text;
    return strcmp(mine, text) == 0;
}

uint32_t ConstantString::GetReferenceCount() const
{
    return owns_string() ? HeaderOf(m_Buffer)->count.load(std::memory_order_relaxed) : 0;
}
