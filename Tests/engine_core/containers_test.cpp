/*
 * Tests the engine's core containers and helpers against the behaviour the engine has: TArray
 * taking its own elements while it grows, adders that return references, and removal that destroys
 * elements; TMap and TSet with keys that ignore case, and their iteration order; FString search,
 * split, path join and comparison defaults; UTF-8 conversion; shared pointer modes, weak pointers
 * and custom deleters; and single and multicast delegates. Each test builds its own values and
 * shares no state with the others.
 */
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"

#include "EngineTestHelpers.h"

#include <type_traits>

TEST(ArrayTest, AddingAnElementOfTheSameArrayWhileGrowingKeepsItsValue)
{
    TArray<FString> Names;
    Names.Add(TEXT("first"));
    // Fills up to the current capacity, so the next Add cannot fit without growing.
    while (Names.Num() < Names.Max())
    {
        Names.Add(TEXT("filler"));
    }
    Names.Add(Names[0]); // forces a reallocation while the argument lives in the old storage
    // Insert at 0 shifts every element while its argument refers to element 0 itself, so the value
    // has to survive the shift.
    Names.Insert(Names[0], 0);
    EXPECT_EQ(Utf8(Names.Last()), "first");
    EXPECT_EQ(Utf8(Names[0]), "first");
}

TEST(ArrayTest, GetRefAddersReturnTheNewElementWhileTheStorageGrows)
{
    TArray<FString> Values;
    for (int32 i = 0; i < 60; ++i)
    {
        // Odd and even indices use the two adders in turn. Each reference is used before the next
        // add, across the several growths that 60 elements need.
        FString& Added = (i % 2) ? Values.AddDefaulted_GetRef() : Values.Emplace_GetRef();
        Added = FString::FromInt(i);
    }
    for (int32 i = 0; i < 60; ++i)
    {
        EXPECT_EQ(Values[i], FString::FromInt(i));
    }
}

TEST(ArrayTest, RemovalKeepsOrderAndDestroysElements)
{
    TArray<int32> Values{5, 1, 5, 2, 5, 3};
    // Remove returns how many elements it took out, here three 5s, and the survivors keep their
    // order. After that, RemoveAt(0) leaves {2, 3} and Insert(9, 1) puts 9 between them.
    EXPECT_EQ(Values.Remove(5), 3);
    EXPECT_EQ(Values, (TArray<int32>{1, 2, 3}));
    Values.RemoveAt(0);
    Values.Insert(9, 1);
    EXPECT_EQ(Values, (TArray<int32>{2, 9, 3}));
    EXPECT_EQ(Values.Find(3), 2);
    EXPECT_EQ(Values.Find(4), INDEX_NONE);

    TArray<TSharedPtr<int32>> Owners;
    TSharedPtr<int32> Shared = MakeShared<int32>(1);
    Owners.Init(Shared, 3);
    // Shared plus its three copies makes 4. SetNum(1) must destroy the two dropped elements,
    // giving 2, and Empty the last one, giving 1.
    EXPECT_EQ(Shared.GetSharedReferenceCount(), 4);
    Owners.SetNum(1);
    EXPECT_EQ(Shared.GetSharedReferenceCount(), 2);
    Owners.Empty();
    EXPECT_EQ(Shared.GetSharedReferenceCount(), 1);
}

TEST(MapTest, IteratesInInsertionOrderAndReplacesInPlace)
{
    TMap<FName, FName> Map;
    const TCHAR* Keys[] = {TEXT("pelvis"), TEXT("l_hip"), TEXT("r_hip"), TEXT("spine1")};
    for (const TCHAR* Key : Keys)
    {
        Map.Add(FName(Key), FName(Key));
    }
    Map.Add(FName(TEXT("L_HIP")), FName(TEXT("thigh_l"))); // same key ignoring case: replaced in place
    Map.Remove(FName(TEXT("pelvis")));
    Map.Add(FName(TEXT("pelvis")), FName(TEXT("hips")));

    TArray<FString> Order;
    for (const auto& Pair : Map)
    {
        Order.Add(Pair.Key.ToString() + TEXT("=") + Pair.Value.ToString());
    }
    // Trace: "L_HIP" replaced only the value, so the key keeps its first spelling "l_hip". Pelvis
    // was removed and added again, so it moves from first to last.
    EXPECT_EQ(Utf8(FString::Join(Order, TEXT(","))), "l_hip=thigh_l,r_hip=r_hip,spine1=spine1,pelvis=hips");
    ASSERT_NE(Map.Find(FName(TEXT("SPINE1"))), nullptr);
    EXPECT_EQ(Map.FindRef(FName(TEXT("absent"))), FName());
}

