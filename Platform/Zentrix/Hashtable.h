// System.Collections.Hashtable: keys and values of any kind, kept in insertion order, with the change
// counter and the bucket count that the table's stored form carries.
#pragma once

#include "Platform/Zentrix/Dictionary.h"
#include "Platform/Zentrix/List.h"

namespace zx
{

class Hashtable : public Object
{
public:
    static void Describe(ClassBuilder<Hashtable>& b);
    // An empty table with the default load factor (0.75) and the smallest bucket count (3).
    void Ctor();

    int32_t Count() { return Keys()->Count(); }
    bool ContainsKey(Ref<Object> key);
    // The value under the key; null when there is none. ArgumentNullException for a null key.
    Ref<Object> Get(Ref<Object> key);
    // Replaces the value of an existing key in place; a new key goes last.
    void Set(Ref<Object> key, Ref<Object> value);
    // ArgumentException when the key is already there.
    void Add(Ref<Object> key, Ref<Object> value);
    void Remove(Ref<Object> key);
    void Clear();

    // Entries by position, in insertion order.
    Ref<Object> KeyAt(int32_t index) { return (*Keys())[index]; }
    Ref<Object> ValueAt(int32_t index) { return (*Values())[index]; }

    // The change counter: every set, removal and clearing adds one.
    int32_t GetVersion() const { return _version; }
    // Buckets the class library's table would have: a prime that grows as entries pass 72% of it.
    int32_t GetHashSize() const { return _hashSize; }
    float GetLoadFactor() const { return _loadFactor; }
    // A table read back from its stored form keeps the stored counter, bucket count and load factor.
    void RestoreStoredState(float loadFactor, int32_t version, int32_t hashSize);

    Ref<List<Ref<Object>>> _keys;
    Ref<List<Ref<Object>>> _values;
    // Key → position in the lists above.
    Ref<Dictionary<Ref<Object>, int32_t>> _index;
    float _loadFactor;
    int32_t _version;
    int32_t _hashSize;

private:
    List<Ref<Object>>* Keys();
    List<Ref<Object>>* Values();
    Dictionary<Ref<Object>, int32_t>* Index();
    int32_t Find(const Ref<Object>& key);
    void Insert(const Ref<Object>& key, const Ref<Object>& value, bool add);
};

// The smallest prime not below `minimum` (at least 3).
int32_t HashtablePrime(int32_t minimum);

void RegisterHashtableClass();

} // namespace zx
