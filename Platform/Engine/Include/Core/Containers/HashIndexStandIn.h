// Stand-in support for TMap and TSet: a chained hash index over a dense, insertion-ordered array.
#pragma once

#include "Containers/Array.h"

namespace UE::StandIn
{
class FHashIndex
{
public:
    void Clear()
    {
        Buckets.Reset();
        Next.Reset();
    }

    // Rebuilds the index for Count elements whose hashes HashOf(i) returns.
    template <typename HashFn>
    void Rebuild(int32 Count, HashFn HashOf)
    {
        int32 BucketCount = 8;
        while (BucketCount < Count * 2)
        {
            BucketCount *= 2;
        }
        Buckets.Init(INDEX_NONE, BucketCount);
        Next.Init(INDEX_NONE, Count);
        for (int32 i = 0; i < Count; ++i)
        {
            Link(i, HashOf(i));
        }
    }

    // Indexes element i, which must be the newest element. Returns false when a rebuild is due.
    bool Add(int32 Index, uint32 Hash)
    {
        if (Buckets.Num() == 0 || Index * 2 >= Buckets.Num())
        {
            return false;
        }
        Next.Add(INDEX_NONE);
        Link(Index, Hash);
        return true;
    }

    int32 First(uint32 Hash) const { return Buckets.Num() ? Buckets[Hash & (Buckets.Num() - 1)] : INDEX_NONE; }
    int32 NextOf(int32 Index) const { return Next[Index]; }

private:
    void Link(int32 Index, uint32 Hash)
    {
        int32& Head = Buckets[Hash & (Buckets.Num() - 1)];
        Next[Index] = Head;
        Head = Index;
    }

    TArray<int32> Buckets;
    TArray<int32> Next;
};
}