TEST(MapTest, ManyKeysStayFindableAcrossGrowthAndRemoval)
{
    TMap<FString, int32> Map;
    for (int32 i = 0; i < 500; ++i)
    {
        Map.Add(FString::Printf(TEXT("Key%d"), i), i);
    }
    for (int32 i = 0; i < 500; i += 2)
    {
        // Removal uses upper-case keys and the later Find uses lower-case ones, so both rely on
        // FString keys comparing without case. The even keys go and 250 remain.
        EXPECT_EQ(Map.Remove(FString::Printf(TEXT("KEY%d"), i)), 1);
    }
    EXPECT_EQ(Map.Num(), 250);
    for (int32 i = 0; i < 500; ++i)
    {
        const int32* Found = Map.Find(FString::Printf(TEXT("key%d"), i));
        EXPECT_EQ(Found != nullptr, i % 2 == 1) << i;
    }
    auto It = Map.CreateIterator();
    // Key0 is gone, so iteration starts at Key1. After RemoveCurrent, ++ must step to Key3 and not
    // skip it.
    EXPECT_EQ(It.Value(), 1);
    It.RemoveCurrent();
    ++It;
    EXPECT_EQ(It.Value(), 3);
}

TEST(SetTest, KeepsOneOfEachInFirstSeenOrder)
{
    TSet<FName> Set;
    // bAlready starts true, so reading false back proves the first Add wrote it.
    bool bAlready = true;
    Set.Add(FName(TEXT("a")), &bAlready);
    EXPECT_FALSE(bAlready);
    Set.Add(FName(TEXT("b")));
    Set.Add(FName(TEXT("A")), &bAlready);
    EXPECT_TRUE(bAlready);
    EXPECT_EQ(Set.Num(), 2);
    EXPECT_TRUE(Set.Contains(FName(TEXT("B"))));
    // The duplicate "A" is not stored, so the first spelling "a" stays at the front.
    EXPECT_EQ(Set.Array()[0], FName(TEXT("a")));
}

TEST(StringTest, SearchAndSplitFollowTheEngineDefaults)
{
    const FString Path(TEXT("Binaries/Win64/kivamot_ws_sdk.dll"));
    EXPECT_TRUE(Path.EndsWith(TEXT(".DLL"))); // ignore case by default
    EXPECT_FALSE(Path.EndsWith(TEXT(".DLL"), ESearchCase::CaseSensitive));
    // Trace: "Binaries" fills indices 0 to 7 and "Win64" fills 9 to 13, so the last slash is at
    // 14.
    EXPECT_EQ(Path.Find(TEXT("/"), ESearchCase::IgnoreCase, ESearchDir::FromEnd), 14);
    FString Left, Right;
    ASSERT_TRUE(Path.Split(TEXT("/"), &Left, &Right, ESearchCase::IgnoreCase, ESearchDir::FromEnd));
    EXPECT_EQ(Utf8(Right), "kivamot_ws_sdk.dll");
    // The / operator joins with exactly one slash, whether the left side ends with one, the right
    // side starts with one, or neither does.
    EXPECT_EQ(Utf8(FString(TEXT("a/")) / TEXT("/b")), "a/b");
    EXPECT_EQ(Utf8(FString(TEXT("a")) / TEXT("b")), "a/b");
    EXPECT_TRUE(FString(TEXT("LocalHost")) == FString(TEXT("localhost")));
    EXPECT_FALSE(FString(TEXT("LocalHost")).Equals(TEXT("localhost")));
    TArray<FString> Parts;
    // With culling, the empty piece between the two commas is dropped, giving 2; without culling
    // there are 3.
    EXPECT_EQ(FString(TEXT("a,,b")).ParseIntoArray(Parts, TEXT(","), true), 2);
    EXPECT_EQ(FString(TEXT("a,,b")).ParseIntoArray(Parts, TEXT(","), false), 3);
    EXPECT_EQ(Utf8(FString(TEXT("  x y \t")).TrimStartAndEnd()), "x y");
}

TEST(StringTest, Utf8ConversionRoundTripsAndReplacesBrokenInput)
{
    const char* Source = "héllo 左肩 😀";
    const FString Wide(UTF8_TO_TCHAR(Source));
    EXPECT_EQ(Wide.Len(), 11); // the emoji takes two UTF-16 units
    EXPECT_STREQ(TCHAR_TO_UTF8(*Wide), Source);
    // The invalid byte after "a" and the three-byte sequence cut short at the end each become one
    // U+FFFD.
    const FString Broken(UTF8_TO_TCHAR("a\xff" "b\xe3\x81"));
    EXPECT_EQ(Broken.GetStdString(), std::u16string(u"a\uFFFDb\uFFFD"));
}

