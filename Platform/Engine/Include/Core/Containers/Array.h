// Stand-in for the engine's Containers/Array.h: TArray, a contiguous growable array with int32 sizes.
#pragma once

#include "CoreTypes.h"
#include "Templates/UnrealTemplate.h"
#include "Templates/TypeHash.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>

// A contiguous array of T whose storage comes from malloc and free, with elements built by
// placement new and moved one by one when the storage grows, so T need not be trivially copyable.
// Num is the count of live elements and Max the room allocated. Any call that can grow the array
// may move the storage, so pointers, references and begin/end taken earlier stop being valid after
// it.
template <typename T>
class TArray
{
public:
    typedef T ElementType;
    typedef int32 SizeType;

    TArray() = default;
    TArray(std::initializer_list<T> Init) { Append(Init.begin(), static_cast<int32>(Init.size())); }
    TArray(const T* Ptr, int32 Count) { Append(Ptr, Count); }
    TArray(const TArray& Other) { Append(Other.Data, Other.ArrayNum); }
    // Takes Other's buffer without copying any element, and leaves Other empty with no storage, so
    // its destructor frees nothing.
    TArray(TArray&& Other) noexcept : Data(Other.Data), ArrayNum(Other.ArrayNum), ArrayMax(Other.ArrayMax)
    {
        Other.Data = nullptr;
        Other.ArrayNum = Other.ArrayMax = 0;
    }
    ~TArray()
    {
        DestructRange(0, ArrayNum);
        std::free(Data);
    }

    TArray& operator=(const TArray& Other)
    {
        // Without this check, Reset would destroy the very elements Append is about to copy from.
        if (this != &Other)
        {
            // Reset keeps the current storage and only grows it to Other's size, so copying into
            // an array that already has enough room does not allocate.
            Reset(Other.ArrayNum);
            Append(Other.Data, Other.ArrayNum);
        }
        return *this;
    }
    // Destroys and frees the current contents first, then takes Other's buffer; Other is left
    // empty and usable.
    TArray& operator=(TArray&& Other) noexcept
    {
        if (this != &Other)
        {
            DestructRange(0, ArrayNum);
            std::free(Data);
            Data = Other.Data;
            ArrayNum = Other.ArrayNum;
            ArrayMax = Other.ArrayMax;
            Other.Data = nullptr;
            Other.ArrayNum = Other.ArrayMax = 0;
        }
        return *this;
    }
    TArray& operator=(std::initializer_list<T> Init)
    {
        Reset(static_cast<int32>(Init.size()));
        Append(Init.begin(), static_cast<int32>(Init.size()));
        return *this;
    }

