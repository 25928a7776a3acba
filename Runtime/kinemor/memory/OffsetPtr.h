// OffsetPtr: a pointer stored as the distance from itself to its pointee, so a record tree that lies in
// one block stays valid when the block is copied byte for byte. A second word caches the last resolution.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kinemor
{
template<class T>
class OffsetPtr
{
public:
    typedef T value_type;

    OffsetPtr() = default;
    // A copy would keep the distance but not the pointee: records holding offset pointers move as bytes.
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    OffsetPtr& operator=(T* pointer)
    {
        Set(pointer);
        return *this;
    }
    void Set(T* pointer)
    {
        m_Offset = pointer ? reinterpret_cast<intptr_t>(pointer) - reinterpret_cast<intptr_t>(this) : 0;
        m_DebugPtr = pointer;
    }
    void Reset() { Set(nullptr); }

    // Recomputes the pointee from the field's own address and refreshes the cached pointer.
    T* Get()
    {
        m_DebugPtr = Resolve();
        return m_DebugPtr;
    }
    // Const records may be read by several jobs at once, so this resolution leaves the cache alone.
    const T* Get() const { return Resolve(); }

    bool IsNull() const { return m_Offset == 0; }
    explicit operator bool() const { return m_Offset != 0; }
    T* operator->() { return Get(); }
    const T* operator->() const { return Get(); }
    T& operator*() { return *Get(); }
    const T& operator*() const { return *Get(); }
    T& operator[](size_t index) { return Get()[index]; }
    const T& operator[](size_t index) const { return Get()[index]; }

    int64_t GetOffset() const { return m_Offset; }
    T* GetCachedPointer() const { return m_DebugPtr; }

private:
    T* Resolve() const
    {
        if (m_Offset == 0)
            return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<intptr_t>(this) + static_cast<intptr_t>(m_Offset));
    }

    int64_t m_Offset = 0;
    T* m_DebugPtr = nullptr;
};

static_assert(sizeof(OffsetPtr<int>) == 16, "offset then cached pointer, as blobs lay them out");
} // namespace kinemor