// As in the engine: the default mode is the not-thread-safe one, and the modes do not mix.
TEST(SharedPointerTest, ModesAreDistinctTypesThatDoNotConvert)
{
    EXPECT_EQ(ESPMode::Fast, ESPMode::NotThreadSafe);
    EXPECT_NE(ESPMode::Fast, ESPMode::ThreadSafe);
    EXPECT_FALSE((std::is_convertible<TSharedPtr<int32, ESPMode::ThreadSafe>, TSharedPtr<int32>>::value));
    EXPECT_FALSE((std::is_convertible<TSharedPtr<int32>, TSharedPtr<int32, ESPMode::ThreadSafe>>::value));
    EXPECT_FALSE((std::is_convertible<TSharedRef<int32, ESPMode::ThreadSafe>, TSharedPtr<int32>>::value));
}

TEST(SharedPointerTest, OwnershipWeakPointersAndDeletersInBothModes)
{
    struct FCounted : TSharedFromThis<FCounted, ESPMode::ThreadSafe>
    {
        explicit FCounted(int32& InAlive) : Alive(InAlive) { ++Alive; }
        ~FCounted() { --Alive; }
        int32& Alive;
    };
    int32 Alive = 0;
    TWeakPtr<FCounted, ESPMode::ThreadSafe> Weak;
    {
        TSharedPtr<FCounted, ESPMode::ThreadSafe> Owner = MakeShared<FCounted, ESPMode::ThreadSafe>(Alive);
        Weak = Owner;
        TSharedRef<FCounted, ESPMode::ThreadSafe> FromInside = Owner->AsShared();
        EXPECT_EQ(&FromInside.Get(), Owner.Get());
        // Owner and the reference from AsShared are two strong references to one object.
        EXPECT_EQ(Owner.GetSharedReferenceCount(), 2);
        EXPECT_TRUE(Weak.Pin().IsValid());
    }
    // Leaving the scope drops both strong references, so the object is destroyed even though Weak
    // still refers to it.
    EXPECT_EQ(Alive, 0);
    EXPECT_FALSE(Weak.IsValid());
    EXPECT_FALSE(Weak.Pin().IsValid());

    // A Fast pointer whose deleter hands the object back instead of deleting it, as a handle that
    // keeps another owner's reference does.
    int32 Deleted = 0;
    int32 Value = 7;
    {
        TSharedPtr<int32> Handle = MakeShareable(&Value, [&Deleted](int32*) { ++Deleted; });
        TSharedPtr<int32> Copy = Handle;
        Handle.Reset();
        EXPECT_EQ(*Copy, 7);
        // Resetting Handle while Copy lives does not run the deleter; it runs once, when Copy
        // leaves the scope.
        EXPECT_EQ(Deleted, 0);
    }
    EXPECT_EQ(Deleted, 1);
}

TEST(DelegateTest, BindingsCallTheirTargetAndSharedOnesLapseWithTheirObject)
{
    struct FTarget : TSharedFromThis<FTarget>
    {
        int32 Sum = 0;
        void Add(int32 V, int32 Payload) { Sum += V + Payload; }
    };
    TSharedPtr<FTarget> Target = MakeShared<FTarget>();
    TDelegate<void(int32)> ViaShared;
    ViaShared.BindSP(Target.ToSharedRef(), &FTarget::Add, 100);
    TDelegate<void(int32)> ViaRaw = TDelegate<void(int32)>::CreateRaw(Target.Get(), &FTarget::Add, 0);
    EXPECT_TRUE(ViaShared.ExecuteIfBound(1));
    ViaRaw.Execute(2);
    // Trace: the shared binding adds 1 plus payload 100, giving 101, and the raw binding adds 2
    // plus payload 0, giving 103.
    EXPECT_EQ(Target->Sum, 103);

    TMulticastDelegate<void(int32)> Multi;
    int32 Calls = 0;
    const FDelegateHandle First = Multi.AddLambda([&Calls](int32) { ++Calls; });
    Multi.AddLambda([&Calls, &Multi, First](int32) {
        ++Calls;
        Multi.Remove(First); // removing during a broadcast affects the next one
    });
    Multi.Broadcast(0);
    Multi.Broadcast(0);
    // The first broadcast calls both lambdas and removes the first one; the second broadcast calls
    // only the second lambda, so the total is 2 + 1 = 3.
    EXPECT_EQ(Calls, 3);

    Target.Reset();
    // BindSP keeps only a weak hold on its object, so once Target is reset the delegate reports
    // unbound and ExecuteIfBound does nothing.
    EXPECT_FALSE(ViaShared.IsBound());
    EXPECT_FALSE(ViaShared.ExecuteIfBound(1));
}