    FORCEINLINE int32 Num() const { return ArrayNum; }
    FORCEINLINE int32 Max() const { return ArrayMax; }
    FORCEINLINE bool IsEmpty() const { return ArrayNum == 0; }
    FORCEINLINE T* GetData() { return Data; }
    FORCEINLINE const T* GetData() const { return Data; }
    FORCEINLINE bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < ArrayNum; }
    FORCEINLINE uint32 GetTypeSize() const { return sizeof(T); }
    SIZE_T GetAllocatedSize() const { return static_cast<SIZE_T>(ArrayMax) * sizeof(T); }

    FORCEINLINE T& operator[](int32 Index)
    {
        check(IsValidIndex(Index));
        return Data[Index];
    }
    FORCEINLINE const T& operator[](int32 Index) const
    {
        check(IsValidIndex(Index));
        return Data[Index];
    }
    // IndexFromEnd counts back from the end: Last(0) is the final element, Last(1) the one before
    // it. On an empty array the index is -1, which operator[]'s check rejects.
    T& Last(int32 IndexFromEnd = 0) { return (*this)[ArrayNum - 1 - IndexFromEnd]; }
    const T& Last(int32 IndexFromEnd = 0) const { return (*this)[ArrayNum - 1 - IndexFromEnd]; }
    T& Top() { return Last(); }
    const T& Top() const { return Last(); }

    // Only ever grows the storage, to exactly Number elements; a smaller Number does nothing.
    void Reserve(int32 Number)
    {
        if (Number > ArrayMax)
        {
            Reallocate(Number);
        }
    }
    // Empties the array but keeps room for NewSize elements.
    void Reset(int32 NewSize = 0)
    {
        DestructRange(0, ArrayNum);
        ArrayNum = 0;
        Reserve(NewSize);
    }
    // Empties the array and sizes its storage for Slack elements.
    void Empty(int32 Slack = 0)
    {
        DestructRange(0, ArrayNum);
        ArrayNum = 0;
        // Unlike Reset, this can shrink the storage: Empty() on an array with room for 10 frees it
        // entirely and leaves Data null.
        if (ArrayMax != Slack)
        {
            Reallocate(Slack);
        }
    }
    void Shrink()
    {
        if (ArrayMax != ArrayNum)
        {
            Reallocate(ArrayNum);
        }
    }

    // New elements are value-initialised with T(). A smaller NewNum destroys the tail through
    // RemoveAt.
    void SetNum(int32 NewNum, bool bAllowShrinking = true)
    {
        if (NewNum > ArrayNum)
        {
            const int32 Old = AddUninitialized(NewNum - ArrayNum);
            for (int32 i = Old; i < NewNum; ++i)
            {
                new (Data + i) T();
            }
        }
        else if (NewNum < ArrayNum)
        {
            RemoveAt(NewNum, ArrayNum - NewNum, bAllowShrinking);
        }
    }
    // Growing sets the new elements' bytes to zero without running constructors; shrinking goes
    // through SetNum.
    void SetNumZeroed(int32 NewNum, bool bAllowShrinking = true)
    {
        if (NewNum > ArrayNum)
        {
            AddZeroed(NewNum - ArrayNum);
        }
        else
        {
            SetNum(NewNum, bAllowShrinking);
        }
    }
    // Growing leaves the new elements as raw memory, which the caller must construct or write
    // before reading or destroying them.
    void SetNumUninitialized(int32 NewNum, bool bAllowShrinking = true)
    {
        if (NewNum > ArrayNum)
        {
            AddUninitialized(NewNum - ArrayNum);
        }
        else
        {
            SetNum(NewNum, bAllowShrinking);
        }
    }
    void Init(const T& Element, int32 Number)
    {
        // Reset leaves the array empty with room for Number elements, so the copies below are
        // constructed straight into raw memory and ArrayNum is set only after all of them exist.
        Reset(Number);
        for (int32 i = 0; i < Number; ++i)
        {
            new (Data + i) T(Element);
        }
        ArrayNum = Number;
    }

    // Returns the index of the first new slot. The new slots are counted in Num but hold no
    // constructed object.
    int32 AddUninitialized(int32 Count = 1)
    {
        check(Count >= 0);
        const int32 OldNum = ArrayNum;
        if (ArrayNum + Count > ArrayMax)
        {
            // Grows to GrowCapacity of the needed size rather than the exact size, so a run of
            // single adds reallocates only now and then.
            Reallocate(GrowCapacity(ArrayNum + Count));
        }
        ArrayNum += Count;
        return OldNum;
    }
    int32 AddZeroed(int32 Count = 1)
    {
        const int32 Index = AddUninitialized(Count);
        std::memset(static_cast<void*>(Data + Index), 0, sizeof(T) * Count);
        return Index;
    }
    int32 AddDefaulted(int32 Count = 1)
    {
        const int32 Index = AddUninitialized(Count);
        for (int32 i = Index; i < Index + Count; ++i)
        {
            new (Data + i) T();
        }
        return Index;
    }
    // The index is taken first: adding may move the storage.
    T& AddDefaulted_GetRef()
    {
        const int32 Index = AddDefaulted();
        return Data[Index];
    }

    template <typename... ArgsType>
    int32 Emplace(ArgsType&&... Args)
    {
        if (ArrayNum == ArrayMax)
        {
            // Construct first: an argument may refer to an element of this array.
            T Tmp(Forward<ArgsType>(Args)...);
            const int32 Index = AddUninitialized(1);
            new (Data + Index) T(MoveTemp(Tmp));
            return Index;
        }
        // When there is room, nothing reallocates, so an argument that refers to an element of
        // this array stays valid while the new element is built in place.
        new (Data + ArrayNum) T(Forward<ArgsType>(Args)...);
        return ArrayNum++;
    }
    template <typename... ArgsType>
    T& Emplace_GetRef(ArgsType&&... Args)
    {
        const int32 Index = Emplace(Forward<ArgsType>(Args)...);
        return Data[Index];
    }
    int32 Add(const T& Item) { return Emplace(Item); }
    int32 Add(T&& Item) { return Emplace(MoveTemp(Item)); }
    T& Add_GetRef(const T& Item) { return Emplace_GetRef(Item); }
    T& Add_GetRef(T&& Item) { return Emplace_GetRef(MoveTemp(Item)); }
    // A linear search by operator==; when an equal element is already present, its index is
    // returned and nothing is added.
    int32 AddUnique(const T& Item)
    {
        const int32 Index = Find(Item);
        return Index != INDEX_NONE ? Index : Add(Item);
    }
    void Push(const T& Item) { Add(Item); }
    void Push(T&& Item) { Add(MoveTemp(Item)); }
    T Pop(bool bAllowShrinking = true)
    {
        // The last element is moved out before RemoveAt destroys its slot. Calling this on an
        // empty array fails operator[]'s check in Last's index.
        T Result = MoveTemp(Data[ArrayNum - 1]);
        RemoveAt(ArrayNum - 1, 1, bAllowShrinking);
        return Result;
    }

    int32 Insert(const T& Item, int32 Index)
    {
        // Item is copied before InsertMoved grows the array, because Item may be an element of
        // this array whose storage is about to move.
        T Tmp(Item);
        return InsertMoved(MoveTemp(Tmp), Index);
    }
    int32 Insert(T&& Item, int32 Index)
    {
        T Tmp(MoveTemp(Item));
        return InsertMoved(MoveTemp(Tmp), Index);
    }

    void Append(const T* Ptr, int32 Count)
    {
        check(Count >= 0);
        if (Count == 0)
        {
            return;
        }
        // Reserves the exact total, so Append grows storage to precisely Num plus Count, with no
        // extra slack.
        Reserve(ArrayNum + Count);
        for (int32 i = 0; i < Count; ++i)
        {
            new (Data + ArrayNum + i) T(Ptr[i]);
        }
        ArrayNum += Count;
    }
    void Append(const TArray& Other)
    {
        // Appending an array to itself copies it first; reserving room could otherwise move the
        // source elements while they are still being read.
        if (&Other == this)
        {
            TArray Copy(Other);
            Append(Copy.Data, Copy.ArrayNum);
            return;
        }
        Append(Other.Data, Other.ArrayNum);
    }
    void Append(TArray&& Other)
    {
        Reserve(ArrayNum + Other.ArrayNum);
        for (int32 i = 0; i < Other.ArrayNum; ++i)
        {
            new (Data + ArrayNum + i) T(MoveTemp(Other.Data[i]));
        }
        ArrayNum += Other.ArrayNum;
        // Other's elements are moved from but still live; Empty destroys them and frees Other's
        // storage.
        Other.Empty();
    }
    void Append(std::initializer_list<T> Init) { Append(Init.begin(), static_cast<int32>(Init.size())); }
    TArray& operator+=(const TArray& Other)
    {
        Append(Other);
        return *this;
    }

    void RemoveAt(int32 Index, int32 Count = 1, bool bAllowShrinking = true)
    {
        check(Count >= 0 && Index >= 0 && Index + Count <= ArrayNum);
        if (Count == 0)
        {
            return;
        }
        // Later elements slide down by Count through move assignment, keeping order, and then the
        // now-surplus tail is destroyed. For [a,b,c,d,e] with RemoveAt(1,2): slot 1 takes d, slot
        // 2 takes e, slots 3 and 4 are destroyed, leaving [a,d,e]. bAllowShrinking is not read, so
        // storage is never released here.
        for (int32 i = Index; i + Count < ArrayNum; ++i)
        {
            Data[i] = MoveTemp(Data[i + Count]);
        }
        DestructRange(ArrayNum - Count, ArrayNum);
        ArrayNum -= Count;
    }
    // Goes through RemoveAt, so the remaining elements keep their order.
    void RemoveAtSwap(int32 Index, int32 Count = 1, bool bAllowShrinking = true)
    {
        RemoveAt(Index, Count, bAllowShrinking);
    }
    template <typename Predicate>
    int32 RemoveAll(Predicate Pred)
    {
        // A single stable pass: each kept element moves down to the write position, and the
        // leftover slots at the end are destroyed. It returns how many elements were removed, for
        // example 2 when [1,2,1,3] is filtered for 1.
        int32 Write = 0;
        for (int32 Read = 0; Read < ArrayNum; ++Read)
        {
            if (!Pred(Data[Read]))
            {
                if (Write != Read)
                {
                    Data[Write] = MoveTemp(Data[Read]);
                }
                ++Write;
            }
        }
        const int32 Removed = ArrayNum - Write;
        DestructRange(Write, ArrayNum);
        ArrayNum = Write;
        return Removed;
    }
    int32 Remove(const T& Item)
    {
        const T Copy(Item); // Item may live in this array
        return RemoveAll([&Copy](const T& E) { return E == Copy; });
    }
    int32 RemoveSingle(const T& Item)
    {
        const int32 Index = Find(Item);
        if (Index == INDEX_NONE)
        {
            return 0;
        }
        RemoveAt(Index);
        return 1;
    }

    int32 Find(const T& Item) const
    {
        for (int32 i = 0; i < ArrayNum; ++i)
        {
            if (Data[i] == Item)
            {
                return i;
            }
        }
        return INDEX_NONE;
    }
    bool Find(const T& Item, int32& Index) const
    {
        Index = Find(Item);
        return Index != INDEX_NONE;
    }
    int32 FindLast(const T& Item) const
    {
        for (int32 i = ArrayNum - 1; i >= 0; --i)
        {
            if (Data[i] == Item)
            {
                return i;
            }
        }
        return INDEX_NONE;
    }
    // Compares each element with Key through operator==, so T only needs to be comparable with
    // KeyType rather than convertible to it.
    template <typename KeyType>
    int32 IndexOfByKey(const KeyType& Key) const
    {
        for (int32 i = 0; i < ArrayNum; ++i)
        {
            if (Data[i] == Key)
            {
                return i;
            }
        }
        return INDEX_NONE;
    }
    template <typename Predicate>
    int32 IndexOfByPredicate(Predicate Pred) const
    {
        for (int32 i = 0; i < ArrayNum; ++i)
        {
            if (Pred(Data[i]))
            {
                return i;
            }
        }
        return INDEX_NONE;
    }
    template <typename KeyType>
    T* FindByKey(const KeyType& Key)
    {
        const int32 Index = IndexOfByKey(Key);
        return Index == INDEX_NONE ? nullptr : Data + Index;
    }
    template <typename KeyType>
    const T* FindByKey(const KeyType& Key) const
    {
        const int32 Index = IndexOfByKey(Key);
        return Index == INDEX_NONE ? nullptr : Data + Index;
    }
    template <typename Predicate>
    T* FindByPredicate(Predicate Pred)
    {
        const int32 Index = IndexOfByPredicate(Pred);
        return Index == INDEX_NONE ? nullptr : Data + Index;
    }
    template <typename Predicate>
    const T* FindByPredicate(Predicate Pred) const
    {
        const int32 Index = IndexOfByPredicate(Pred);
        return Index == INDEX_NONE ? nullptr : Data + Index;
    }
    template <typename Predicate>
    TArray FilterByPredicate(Predicate Pred) const
    {
        TArray Result;
        for (const T& E : *this)
        {
            if (Pred(E))
            {
                Result.Add(E);
            }
        }
        return Result;
    }
    template <typename KeyType>
    bool Contains(const KeyType& Item) const
    {
        return IndexOfByKey(Item) != INDEX_NONE;
    }
    template <typename Predicate>
    bool ContainsByPredicate(Predicate Pred) const
    {
        return IndexOfByPredicate(Pred) != INDEX_NONE;
    }

    // Both Sort overloads use std::stable_sort, so equal elements keep their relative order.
    void Sort() { std::stable_sort(begin(), end(), [](const T& A, const T& B) { return A < B; }); }
    template <typename Predicate>
    void Sort(Predicate Pred)
    {
        std::stable_sort(begin(), end(), Pred);
    }
    template <typename Predicate>
    void StableSort(Predicate Pred)
    {
        std::stable_sort(begin(), end(), Pred);
    }
    void StableSort() { Sort(); }

    void Swap(int32 A, int32 B) { ::Swap(Data[A], Data[B]); }

    bool operator==(const TArray& Other) const
    {
        if (ArrayNum != Other.ArrayNum)
        {
            return false;
        }
        for (int32 i = 0; i < ArrayNum; ++i)
        {
            if (!(Data[i] == Other.Data[i]))
            {
                return false;
            }
        }
        return true;
    }
    bool operator!=(const TArray& Other) const { return !(*this == Other); }

    FORCEINLINE T* begin() { return Data; }
    FORCEINLINE T* end() { return Data + ArrayNum; }
    FORCEINLINE const T* begin() const { return Data; }
    FORCEINLINE const T* end() const { return Data + ArrayNum; }

