// Arbitrary bytes through the path every JSON file of the plugin takes: file bytes decoded to text,
// then the reader. Whatever it accepts, both writers must print as text that reads back to the very
// same tree (kinds, member order and spelling, every bit of every number); whatever it refuses, it
// must say why.
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Misc/FileHelper.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "Serialization/JsonSerializer.h"

#include <cstdint>
#include <cstring>

namespace
{
// Traps instead of returning, so the fuzzer records the input as a crash.
[[noreturn]] void Fail() { __builtin_trap(); }

// A high surrogate (D800 to DBFF) must be followed directly by a low one (DC00 to DFFF), which is
// then skipped over. A low surrogate on its own fails. Example: D83D DE00 passes, while DE00 alone
// or D83D at the end fails.
bool IsValidUtf16(const FString& Text)
{
    for (int32 Index = 0; Index < Text.Len(); ++Index)
    {
        const TCHAR Unit = Text[Index];
        if (Unit >= 0xD800 && Unit <= 0xDBFF)
        {
            if (Index + 1 >= Text.Len() || Text[Index + 1] < 0xDC00 || Text[Index + 1] > 0xDFFF)
            {
                return false;
            }
            ++Index;
        }
        else if (Unit >= 0xDC00 && Unit <= 0xDFFF)
        {
            return false;
        }
    }
    return true;
}

// Compares strictly: kinds must match, strings compare by their std string form, numbers compare
// by their bytes so that 0.0 and -0.0 differ, and objects compare key order as well as keys. An
// invalid pointer on either side counts as a difference.
bool SameTree(const TSharedPtr<FJsonValue>& A, const TSharedPtr<FJsonValue>& B)
{
    if (!A.IsValid() || !B.IsValid() || A->Type != B->Type)
    {
        return false;
    }
    switch (A->Type)
    {
    case EJson::None:
    case EJson::Null:
        return true;
    case EJson::String:
    {
        FString StringA, StringB;
        return A->TryGetString(StringA) && B->TryGetString(StringB) && StringA.GetStdString() == StringB.GetStdString();
    }
    case EJson::Number:
    {
        double NumberA = 0, NumberB = 0;
        return A->TryGetNumber(NumberA) && B->TryGetNumber(NumberB) && std::memcmp(&NumberA, &NumberB, sizeof(double)) == 0;
    }
    case EJson::Boolean:
    {
        bool BoolA = false, BoolB = false;
        return A->TryGetBool(BoolA) && B->TryGetBool(BoolB) && BoolA == BoolB;
    }
    case EJson::Array:
    {
        const TArray<TSharedPtr<FJsonValue>>* ArrayA = nullptr;
        const TArray<TSharedPtr<FJsonValue>>* ArrayB = nullptr;
        if (!A->TryGetArray(ArrayA) || !B->TryGetArray(ArrayB) || ArrayA->Num() != ArrayB->Num())
        {
            return false;
        }
        for (int32 Index = 0; Index < ArrayA->Num(); ++Index)
        {
            if (!SameTree((*ArrayA)[Index], (*ArrayB)[Index]))
            {
                return false;
            }
        }
        return true;
    }
    case EJson::Object:
    {
        const TSharedPtr<FJsonObject>* ObjectA = nullptr;
        const TSharedPtr<FJsonObject>* ObjectB = nullptr;
        if (!A->TryGetObject(ObjectA) || !B->TryGetObject(ObjectB))
        {
            return false;
        }
        // GetKeys and GenerateValueArray walk the same map in the same order, so each index pairs
        // a key with its own value. That pairing is what makes member order part of the
        // comparison.
        TArray<FString> KeysA, KeysB;
        TArray<TSharedPtr<FJsonValue>> ValuesA, ValuesB;
        (*ObjectA)->Values.GetKeys(KeysA);
        (*ObjectB)->Values.GetKeys(KeysB);
        (*ObjectA)->Values.GenerateValueArray(ValuesA);
        (*ObjectB)->Values.GenerateValueArray(ValuesB);
        if (KeysA.Num() != KeysB.Num())
        {
            return false;
        }
        for (int32 Index = 0; Index < KeysA.Num(); ++Index)
        {
            if (KeysA[Index].GetStdString() != KeysB[Index].GetStdString() || !SameTree(ValuesA[Index], ValuesB[Index]))
            {
                return false;
            }
        }
        return true;
    }
    }
    // Reached only for a Type outside the kinds listed above.
    return false;
}

// The conversions every reader of a file makes, on every node; none may crash.
void ReadEveryWay(const TSharedPtr<FJsonValue>& Value)
{
    FString String;
    double Double;
    float Float;
    int32 Int32;
    uint32 UInt32;
    int64 Int64;
    bool Bool;
    Value->TryGetString(String);
    // Each target type narrows the same number in its own way, so huge, negative, fractional and
    // non-finite numbers go through every conversion.
    Value->TryGetNumber(Double);
    Value->TryGetNumber(Float);
    Value->TryGetNumber(Int32);
    Value->TryGetNumber(UInt32);
    Value->TryGetNumber(Int64);
    Value->TryGetBool(Bool);
    const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
    if (Value->TryGetArray(Array))
    {
        for (const TSharedPtr<FJsonValue>& Element : *Array)
        {
            ReadEveryWay(Element);
        }
    }
    const TSharedPtr<FJsonObject>* Object = nullptr;
    if (Value->TryGetObject(Object))
    {
        for (const auto& Member : (*Object)->Values)
        {
            ReadEveryWay(Member.Value);
        }
    }
}

template <class PrintPolicy>
void CheckRoundTrip(const TSharedPtr<FJsonValue>& Root)
{
    FString Written;
    // Failing to write a tree the reader produced is itself a failure.
    if (!FJsonSerializer::Serialize(Root, FString(), TJsonWriterFactory<TCHAR, PrintPolicy>::Create(&Written)))
    {
        Fail();
    }
    TSharedPtr<FJsonValue> Again;
    if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Written), Again) || !SameTree(Root, Again))
    {
        Fail();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size > (1u << 20))
    {
        return 0; // files past a megabyte say nothing new and slow the run
    }
    FString Text;
    FFileHelper::BufferToString(Text, Data, static_cast<int32>(Size));
    // Decoding must never yield a broken surrogate pair, whatever the bytes.
    if (!IsValidUtf16(Text))
    {
        Fail();
    }

    const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::Create(Text);
    TSharedPtr<FJsonValue> Root;
    // On refusal, Root must stay unset and the reader must give a non-empty error message.
    if (!FJsonSerializer::Deserialize(Reader, Root))
    {
        if (Root.IsValid() || Reader->GetErrorMessage().IsEmpty())
        {
            Fail();
        }
        return 0;
    }
    // The conversions run first, then the pretty and condensed writers each round trip the tree.
    ReadEveryWay(Root);
    CheckRoundTrip<TPrettyJsonPrintPolicy<TCHAR>>(Root);
    CheckRoundTrip<TCondensedJsonPrintPolicy<TCHAR>>(Root);

    TSharedPtr<FJsonObject> Object;
    // Reading the same text into an object must succeed exactly when the root read above is an
    // object, so a top-level array or scalar must be refused here.
    if (FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object) != (Root->Type == EJson::Object))
    {
        Fail();
    }
    return 0;
}
