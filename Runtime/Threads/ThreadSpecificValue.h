// A pointer-sized value per thread over a platform thread-specific key.
#pragma once

#include <cstdint>
#include <pthread.h>
#include <type_traits>

// Stores a small value directly in the pointer slot that the platform keeps per thread, so no
// memory is allocated. Assignment casts the value to a pointer and the conversion operator casts
// it back, both for the calling thread only.
template <typename T>
class ThreadSpecificValue
{
    // The value travels inside the pointer itself, so it must fit in one.
    static_assert(sizeof(T) <= sizeof(void*) && std::is_trivially_copyable<T>::value,
                  "a thread-specific value holds one pointer-sized plain value");

public:
    // No destructor is registered: an object a stored pointer refers to is not freed when its
    // thread ends.
    ThreadSpecificValue() { pthread_key_create(&m_Key, nullptr); }
    ~ThreadSpecificValue() { pthread_key_delete(m_Key); }
    ThreadSpecificValue(const ThreadSpecificValue&) = delete;
    ThreadSpecificValue& operator=(const ThreadSpecificValue&) = delete;

    // The calling thread's value; zero until it sets one.
    operator T() const
    {
        const uintptr_t raw = reinterpret_cast<uintptr_t>(pthread_getspecific(m_Key));
        if constexpr (std::is_pointer<T>::value)
            return reinterpret_cast<T>(raw);
        else
            return static_cast<T>(raw);
    }
    ThreadSpecificValue& operator=(T value)
    {
        uintptr_t raw;
        if constexpr (std::is_pointer<T>::value)
            raw = reinterpret_cast<uintptr_t>(value);
        else
            raw = static_cast<uintptr_t>(value);
        pthread_setspecific(m_Key, reinterpret_cast<void*>(raw));
        return *this;
    }

private:
    pthread_key_t m_Key;
};
