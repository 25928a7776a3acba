// The class library's non-generic hash table.
#include "Platform/Zentrix/Hashtable.h"

#include "Platform/Zentrix/ClassBuilder.h"

namespace zx
{

namespace
{
// Keeps a hash table as two parallel lists, keys and values in insertion order, plus a dictionary
// from each key to its position in them. Lookups go through Find, and both Set and Add go through
// Insert, so the three containers must change together. The bucket count and change counter place
// no entries; they are kept as numbers for the stored form.
const float kDefaultLoadFactor = 0.75f;
// The table grows once its entries reach this share of its buckets.
const float kBucketFill = 0.72f;

// Trial division by odd numbers up to the square root; the product is widened to 64 bits so it
// cannot overflow for large n.
bool IsPrime(int32_t n)
{
    if (n % 2 == 0)
        return n == 2;
    for (int32_t d = 3; static_cast<int64_t>(d) * d <= n; d += 2)
        if (n % d == 0)
            return false;
    return true;
}
} // namespace

// A minimum of 6 gives 7, and 14 gives 17. The loop stops short of the largest int32_t, which is
// itself prime and is returned as the last resort.
int32_t HashtablePrime(int32_t minimum)
{
    for (int32_t n = minimum < 3 ? 3 : minimum; n < 0x7fffffff; ++n)
        if (IsPrime(n))
            return n;
    return 0x7fffffff;
}

void Hashtable::Describe(ClassBuilder<Hashtable>& b)
{
    b.Field("_keys", &Hashtable::_keys);
    b.Field("_values", &Hashtable::_values);
    b.Field("_index", &Hashtable::_index);
    b.Field("loadFactor", &Hashtable::_loadFactor);
    b.Field("version", &Hashtable::_version);
    b.Field("hashsize", &Hashtable::_hashSize);
    b.Method<&Hashtable::Count>("get_Count");
    b.Method<&Hashtable::ContainsKey>("Contains");
    b.Method<&Hashtable::ContainsKey>("ContainsKey");
    b.Method<&Hashtable::Get>("get_Item");
    b.Method<&Hashtable::Set>("set_Item");
    b.Method<&Hashtable::Add>("Add");
    b.Method<&Hashtable::Remove>("Remove");
    b.Method<&Hashtable::Clear>("Clear");
}

void Hashtable::Ctor()
{
    _loadFactor = kDefaultLoadFactor;
    _hashSize = HashtablePrime(3);
}

// The containers are created on first use, so methods should go through these accessors and not
// the fields, which may still be null.
List<Ref<Object>>* Hashtable::Keys()
{
    if (_keys.IsNull())
        _keys = New<List<Ref<Object>>>();
    return _keys.Get();
}

List<Ref<Object>>* Hashtable::Values()
{
    if (_values.IsNull())
        _values = New<List<Ref<Object>>>();
    return _values.Get();
}

Dictionary<Ref<Object>, int32_t>* Hashtable::Index()
{
    if (_index.IsNull())
        _index = New<Dictionary<Ref<Object>, int32_t>>();
    return _index.Get();
}

int32_t Hashtable::Find(const Ref<Object>& key)
{
    if (key.IsNull())
        ThrowArgumentNull("key");
    int32_t position = -1;
    return Index()->TryGetValue(key, position) ? position : -1;
}

bool Hashtable::ContainsKey(Ref<Object> key) { return Find(key) >= 0; }

// A missing key and a key stored with a null value both give null; ContainsKey tells them apart.
Ref<Object> Hashtable::Get(Ref<Object> key)
{
    const int32_t i = Find(key);
    return i >= 0 ? (*Values())[i] : Ref<Object>();
}

void Hashtable::Insert(const Ref<Object>& key, const Ref<Object>& value, bool add)
{
    const int32_t i = Find(key);
    if (i >= 0)
    {
        if (add)
            ThrowArgument("Item has already been added.", "key");
        Values()->Set(i, value);
        ++_version;
        return;
    }
    if (_hashSize < 3)
        _hashSize = HashtablePrime(3);
    // With 3 buckets the limit is 2.16, cut to 2, so the third new key raises the count to 7;
    // there the limit is 5, and the sixth raises it to 17. The upper bound keeps the doubling
    // within int32_t.
    if (Count() >= static_cast<int32_t>(kBucketFill * static_cast<float>(_hashSize)) && _hashSize < 0x3fffffff)
        _hashSize = HashtablePrime(_hashSize * 2);
    // Must come before the key is added, because Count() is the length of the key list and so
    // still equals the new entry's position.
    Index()->Add(key, Count());
    Keys()->Add(key);
    Values()->Add(value);
    ++_version;
}

void Hashtable::Set(Ref<Object> key, Ref<Object> value) { Insert(key, value, false); }
void Hashtable::Add(Ref<Object> key, Ref<Object> value) { Insert(key, value, true); }

// A missing key changes nothing, not even the version. Otherwise the index is rebuilt: removing a
// from a, b, c leaves b at 0 and c at 1, so the cost grows with the table size.
void Hashtable::Remove(Ref<Object> key)
{
    const int32_t i = Find(key);
    if (i < 0)
        return;
    Keys()->RemoveAt(i);
    Values()->RemoveAt(i);
    // Later entries moved down by one.
    Dictionary<Ref<Object>, int32_t>* index = Index();
    index->Clear();
    for (int32_t k = 0; k < Count(); ++k)
        index->Add((*Keys())[k], k);
    ++_version;
}

// The bucket count stays as it was, and the version goes up even if the table was already empty.
void Hashtable::Clear()
{
    Keys()->Clear();
    Values()->Clear();
    Index()->Clear();
    ++_version;
}

// Leaves the entries alone. Insert changes the version and may change the bucket count, so call
// this after the entries are added, or the stored numbers will not stand.
void Hashtable::RestoreStoredState(float loadFactor, int32_t version, int32_t hashSize)
{
    _loadFactor = loadFactor;
    _version = version;
    _hashSize = hashSize;
}

void RegisterHashtableClass() { RegisterClass<Hashtable, Object>(kCorlibName, "System.Collections", "Hashtable"); }

} // namespace zx
