// Stand-in for the engine's Containers/Map.h: TMap, iterated in insertion order.
#pragma once

#include "Containers/Array.h"
#include "Containers/HashIndexStandIn.h"
#include "Templates/Tuple.h"

template <typename KeyType, typename ValueType>
class TMap
{
public:
    // Pairs live in one dense array in insertion order, and both iteration and begin/end walk that
    // order.
    typedef TPair<KeyType, ValueType> ElementType;

    TMap() = default;
    // For a duplicate key in the list, the later value replaces the earlier one, and the key keeps
    // the position it first had.
    TMap(std::initializer_list<ElementType> Init)
    {
        for (const ElementType& E : Init)
        {
            Add(E.Key, E.Value);
        }
    }

    int32 Num() const { return Pairs.Num(); }
    bool IsEmpty() const { return Pairs.Num() == 0; }
    void Empty(int32 Slack = 0)
    {
        Pairs.Empty(Slack);
        // With the index cleared it has no buckets, so the next IndexNewest sees Index.Add return
        // false and rebuilds from scratch.
        Index.Clear();
    }
    void Reset()
    {
        Pairs.Reset();
        Index.Clear();
    }
    // Reserves only pair storage; the hash index sizes itself on the next add or rebuild.
    void Reserve(int32 Number) { Pairs.Reserve(Number); }

    // Adds or replaces the value for Key.
    template <typename K, typename V>
    ValueType& Emplace(K&& InKey, V&& InValue)
    {
        // For an existing key, only the value is assigned; the stored key object and its position
        // stay as they were.
        const int32 Found = IndexOf(InKey);
        if (Found != INDEX_NONE)
        {
            Pairs[Found].Value = static_cast<V&&>(InValue);
            return Pairs[Found].Value;
        }
        // The new pair goes at the end, and its array index is what the hash index records.
        const int32 NewIndex = Pairs.Emplace(static_cast<K&&>(InKey), static_cast<V&&>(InValue));
        IndexNewest(NewIndex);
        return Pairs[NewIndex].Value;
    }
    ValueType& Add(const KeyType& InKey, const ValueType& InValue) { return Emplace(InKey, InValue); }
    ValueType& Add(const KeyType& InKey, ValueType&& InValue) { return Emplace(InKey, MoveTemp(InValue)); }
    ValueType& Add(const KeyType& InKey) { return Emplace(InKey, ValueType()); }

    ValueType& FindOrAdd(const KeyType& InKey)
    {
        const int32 Found = IndexOf(InKey);
        if (Found != INDEX_NONE)
        {
            return Pairs[Found].Value;
        }
        // Inserts a default-constructed value when the key is missing, so callers always get a
        // writable reference.
        const int32 NewIndex = Pairs.Emplace(InKey, ValueType());
        IndexNewest(NewIndex);
        return Pairs[NewIndex].Value;
    }

    ValueType* Find(const KeyType& InKey)
    {
        const int32 Found = IndexOf(InKey);
        return Found == INDEX_NONE ? nullptr : &Pairs[Found].Value;
    }
    const ValueType* Find(const KeyType& InKey) const
    {
        const int32 Found = IndexOf(InKey);
        return Found == INDEX_NONE ? nullptr : &Pairs[Found].Value;
    }
    // Returns a copy, or a default-constructed value when the key is missing, so a miss cannot be
    // told apart from a stored default.
    ValueType FindRef(const KeyType& InKey) const
    {
        const ValueType* Value = Find(InKey);
        return Value ? *Value : ValueType();
    }
    ValueType& FindChecked(const KeyType& InKey)
    {
        ValueType* Value = Find(InKey);
        check(Value);
        return *Value;
    }
    const ValueType& FindChecked(const KeyType& InKey) const
    {
        const ValueType* Value = Find(InKey);
        check(Value);
        return *Value;
    }
    // Scans every pair in order and returns the first key whose value compares equal, so it costs
    // time linear in Num().
    const KeyType* FindKey(const ValueType& Value) const
    {
        for (const ElementType& P : Pairs)
        {
            if (P.Value == Value)
            {
                return &P.Key;
            }
        }
        return nullptr;
    }
    bool Contains(const KeyType& InKey) const { return IndexOf(InKey) != INDEX_NONE; }
    // Unlike std::map, this never inserts: a missing key fails the check in FindChecked.
    ValueType& operator[](const KeyType& InKey) { return FindChecked(InKey); }
    const ValueType& operator[](const KeyType& InKey) const { return FindChecked(InKey); }

    int32 Remove(const KeyType& InKey)
    {
        const int32 Found = IndexOf(InKey);
        if (Found == INDEX_NONE)
        {
            return 0;
        }
        // RemoveAt shifts every later pair down one slot, which leaves the index pointing at stale
        // positions, so the whole index is rebuilt.
        Pairs.RemoveAt(Found);
        RebuildIndex();
        // Keys are unique, so at most one pair is removed and the count is 0 or 1.
        return 1;
    }
    bool RemoveAndCopyValue(const KeyType& InKey, ValueType& OutValue)
    {
        const int32 Found = IndexOf(InKey);
        if (Found == INDEX_NONE)
        {
            return false;
        }
        // The value is moved out before RemoveAt destroys the pair.
        OutValue = MoveTemp(Pairs[Found].Value);
        Pairs.RemoveAt(Found);
        RebuildIndex();
        return true;
    }

