// Stand-in for the engine's BoneIndices.h: the typed bone indices of the three pose index spaces.
#pragma once

#include "CoreMinimal.h"

// Index into a mesh's bone list as the renderer stores it (bone maps, required bone lists).
typedef uint16 FBoneIndexType;

// A bone index that knows which index space it belongs to, so that a compact-pose index cannot be
// passed where a mesh or skeleton index is meant. INDEX_NONE is the "no bone" value in every space.
struct FBoneIndexBase
{
    FBoneIndexBase() : BoneIndex(INDEX_NONE) {}

    FORCEINLINE int32 GetInt() const { return BoneIndex; }
    FORCEINLINE bool IsRootBone() const { return BoneIndex == 0; }
    FORCEINLINE bool IsValid() const { return BoneIndex != INDEX_NONE; }
    FORCEINLINE explicit operator int32() const { return BoneIndex; }
    FORCEINLINE explicit operator bool() const { return IsValid(); }

protected:
    int32 BoneIndex;
};

template <typename DerivedType>
struct FBoneIndexWithOperators : public FBoneIndexBase
{
    FORCEINLINE bool operator==(const DerivedType& Rhs) const { return BoneIndex == Rhs.BoneIndex; }
    FORCEINLINE bool operator!=(const DerivedType& Rhs) const { return BoneIndex != Rhs.BoneIndex; }
    FORCEINLINE bool operator<(const DerivedType& Rhs) const { return BoneIndex < Rhs.BoneIndex; }
    FORCEINLINE bool operator>(const DerivedType& Rhs) const { return BoneIndex > Rhs.BoneIndex; }
    FORCEINLINE bool operator<=(const DerivedType& Rhs) const { return BoneIndex <= Rhs.BoneIndex; }
    FORCEINLINE bool operator>=(const DerivedType& Rhs) const { return BoneIndex >= Rhs.BoneIndex; }
    FORCEINLINE bool operator==(int32 Rhs) const { return BoneIndex == Rhs; }
    FORCEINLINE bool operator!=(int32 Rhs) const { return BoneIndex != Rhs; }
    FORCEINLINE bool operator<(int32 Rhs) const { return BoneIndex < Rhs; }
    FORCEINLINE bool operator>(int32 Rhs) const { return BoneIndex > Rhs; }
    FORCEINLINE bool operator<=(int32 Rhs) const { return BoneIndex <= Rhs; }
    FORCEINLINE bool operator>=(int32 Rhs) const { return BoneIndex >= Rhs; }
    DerivedType& operator++()
    {
        ++BoneIndex;
        return *static_cast<DerivedType*>(this);
    }
    DerivedType& operator--()
    {
        --BoneIndex;
        return *static_cast<DerivedType*>(this);
    }
};

// Index into the bones a pose actually holds at the current LOD (the required bones, in order).
struct FCompactPoseBoneIndex : public FBoneIndexWithOperators<FCompactPoseBoneIndex>
{
    explicit FCompactPoseBoneIndex(int32 InBoneIndex) { BoneIndex = InBoneIndex; }
};

// Index into the skeletal mesh's reference skeleton.
struct FMeshPoseBoneIndex : public FBoneIndexWithOperators<FMeshPoseBoneIndex>
{
    explicit FMeshPoseBoneIndex(int32 InBoneIndex) { BoneIndex = InBoneIndex; }
};

// Index into the USkeleton's reference skeleton, which may hold bones a given mesh lacks.
struct FSkeletonPoseBoneIndex : public FBoneIndexWithOperators<FSkeletonPoseBoneIndex>
{
    explicit FSkeletonPoseBoneIndex(int32 InBoneIndex) { BoneIndex = InBoneIndex; }
};

inline uint32 GetTypeHash(const FCompactPoseBoneIndex& Index) { return GetTypeHash(Index.GetInt()); }
inline uint32 GetTypeHash(const FMeshPoseBoneIndex& Index) { return GetTypeHash(Index.GetInt()); }
inline uint32 GetTypeHash(const FSkeletonPoseBoneIndex& Index) { return GetTypeHash(Index.GetInt()); }