private:
    // Starts at 4 and grows by half plus 4 until Needed fits. Needed 10 gives 4, 10, so exactly
    // 10; Needed 11 goes on to 19. The sequence of capacities is 4, 10, 19, 32, 52 and so on.
    static int32 GrowCapacity(int32 Needed)
    {
        int32 Capacity = 4;
        while (Capacity < Needed)
        {
            Capacity = Capacity + Capacity / 2 + 4;
        }
        return Capacity;
    }

    void Reallocate(int32 NewMax)
    {
        check(NewMax >= ArrayNum);
        // A NewMax of 0 frees the storage and leaves Data null, with no allocation. A failed
        // malloc throws std::bad_alloc before any element has been moved.
        T* NewData = NewMax > 0 ? static_cast<T*>(std::malloc(sizeof(T) * NewMax)) : nullptr;
        if (NewMax > 0 && !NewData)
        {
            throw std::bad_alloc();
        }
        for (int32 i = 0; i < ArrayNum; ++i)
        {
            // Each element is move-constructed into the new block and its old copy destroyed
            // before the old block is freed, so types with their own move logic are handled.
            new (NewData + i) T(MoveTemp(Data[i]));
            Data[i].~T();
        }
        std::free(Data);
        Data = NewData;
        ArrayMax = NewMax;
    }

    void DestructRange(int32 From, int32 To)
    {
        // For trivially destructible T there is nothing to destroy, so the loop is compiled out.
        if constexpr (!std::is_trivially_destructible_v<T>)
        {
            for (int32 i = From; i < To; ++i)
            {
                Data[i].~T();
            }
        }
    }

    int32 InsertMoved(T&& Item, int32 Index)
    {
        check(Index >= 0 && Index <= ArrayNum);
        AddUninitialized(1);
        // When the index is the end, the new slot is raw memory and takes the item directly.
        if (Index == ArrayNum - 1)
        {
            new (Data + Index) T(MoveTemp(Item));
            return Index;
        }
        // Otherwise the raw last slot is move-constructed from the former last element, and the
        // slots between are move-assigned upwards. Inserting x at 1 into [a,b,c]: slot 3 takes c,
        // slot 2 takes b, slot 1 takes x, giving [a,x,b,c].
        new (Data + ArrayNum - 1) T(MoveTemp(Data[ArrayNum - 2]));
        for (int32 i = ArrayNum - 2; i > Index; --i)
        {
            Data[i] = MoveTemp(Data[i - 1]);
        }
        Data[Index] = MoveTemp(Item);
        return Index;
    }

    T* Data = nullptr;
    int32 ArrayNum = 0;
    int32 ArrayMax = 0;
};

// Combines the element hashes in order starting from 0, so the same elements in a different order
// usually hash differently, and an empty array hashes to 0.
template <typename T>
uint32 GetTypeHash(const TArray<T>& A)
{
    uint32 Hash = 0;
    for (const T& E : A)
    {
        Hash = HashCombine(Hash, GetTypeHash(E));
    }
    return Hash;
}