    int32 GetKeys(TArray<KeyType>& OutKeys) const
    {
        // Clears OutKeys first, so any earlier contents are lost rather than appended to.
        OutKeys.Reset(Pairs.Num());
        for (const ElementType& P : Pairs)
        {
            OutKeys.Add(P.Key);
        }
        return OutKeys.Num();
    }
    void GenerateKeyArray(TArray<KeyType>& OutKeys) const { GetKeys(OutKeys); }
    void GenerateValueArray(TArray<ValueType>& OutValues) const
    {
        OutValues.Reset(Pairs.Num());
        for (const ElementType& P : Pairs)
        {
            OutValues.Add(P.Value);
        }
    }

    template <typename Predicate>
    void KeySort(Predicate Pred)
    {
        // Sorting replaces insertion order with sorted order for all later iteration, and the
        // rebuild follows because every pair may have moved.
        Pairs.Sort([&Pred](const ElementType& A, const ElementType& B) { return Pred(A.Key, B.Key); });
        RebuildIndex();
    }
    template <typename Predicate>
    void ValueSort(Predicate Pred)
    {
        Pairs.Sort([&Pred](const ElementType& A, const ElementType& B) { return Pred(A.Value, B.Value); });
        RebuildIndex();
    }

    // Matching counts plus each key of this map finding an equal value in Other is enough, because
    // keys are unique in both maps.
    bool OrderIndependentCompareEqual(const TMap& Other) const
    {
        if (Num() != Other.Num())
        {
            return false;
        }
        for (const ElementType& P : Pairs)
        {
            const ValueType* V = Other.Find(P.Key);
            if (!V || !(*V == P.Value))
            {
                return false;
            }
        }
        return true;
    }

    ElementType* begin() { return Pairs.begin(); }
    ElementType* end() { return Pairs.end(); }
    const ElementType* begin() const { return Pairs.begin(); }
    const ElementType* end() const { return Pairs.end(); }

    // Iterator with the engine's Key()/Value()/RemoveCurrent() shape.
    template <bool bConst>
    class TBaseIterator
    {
    public:
        typedef std::conditional_t<bConst, const TMap, TMap> MapType;
        explicit TBaseIterator(MapType& InMap) : Map(InMap) {}
        explicit operator bool() const { return Position < Map.Pairs.Num(); }
        // After RemoveCurrent the next pair has slid into Position, so this step skips the
        // increment once. With A, B, C at 0 to 2, removing B leaves C at 1 and Position stays 1.
        TBaseIterator& operator++()
        {
            if (bRemovedCurrent)
            {
                bRemovedCurrent = false;
            }
            else
            {
                ++Position;
            }
            return *this;
        }
        auto& Key() const { return Map.Pairs[Position].Key; }
        auto& Value() const { return Map.Pairs[Position].Value; }
        auto& operator*() const { return Map.Pairs[Position]; }
        auto* operator->() const { return &Map.Pairs[Position]; }
        void RemoveCurrent()
        {
            // Because this is a member of a class template, the assert fires only when
            // RemoveCurrent is actually called on a const iterator.
            static_assert(!bConst, "RemoveCurrent needs a mutable iterator");
            Map.Pairs.RemoveAt(Position);
            // Positions after the removed pair have shifted, so the index must be rebuilt before
            // the next lookup.
            Map.RebuildIndex();
            bRemovedCurrent = true;
        }

    private:
        MapType& Map;
        int32 Position = 0;
        bool bRemovedCurrent = false;
    };
    TBaseIterator<false> CreateIterator() { return TBaseIterator<false>(*this); }
    TBaseIterator<true> CreateConstIterator() const { return TBaseIterator<true>(*this); }

    // Order-sensitive: the same pairs in a different order compare unequal, while
    // OrderIndependentCompareEqual ignores order.
    bool operator==(const TMap& Other) const { return Pairs == Other.Pairs; }

private:
    int32 IndexOf(const KeyType& InKey) const
    {
        // Walks the chain for the key's bucket, and colliding hashes are told apart by comparing
        // keys with ==.
        for (int32 i = Index.First(GetTypeHash(InKey)); i != INDEX_NONE; i = Index.NextOf(i))
        {
            if (Pairs[i].Key == InKey)
            {
                return i;
            }
        }
        return INDEX_NONE;
    }
    void IndexNewest(int32 NewIndex)
    {
        // Index.Add refuses when there are no buckets or when the new index would reach half the
        // bucket count. With 8 buckets, adding index 4 gives 4*2 >= 8, so Rebuild runs with 5
        // pairs and grows to 16 buckets.
        if (!Index.Add(NewIndex, GetTypeHash(Pairs[NewIndex].Key)))
        {
            RebuildIndex();
        }
    }
    void RebuildIndex()
    {
        Index.Rebuild(Pairs.Num(), [this](int32 i) { return GetTypeHash(Pairs[i].Key); });
    }

    // Owns the pairs and their order; Index holds only positions into this array and must be
    // rebuilt whenever those positions change.
    TArray<ElementType> Pairs;
    UE::StandIn::FHashIndex Index;
};
