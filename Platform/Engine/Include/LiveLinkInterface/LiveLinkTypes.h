// Stand-in for the engine's LiveLinkInterface LiveLinkTypes.h: subject names and keys, the base
// static and frame data, and the holders that carry any role's data struct.
#pragma once

#include "CoreMinimal.h"
#include "Misc/Guid.h"
#include "Misc/QualifiedFrameTime.h"
#include "UObject/Class.h"
#include "UObject/ObjectMacros.h"

#include "LiveLinkTypes.generated.h"

USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkSubjectName
{
    GENERATED_BODY()

    FLiveLinkSubjectName() = default;
    FLiveLinkSubjectName(FName InName) : Name(InName) {}

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
    FName Name;

    operator FName() const { return Name; }
    bool IsNone() const { return Name.IsNone(); }
    FString ToString() const { return Name.ToString(); }
    bool operator==(const FLiveLinkSubjectName& Other) const { return Name == Other.Name; }
    bool operator!=(const FLiveLinkSubjectName& Other) const { return Name != Other.Name; }
};

inline uint32 GetTypeHash(const FLiveLinkSubjectName& SubjectName) { return GetTypeHash(SubjectName.Name); }

// A subject is identified by the source that pushes it and its name.
USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkSubjectKey
{
    GENERATED_BODY()

    FLiveLinkSubjectKey() = default;
    FLiveLinkSubjectKey(FGuid InSource, FName InSubjectName) : Source(InSource), SubjectName(InSubjectName) {}

    FGuid Source;

    UPROPERTY()
    FLiveLinkSubjectName SubjectName;

    bool operator==(const FLiveLinkSubjectKey& Other) const { return Source == Other.Source && SubjectName == Other.SubjectName; }
    bool operator!=(const FLiveLinkSubjectKey& Other) const { return !(*this == Other); }
};

inline uint32 GetTypeHash(const FLiveLinkSubjectKey& Key) { return HashCombine(GetTypeHash(Key.Source), GetTypeHash(Key.SubjectName)); }

// When a frame was sampled, in platform seconds, and the offset from there to when it was pushed.
USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkWorldTime
{
    GENERATED_BODY()

    FLiveLinkWorldTime() = default;
    FLiveLinkWorldTime(double InTime, double InOffset) : Time(InTime), Offset(InOffset) {}

    double GetOffsettedTime() const { return Time + Offset; }
    double GetSourceTime() const { return Time; }

    double Time = -1.0;
    double Offset = 0.0;
};

USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkMetaData
{
    GENERATED_BODY()

    TMap<FName, FString> StringMetaData;
    // The frame's time on the source's timecode clock.
    FQualifiedFrameTime SceneTime;
};

USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkBaseStaticData
{
    GENERATED_BODY()

    UPROPERTY(VisibleAnywhere, Category = "LiveLink")
    TArray<FName> PropertyNames;
};

USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkBaseFrameData
{
    GENERATED_BODY()

    UPROPERTY(VisibleAnywhere, Category = "LiveLink")
    FLiveLinkWorldTime WorldTime;

    UPROPERTY(VisibleAnywhere, Category = "LiveLink")
    FLiveLinkMetaData MetaData;

    UPROPERTY(VisibleAnywhere, Category = "LiveLink")
    TArray<float> PropertyValues;
};

// Owns one value of a struct type chosen at run time that derives from BaseType. Move-only, like
// the engine's: data pushed to the client is handed over, not copied.
template <typename BaseType>
class TLiveLinkBaseDataStruct
{
public:
    TLiveLinkBaseDataStruct() = default;
    explicit TLiveLinkBaseDataStruct(UScriptStruct* InStruct) { InitializeWith(InStruct, nullptr); }
    TLiveLinkBaseDataStruct(const TLiveLinkBaseDataStruct&) = delete;
    TLiveLinkBaseDataStruct& operator=(const TLiveLinkBaseDataStruct&) = delete;
    TLiveLinkBaseDataStruct(TLiveLinkBaseDataStruct&& Other) noexcept : Struct(Other.Struct), Memory(Other.Memory)
    {
        Other.Struct = nullptr;
        Other.Memory = nullptr;
    }
    TLiveLinkBaseDataStruct& operator=(TLiveLinkBaseDataStruct&& Other) noexcept
    {
        if (this != &Other)
        {
            Reset();
            Struct = Other.Struct;
            Memory = Other.Memory;
            Other.Struct = nullptr;
            Other.Memory = nullptr;
        }
        return *this;
    }
    ~TLiveLinkBaseDataStruct() { Reset(); }

    // Makes this hold a value of InStruct: a copy of *InData when given (which must be of InStruct),
    // else a default-constructed one.
    void InitializeWith(UScriptStruct* InStruct, const BaseType* InData)
    {
        Reset();
        if (!InStruct || !InStruct->IsChildOf(BaseType::StaticStruct()))
        {
            return;
        }
        Struct = InStruct;
        Memory = static_cast<uint8*>(::operator new(static_cast<size_t>(InStruct->GetStructureSize())));
        InStruct->InitializeStruct(Memory);
        if (InData)
        {
            InStruct->CopyScriptStruct(Memory, InData);
        }
    }
    void InitializeWith(const TLiveLinkBaseDataStruct& Other) { InitializeWith(Other.Struct, Other.GetBaseData()); }

    void Reset()
    {
        if (Memory)
        {
            Struct->DestroyStruct(Memory);
            ::operator delete(Memory);
        }
        Memory = nullptr;
        Struct = nullptr;
    }

    bool IsValid() const { return Struct != nullptr && Memory != nullptr; }
    UScriptStruct* GetStruct() const { return Struct; }
    BaseType* GetBaseData() { return reinterpret_cast<BaseType*>(Memory); }
    const BaseType* GetBaseData() const { return reinterpret_cast<const BaseType*>(Memory); }

    // The value as T, or null when it is not a T.
    template <typename T>
    T* Cast()
    {
        return IsValid() && Struct->IsChildOf(T::StaticStruct()) ? reinterpret_cast<T*>(Memory) : nullptr;
    }
    template <typename T>
    const T* Cast() const
    {
        return IsValid() && Struct->IsChildOf(T::StaticStruct()) ? reinterpret_cast<const T*>(Memory) : nullptr;
    }

private:
    UScriptStruct* Struct = nullptr;
    uint8* Memory = nullptr;
};

typedef TLiveLinkBaseDataStruct<FLiveLinkBaseStaticData> FLiveLinkStaticDataStruct;
typedef TLiveLinkBaseDataStruct<FLiveLinkBaseFrameData> FLiveLinkFrameDataStruct;

// What EvaluateFrame hands back: the subject's static data and the evaluated frame.
struct FLiveLinkSubjectFrameData
{
    FLiveLinkStaticDataStruct StaticData;
    FLiveLinkFrameDataStruct FrameData;
};
