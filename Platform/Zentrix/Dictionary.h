// The class library's generic dictionary (hash buckets over parallel script arrays, so every key
// and value lives in runtime memory), the generic stack and the non-generic stack of objects.
#pragma once

#include <algorithm>

#include "Platform/Zentrix/Collections.h"

namespace zx
{
template <class T> class ClassBuilder;

// The default key comparer: Equals and GetHashCode of the key.
template <class K> struct DefaultKeyComparer
{
    static bool Equals(const K& a, const K& b) { return DefaultEquals(a, b); }
    static int32_t Hash(const K& key) { return DefaultHash(key); }
};

// The class library's case-insensitive ordinal string comparer (letters compared by their upper case).
struct OrdinalIgnoreCaseComparer
{
    static bool Equals(const Ref<String>& a, const Ref<String>& b);
    static int32_t Hash(const Ref<String>& key);
};

template <class K, class V, class C = DefaultKeyComparer<K>> class Dictionary : public Object
{
public:
    void Ctor() {}

    int32_t Count() const { return _count - _freeCount; }

    void Add(const K& key, const V& value) { Insert(key, value, InsertMode::Add); }
    void Set(const K& key, const V& value) { Insert(key, value, InsertMode::Set); }
    // Adds the pair unless the key is there already (then nothing changes): one search where a
    // ContainsKey and an Add would make two.
    bool TryAdd(const K& key, const V& value) { return Insert(key, value, InsertMode::TryAdd); }
    V& operator[](const K& key)
    {
        const int32_t i = Find(key);
        if (i < 0)
            Throw<KeyNotFoundException>();
        return _values->Data()[i];
    }
    bool TryGetValue(const K& key, V& value)
    {
        const int32_t i = Find(key);
        value = i >= 0 ? _values->Data()[i] : V();
        return i >= 0;
    }
    bool ContainsKey(const K& key) { return Find(key) >= 0; }
    bool ContainsValue(const V& value)
    {
        for (int32_t i = 0; i < _count; ++i)
            if (_hashes->Data()[i] >= 0 && DefaultEquals(_values->Data()[i], value))
                return true;
        return false;
    }
    bool Remove(const K& key)
    {
        CheckKey(key);
        if (_buckets.IsNull())
            return false;
        const int32_t hash = C::Hash(key) & 0x7fffffff;
        const int32_t bucket = BucketOf(hash);
        int32_t last = -1;
        for (int32_t i = _buckets->Data()[bucket] - 1; i >= 0; last = i, i = _next->Data()[i])
        {
            if (_hashes->Data()[i] != hash || !C::Equals(_keys->Data()[i], key))
                continue;
            if (last < 0)
                _buckets->Data()[bucket] = _next->Data()[i] + 1;
            else
                _next->Data()[last] = _next->Data()[i];
            _hashes->Data()[i] = -1;
            _next->Data()[i] = _freeList;
            _keys->Data()[i] = K();
            _values->Data()[i] = V();
            _freeList = i;
            ++_freeCount;
            ++_version;
            return true;
        }
        return false;
    }
    void Clear()
    {
        if (_count > 0)
        {
            // Emptied in place: a set cleared every frame allocates nothing.
            std::fill_n(_buckets->Data(), _buckets->GetLength(), 0);
            for (int32_t i = 0; i < _count; ++i)
            {
                _hashes->Data()[i] = -1;
                _keys->Data()[i] = K();
                _values->Data()[i] = V();
            }
            _count = 0;
            _freeList = -1;
            _freeCount = 0;
        }
        ++_version;
    }

    struct Pair
    {
        K Key;
        V Value;
    };
    // Range-for over {Key, Value} pairs in insertion order (while nothing was removed).
    class Iterator
    {
    public:
        Iterator(Dictionary* d, int32_t i) : m_Dictionary(d), m_Index(i), m_Version(d->_version) { Skip(); }
        Pair operator*() const { return {m_Dictionary->_keys->Data()[m_Index], m_Dictionary->_values->Data()[m_Index]}; }
        Iterator& operator++()
        {
            ++m_Index;
            Skip();
            return *this;
        }
        bool operator!=(const Iterator&) const
        {
            if (m_Version != m_Dictionary->_version)
                ThrowCollectionModified();
            return m_Index < m_Dictionary->_count;
        }

    private:
        void Skip()
        {
            while (m_Index < m_Dictionary->_count && m_Dictionary->_hashes->Data()[m_Index] < 0)
                ++m_Index;
        }
        Dictionary* m_Dictionary;
        int32_t m_Index;
        int32_t m_Version;
    };
    Iterator begin() { return Iterator(this, 0); }
    Iterator end() { return Iterator(this, _count); }

    Ref<Array<int32_t>> _buckets; // entry index + 1 of each chain's head; 0: empty
    Ref<Array<int32_t>> _hashes;  // -1: a free entry
    Ref<Array<int32_t>> _next;
    Ref<Array<K>> _keys;
    Ref<Array<V>> _values;
    int32_t _count;
    int32_t _version;
    int32_t _freeList; // free entries chain: index, or -1 (0 before first use, see Reserve)
    int32_t _freeCount;

private:
    // hash % the bucket count (hash is not negative) by a multiplication: the divisor's reciprocal in 64-bit
    // fixed point gives the remainder exactly for every 32-bit dividend, and a division costs as much as the
    // rest of a lookup. The reciprocal is not a script field: Resize makes it, and a bucket array it was not
    // made for (a dictionary filled by a reader of its fields) is divided by; lookups write nothing.
    int32_t BucketOf(int32_t hash) const
    {
        const uint32_t divisor = static_cast<uint32_t>(_buckets->GetLength());
        if (divisor != m_BucketDivisor || divisor == 0)
            return hash % static_cast<int32_t>(divisor);
        const uint64_t fraction = m_BucketReciprocal * static_cast<uint32_t>(hash);
        return static_cast<int32_t>((static_cast<unsigned __int128>(fraction) * divisor) >> 64);
    }
    uint64_t m_BucketReciprocal;
    uint32_t m_BucketDivisor;

    static void CheckKey(const K& key)
    {
        if constexpr (requires { key.IsNull(); })
            if (key.IsNull())
                ThrowArgumentNull("key");
    }
    int32_t Find(const K& key)
    {
        CheckKey(key);
        if (_buckets.IsNull())
            return -1;
        return Find(key, C::Hash(key) & 0x7fffffff);
    }
    int32_t Find(const K& key, int32_t hash) { return FindInBucket(key, hash, BucketOf(hash)); }
    int32_t FindInBucket(const K& key, int32_t hash, int32_t bucket)
    {
        for (int32_t i = _buckets->Data()[bucket] - 1; i >= 0; i = _next->Data()[i])
            if (_hashes->Data()[i] == hash && C::Equals(_keys->Data()[i], key))
                return i;
        return -1;
    }
    void Resize(int32_t capacity)
    {
        Ref<Array<int32_t>> hashes = Array<int32_t>::New(capacity);
        Ref<Array<int32_t>> next = Array<int32_t>::New(capacity);
        Ref<Array<K>> keys = Array<K>::New(capacity);
        Ref<Array<V>> values = Array<V>::New(capacity);
        for (int32_t i = 0; i < capacity; ++i)
            hashes->Data()[i] = -1;
        for (int32_t i = 0; i < _count; ++i)
        {
            hashes->Data()[i] = _hashes->Data()[i];
            keys->Data()[i] = _keys->Data()[i];
            values->Data()[i] = _values->Data()[i];
        }
        Ref<Array<int32_t>> buckets = Array<int32_t>::New(capacity);
        for (int32_t i = 0; i < _count; ++i)
        {
            if (hashes->Data()[i] < 0)
                continue;
            const int32_t b = hashes->Data()[i] % capacity;
            next->Data()[i] = buckets->Data()[b] - 1;
            buckets->Data()[b] = i + 1;
        }
        _buckets = buckets;
        m_BucketDivisor = static_cast<uint32_t>(capacity);
        m_BucketReciprocal = UINT64_MAX / static_cast<uint32_t>(capacity) + 1;
        _hashes = hashes;
        _next = next;
        _keys = keys;
        _values = values;
    }
    enum class InsertMode
    {
        Add,
        Set,
        TryAdd
    };
    bool Insert(const K& key, const V& value, InsertMode mode)
    {
        CheckKey(key);
        const int32_t hash = C::Hash(key) & 0x7fffffff;
        // The bucket is worked out once for the search and the insertion (a division each), again only
        // when the table grows.
        int32_t bucket = _buckets.IsNull() ? -1 : BucketOf(hash);
        const int32_t existing = bucket < 0 ? -1 : FindInBucket(key, hash, bucket);
        if (existing >= 0)
        {
            if (mode == InsertMode::TryAdd)
                return false;
            if (mode == InsertMode::Add)
                ThrowArgument("An item with the same key has already been added.", "");
            _values->Data()[existing] = value;
            ++_version;
            return true;
        }
        if (_buckets.IsNull())
        {
            _freeList = -1;
            Resize(3);
            bucket = BucketOf(hash);
        }
        int32_t index;
        if (_freeCount > 0)
        {
            index = _freeList;
            _freeList = _next->Data()[index];
            --_freeCount;
        }
        else
        {
            if (_count == _buckets->GetLength())
            {
                Resize(_count * 2 + 1);
                bucket = BucketOf(hash);
            }
            index = _count++;
        }
        _hashes->Data()[index] = hash;
        _next->Data()[index] = _buckets->Data()[bucket] - 1;
        _keys->Data()[index] = key;
        _values->Data()[index] = value;
        _buckets->Data()[bucket] = index + 1;
        ++_version;
        return true;
    }
};

// A dictionary with its own key comparer shares the script class of its key and value types; the
// comparer is fixed by the C++ type that made it.
template <class K, class V, class C> struct ClassOfImpl<Dictionary<K, V, C>>
{
    using D = Dictionary<K, V, C>;
    static Class* Get()
    {
        // As for arrays: the core library, which asks for such classes while it registers, runs first.
        EnsureCoreLibrary();
        static Class* s_Class = InstantiateGeneric(
            GenericDefinition("System.Collections.Generic", "Dictionary`2"), {ClassOf<K>(), ClassOf<V>()}, sizeof(D),
            &Raw, &InvokeDefaultCtor<D>,
            {{"_buckets", OffsetOf(&D::_buckets), ClassOf<Array<int32_t>>()},
             {"_hashes", OffsetOf(&D::_hashes), ClassOf<Array<int32_t>>()},
             {"_next", OffsetOf(&D::_next), ClassOf<Array<int32_t>>()},
             {"_keys", OffsetOf(&D::_keys), ClassOf<Array<K>>()},
             {"_values", OffsetOf(&D::_values), ClassOf<Array<V>>()},
             {"_count", OffsetOf(&D::_count), ClassOf<int32_t>()},
             {"_version", OffsetOf(&D::_version), ClassOf<int32_t>()},
             {"_freeList", OffsetOf(&D::_freeList), ClassOf<int32_t>()},
             {"_freeCount", OffsetOf(&D::_freeCount), ClassOf<int32_t>()}});
        return s_Class;
    }
    static Object* Raw(void* memory) { return new (memory) D(); }
};

template <class T> class Stack : public Object
{
public:
    void Ctor() { _array = Array<T>::New(0); }

    int32_t Count() const { return _size; }
    void Push(const T& value)
    {
        if (_array.IsNull() || _size == _array->GetLength())
        {
            Ref<Array<T>> bigger = Array<T>::New(_size == 0 ? 4 : _size * 2);
            for (int32_t i = 0; i < _size; ++i)
                bigger->Data()[i] = _array->Data()[i];
            _array = bigger;
        }
        _array->Data()[_size++] = value;
        ++_version;
    }
    T Pop()
    {
        if (_size == 0)
            Throw<InvalidOperationException>("Stack empty.");
        T value = _array->Data()[--_size];
        _array->Data()[_size] = T();
        ++_version;
        return value;
    }
    T Peek()
    {
        if (_size == 0)
            Throw<InvalidOperationException>("Stack empty.");
        return _array->Data()[_size - 1];
    }
    bool Contains(const T& value)
    {
        for (int32_t i = 0; i < _size; ++i)
            if (DefaultEquals(_array->Data()[i], value))
                return true;
        return false;
    }
    void Clear()
    {
        for (int32_t i = 0; i < _size; ++i)
            _array->Data()[i] = T();
        _size = 0;
        ++_version;
    }

    Ref<Array<T>> _array;
    int32_t _size;
    int32_t _version;
};

template <class T> struct ClassOfImpl<Stack<T>>
{
    static Class* Get()
    {
        // As for arrays: the core library, which asks for such classes while it registers, runs first.
        EnsureCoreLibrary();
        static Class* s_Class = InstantiateGeneric(
            GenericDefinition("System.Collections.Generic", "Stack`1"), {ClassOf<T>()}, sizeof(Stack<T>), &Raw, &InvokeDefaultCtor<Stack<T>>,
            {{"_array", OffsetOf(&Stack<T>::_array), ClassOf<Array<T>>()},
             {"_size", OffsetOf(&Stack<T>::_size), ClassOf<int32_t>()},
             {"_version", OffsetOf(&Stack<T>::_version), ClassOf<int32_t>()}});
        return s_Class;
    }
    static Object* Raw(void* memory) { return new (memory) Stack<T>(); }
};

// System.Collections.Stack: the non-generic stack of objects, a class script code may derive from.
class ObjectStack : public Stack<Ref<Object>>
{
public:
    using Base = Stack<Ref<Object>>;
    static void Describe(ClassBuilder<ObjectStack>& b);
};

} // namespace zx
