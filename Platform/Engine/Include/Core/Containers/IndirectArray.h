// Stand-in for the engine's Containers/IndirectArray.h: an array that owns its elements through
// pointers, so that an element's address stays put when the array grows.
#pragma once

#include "Containers/Array.h"

template <typename T>
class TIndirectArray
{
public:
    TIndirectArray() = default;
    TIndirectArray(const TIndirectArray&) = delete;
    TIndirectArray& operator=(const TIndirectArray&) = delete;
    ~TIndirectArray() { Empty(); }

    int32 Num() const { return Pointers.Num(); }
    bool IsValidIndex(int32 Index) const { return Pointers.IsValidIndex(Index); }
    T& operator[](int32 Index) { return *Pointers[Index]; }
    const T& operator[](int32 Index) const { return *Pointers[Index]; }

    // Takes ownership of Item, which must come from new.
    int32 Add(T* Item) { return Pointers.Add(Item); }
    // Deletes the element there.
    void RemoveAt(int32 Index)
    {
        delete Pointers[Index];
        Pointers.RemoveAt(Index);
    }
    void Empty()
    {
        for (int32 Index = 0; Index < Pointers.Num(); ++Index)
        {
            delete Pointers[Index];
        }
        Pointers.Empty();
    }

private:
    TArray<T*> Pointers;
};
