// Stand-in for the engine's UObject/Field.h: FField, the base of reflected properties, with its
// own light class system (FFieldClass, CastField) and editor metadata.
#pragma once

#include "CoreTypes.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Internationalization/Text.h"
#include "UObject/NameTypes.h"
#include "UObject/ObjectMacros.h"

class FField;
class UClass;
class UObject;
class UStruct;

// The type of an FField: its name and its super type.
class COREUOBJECT_API FFieldClass
{
public:
    FFieldClass(const TCHAR* InName, FFieldClass* InSuperClass);
    FFieldClass(const FFieldClass&) = delete;
    FFieldClass& operator=(const FFieldClass&) = delete;

    FString GetName() const { return Name.ToString(); }
    FName GetFName() const { return Name; }
    FFieldClass* GetSuperClass() const { return SuperClass; }
    bool IsChildOf(const FFieldClass* InClass) const;

private:
    FName Name;
    FFieldClass* SuperClass;
};

// What owns a field: a UStruct (a class, struct or function) or another field (the inner property
// of a container).
class COREUOBJECT_API FFieldVariant
{
public:
    FFieldVariant() = default;
    FFieldVariant(std::nullptr_t) {}
    FFieldVariant(const FField* InField) : Field(const_cast<FField*>(InField)) {}
    template <typename T, std::enable_if_t<std::is_convertible<const T*, const UObject*>::value, int> = 0>
    FFieldVariant(const T* InObject) : Object(const_cast<UObject*>(static_cast<const UObject*>(InObject)))
    {
    }

    bool IsValid() const { return Object || Field; }
    bool IsUObject() const { return Object != nullptr; }
    UObject* ToUObject() const { return Object; }
    FField* ToField() const { return Field; }

private:
    UObject* Object = nullptr;
    FField* Field = nullptr;
};

#define DECLARE_FIELD(TClass, TSuperClass, TStaticFlags)                                                               \
public:                                                                                                                \
    typedef TSuperClass Super;                                                                                         \
    typedef TClass ThisClass;                                                                                          \
    static FFieldClass* StaticClass();                                                                                 \
    FFieldClass* GetClass() const override { return StaticClass(); }

#define IMPLEMENT_FIELD(TClass)                                                                                        \
    FFieldClass* TClass::StaticClass()                                                                                 \
    {                                                                                                                  \
        static FFieldClass Class(TEXT(#TClass), TClass::Super::StaticClass());                                         \
        return &Class;                                                                                                 \
    }

class COREUOBJECT_API FField
{
public:
    typedef FField Super;
    typedef FField ThisClass;
    static FFieldClass* StaticClass();
    virtual FFieldClass* GetClass() const { return StaticClass(); }

    FField(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags);
    FField(const FField&) = delete;
    FField& operator=(const FField&) = delete;
    virtual ~FField();

    FName GetFName() const { return NamePrivate; }
    FString GetName() const { return NamePrivate.ToString(); }
    void GetName(FString& Out) const { Out = NamePrivate.ToString(); }
    EObjectFlags GetFlags() const { return FlagsPrivate; }

    FFieldVariant GetOwnerVariant() const { return Owner; }
    // The struct (class, struct or function) that declares this field, also for the inner property
    // of a container; for a property reached through a subclass it is still the declaring one.
    UStruct* GetOwnerStruct() const;
    UClass* GetOwnerClass() const;
    UObject* GetOwnerUObject() const;
    // "<owner path>:<name>".
    FString GetPathName() const;

    bool IsA(const FFieldClass* FieldClass) const { return GetClass()->IsChildOf(FieldClass); }
    template <typename T>
    bool IsA() const
    {
        return IsA(T::StaticClass());
    }

#if WITH_EDITORONLY_DATA
    // Editor metadata (DisplayName, Category, ToolTip, ClampMin, ...): an empty string when absent.
    const FString& GetMetaData(const TCHAR* Key) const;
    const FString& GetMetaData(const FName& Key) const;
    const FString* FindMetaData(const TCHAR* Key) const;
    const FString* FindMetaData(const FName& Key) const;
    bool HasMetaData(const TCHAR* Key) const { return FindMetaData(Key) != nullptr; }
    bool HasMetaData(const FName& Key) const { return FindMetaData(Key) != nullptr; }
    // True only for the text "true" (any case), as the engine reads boolean metadata.
    bool GetBoolMetaData(const TCHAR* Key) const;
    bool GetBoolMetaData(const FName& Key) const;
    int32 GetIntMetaData(const TCHAR* Key) const;
    int32 GetIntMetaData(const FName& Key) const;
    float GetFloatMetaData(const TCHAR* Key) const;
    float GetFloatMetaData(const FName& Key) const;
    void SetMetaData(const TCHAR* Key, const TCHAR* InValue);
    void SetMetaData(const FName& Key, FString InValue);
    void RemoveMetaData(const TCHAR* Key);
    const TMap<FName, FString>* GetMetaDataMap() const { return &MetaDataMap; }

    // DisplayName metadata, else the engine's friendly form of the name ("bAutoConnect" on a bool
    // reads "Auto Connect").
    FText GetDisplayNameText() const;
    // ToolTip metadata (ShortToolTip first when asked), else the display name.
    FText GetToolTipText(bool bShortTooltip = false) const;
#endif

    FField* Next = nullptr;

protected:
    FFieldVariant Owner;

private:
    FName NamePrivate;
    EObjectFlags FlagsPrivate;
#if WITH_EDITORONLY_DATA
    TMap<FName, FString> MetaDataMap;
#endif
};

template <typename FieldType>
FieldType* CastField(FField* Src)
{
    return Src && Src->IsA<FieldType>() ? static_cast<FieldType*>(Src) : nullptr;
}

template <typename FieldType>
const FieldType* CastField(const FField* Src)
{
    return Src && Src->IsA<FieldType>() ? static_cast<const FieldType*>(Src) : nullptr;
}

template <typename FieldType>
FieldType* CastFieldChecked(FField* Src)
{
    check(Src && Src->IsA<FieldType>());
    return static_cast<FieldType*>(Src);
}

template <typename FieldType>
const FieldType* CastFieldChecked(const FField* Src)
{
    check(Src && Src->IsA<FieldType>());
    return static_cast<const FieldType*>(Src);
}
