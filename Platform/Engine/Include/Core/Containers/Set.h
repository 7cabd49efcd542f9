// Stand-in for the engine's Containers/Set.h: TSet, unique elements kept in insertion order.
#pragma once

#include "Containers/Array.h"
#include "Containers/HashIndexStandIn.h"

template <typename ElementType>
class TSet
{
public:
    TSet() = default;
    // Duplicates in the list collapse into the first occurrence.
    TSet(std::initializer_list<ElementType> Init)
    {
        for (const ElementType& E : Init)
        {
            Add(E);
        }
    }

    int32 Num() const { return Elements.Num(); }
    bool IsEmpty() const { return Elements.Num() == 0; }
    void Empty(int32 Slack = 0)
    {
        Elements.Empty(Slack);
        Index.Clear();
    }
    void Reset()
    {
        Elements.Reset();
        Index.Clear();
    }
    void Reserve(int32 Number) { Elements.Reserve(Number); }

    // Adds the element unless an equal one is present; bIsAlreadyInSet tells which happened.
    ElementType& Add(const ElementType& Element, bool* bIsAlreadyInSet = nullptr)
    {
        const int32 Found = IndexOf(Element);
        // The flag is written before any insert, so it reports whether an equal element was
        // already present.
        if (bIsAlreadyInSet)
        {
            *bIsAlreadyInSet = Found != INDEX_NONE;
        }
        if (Found != INDEX_NONE)
        {
            return Elements[Found];
        }
        // The element is stored at the end, and its array index is what the hash index chains.
        const int32 NewIndex = Elements.Add(Element);
        if (!Index.Add(NewIndex, GetTypeHash(Elements[NewIndex])))
        {
            RebuildIndex();
        }
        return Elements[NewIndex];
    }
    // Takes the same path as Add, copying the element, with no in-place construction.
    ElementType& Emplace(const ElementType& Element) { return Add(Element); }
    void Append(const TArray<ElementType>& Items)
    {
        for (const ElementType& E : Items)
        {
            Add(E);
        }
    }
    void Append(const TSet& Other)
    {
        for (const ElementType& E : Other)
        {
            Add(E);
        }
    }

    bool Contains(const ElementType& Element) const { return IndexOf(Element) != INDEX_NONE; }
    const ElementType* Find(const ElementType& Element) const
    {
        const int32 Found = IndexOf(Element);
        return Found == INDEX_NONE ? nullptr : &Elements[Found];
    }
    ElementType* Find(const ElementType& Element)
    {
        const int32 Found = IndexOf(Element);
        return Found == INDEX_NONE ? nullptr : &Elements[Found];
    }

    int32 Remove(const ElementType& Element)
    {
        const int32 Found = IndexOf(Element);
        if (Found == INDEX_NONE)
        {
            return 0;
        }
        // Removal shifts later elements down, so the index is rebuilt, which costs time linear in
        // Num().
        Elements.RemoveAt(Found);
        RebuildIndex();
        return 1;
    }

    // Returns a copy in insertion order, so later changes to the set do not affect it.
    TArray<ElementType> Array() const { return Elements; }

    // Only const iteration is offered; changing an element in place would leave it chained under
    // its old hash, where IndexOf could no longer find it.
    const ElementType* begin() const { return Elements.begin(); }
    const ElementType* end() const { return Elements.end(); }

private:
    int32 IndexOf(const ElementType& Element) const
    {
        // Colliding elements share a chain and are told apart with ==, so GetTypeHash and == must
        // agree on what counts as equal.
        for (int32 i = Index.First(GetTypeHash(Element)); i != INDEX_NONE; i = Index.NextOf(i))
        {
            if (Elements[i] == Element)
            {
                return i;
            }
        }
        return INDEX_NONE;
    }
    void RebuildIndex()
    {
        Index.Rebuild(Elements.Num(), [this](int32 i) { return GetTypeHash(Elements[i]); });
    }

    TArray<ElementType> Elements;
    UE::StandIn::FHashIndex Index;
};
