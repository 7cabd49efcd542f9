// The stand-in editor as the plugin's editor code uses it: the core ticker's schedule, spawning into
// the editor world and starting Play In Editor, an animation class set on a component, object
// iteration's filters, and localisable texts in the current culture.
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshActor.h"
#include "Components/SkeletalMeshComponent.h"
#include "Containers/Ticker.h"
#include "Editor.h"
#include "Engine/BlueprintGeneratedClass.h"
#include "EngineTestHelpers.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "Internationalization/Internationalization.h"
#include "StandIn/AnimHooks.h"
#include "StandIn/BlueprintHooks.h"
#include "StandIn/EditorHooks.h"
#include "StandIn/LocalizationHooks.h"
#include "UObject/UObjectIterator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(CoreTicker, FiresAfterItsDelayAgainEachIntervalAndStopsWhenAskedOrRemoved)
{
    FTicker Ticker;
    std::vector<std::string> Fired;
    // OnceLeft drops from 1 to 0 on the first call, so the delegate returns false then and is not
    // called again.
    int32 OnceLeft = 1;
    Ticker.AddTicker(FTickerDelegate::CreateLambda([&](float Delta) {
                         Fired.push_back("half " + std::to_string(Delta));
                         return true;
                     }),
                     0.5f);
    Ticker.AddTicker(FTickerDelegate::CreateLambda([&](float) {
                         Fired.push_back("once");
                         return --OnceLeft > 0;
                     }));
    const FTickerDelegate Removed = FTickerDelegate::CreateLambda([&](float) {
        Fired.push_back("removed");
        return true;
    });
    // AddTicker returns the delegate's own handle. Removing by that handle before any Tick means
    // "removed" is never recorded.
    const FDelegateHandle RemovedHandle = Ticker.AddTicker(Removed, 0.25f);
    EXPECT_EQ(RemovedHandle, Removed.GetHandle());
    Ticker.RemoveTicker(RemovedHandle);

    // Four ticks of 0.25 s reach 0.25, 0.5, 0.75 and 1.0 s. The zero-delay ticker fires at 0.25,
    // and the 0.5 s ticker fires at 0.5 and again at 1.0, so its interval equals its delay.
    Ticker.Tick(0.25f);
    EXPECT_EQ(Fired, std::vector<std::string>{"once"}) << "a delay of 0 fires on the next tick; 0.5 s has not passed";
    Fired.clear();
    Ticker.Tick(0.25f);
    // std::to_string(0.25f) prints "0.250000", so the text shows the frame delta, not the time
    // elapsed.
    EXPECT_EQ(Fired, std::vector<std::string>{"half 0.250000"}) << "the delegate gets the frame's delta";
    Fired.clear();
    Ticker.Tick(0.25f);
    EXPECT_TRUE(Fired.empty()) << "the next firing is a whole interval later";
    Ticker.Tick(0.25f);
    EXPECT_EQ(Fired, std::vector<std::string>{"half 0.250000"});
}

TEST(CoreTicker, ATickerAddedWhileFiringWaitsForTheNextTick)
{
    FTicker Ticker;
    int32 InnerCalls = 0;
    // The outer delegate returns false, so it fires once. The ticker it adds during the first Tick
    // first runs on the second Tick, and returns false so it runs only then.
    Ticker.AddTicker(FTickerDelegate::CreateLambda([&](float) {
        Ticker.AddTicker(FTickerDelegate::CreateLambda([&](float) {
            ++InnerCalls;
            return false;
        }));
        return false;
    }));
    Ticker.Tick(0.1f);
    EXPECT_EQ(InnerCalls, 0);
    Ticker.Tick(0.1f);
    EXPECT_EQ(InnerCalls, 1);
    Ticker.Tick(0.1f);
    EXPECT_EQ(InnerCalls, 1);
}

// Each test gets a fresh editor engine, destroyed afterwards. EditorWorld reads the world from
// GEditor's editor world context.
class FEditorWorldTest : public ::testing::Test
{
protected:
    void SetUp() override { UE::StandIn::CreateEditorEngine(); }
    void TearDown() override { UE::StandIn::DestroyEngine(); }

    UWorld* EditorWorld() const { return GEditor->GetEditorWorldContext().World(); }
};

TEST_F(FEditorWorldTest, TheEditorHasOneEditorWorldAndNoPlaySession)
{
    ASSERT_NE(GEditor, nullptr);
    // GEditor and GEngine point at the same engine object.
    EXPECT_EQ(static_cast<UEngine*>(GEditor), GEngine);
    ASSERT_NE(EditorWorld(), nullptr);
    EXPECT_EQ(EditorWorld()->WorldType, EWorldType::Editor);
    EXPECT_FALSE(GEditor->IsPlaySessionInProgress());
    EXPECT_EQ(GEditor->PlayWorld, nullptr);
}

TEST_F(FEditorWorldTest, SpawnActorPlacesTheRootAndRefusesWhatTheEngineRefuses)
{
    // The template SpawnActor places the root component at the given location and rotation. The
    // root is the skeletal mesh component, which starts with no mesh and no animation instance.
    ASkeletalMeshActor* Actor = EditorWorld()->SpawnActor<ASkeletalMeshActor>(FVector(1.f, 2.f, 3.f), FRotator(0.f, 90.f, 0.f));
    ASSERT_NE(Actor, nullptr);
    EXPECT_EQ(Actor->GetWorld(), EditorWorld());
    EXPECT_EQ(Actor->GetActorLocation(), FVector(1.f, 2.f, 3.f));
    EXPECT_NEAR(Actor->GetActorRotation().Yaw, 90.f, 1e-3f);
    ASSERT_NE(Actor->GetSkeletalMeshComponent(), nullptr);
    EXPECT_EQ(Actor->GetRootComponent(), Actor->GetSkeletalMeshComponent());
    EXPECT_EQ(Actor->GetSkeletalMeshComponent()->SkeletalMesh, nullptr);
    EXPECT_EQ(Actor->GetSkeletalMeshComponent()->GetAnimInstance(), nullptr);

    // FLogCapture collects log lines. It is cleared before each refused case, so every case must
    // log exactly one "SpawnActor failed" warning.
    FLogCapture Log;
    FActorSpawnParameters Named;
    // Reusing the first actor's name makes the third case clash with an actor already in the
    // world.
    Named.Name = Actor->GetFName();
    const struct
    {
        const char* Case;
        UClass* Class;
        FActorSpawnParameters Parameters;
    } Refused[] = {
        {"no class", nullptr, {}},
        {"not an actor", USkeletalMeshComponent::StaticClass(), {}},
        {"name taken", ASkeletalMeshActor::StaticClass(), Named},
    };
    for (const auto& Case : Refused)
    {
        SCOPED_TRACE(Case.Case);
        Log.Clear();
        // This non-template overload gets null location and rotation pointers.
        EXPECT_EQ(EditorWorld()->SpawnActor(Case.Class, nullptr, nullptr, Case.Parameters), nullptr);
        EXPECT_EQ(Log.Count("SpawnActor failed", ELogVerbosity::Warning), 1u);
    }
    // After three refusals the world still holds only the first actor.
    EXPECT_EQ(EditorWorld()->GetActors().Num(), 1);
}

TEST_F(FEditorWorldTest, AnAnimationClassGetsAnInstanceOnceTheComponentHasAMesh)
{
    // The mesh is registered under its package path, so LoadObject finds it at "Package.Object".
    // LoadClass finds the Blueprint class by its "_C" name.
    USkeletalMesh* Mesh = UE::StandIn::MakeSkeletalMeshAsset(UE::StandIn::MakeMannequin(), TEXT("/Game/EditorWorldTest/SKM_Anim"));
    ASSERT_NE(Mesh, nullptr);
    EXPECT_EQ(LoadObject<USkeletalMesh>(nullptr, TEXT("/Game/EditorWorldTest/SKM_Anim.SKM_Anim")), Mesh);
    UClass* AnimClass = UE::StandIn::MakeBlueprintClass(UAnimInstance::StaticClass(), TEXT("/Game/EditorWorldTest/ABP_Anim"));
    ASSERT_NE(AnimClass, nullptr);
    EXPECT_EQ(LoadClass<UAnimInstance>(nullptr, TEXT("/Game/EditorWorldTest/ABP_Anim.ABP_Anim_C")), AnimClass);

    USkeletalMeshComponent* Component = EditorWorld()->SpawnActor<ASkeletalMeshActor>()->GetSkeletalMeshComponent();
    // The class is set before there is a mesh, so no instance exists yet. SetSkeletalMesh then
    // creates one of that class, outered to the component, using the mesh's skeleton.
    Component->SetAnimInstanceClass(AnimClass);
    EXPECT_EQ(Component->GetAnimInstance(), nullptr) << "nothing to animate yet";
    Component->SetSkeletalMesh(Mesh);
    ASSERT_NE(Component->GetAnimInstance(), nullptr);
    EXPECT_EQ(Component->GetAnimInstance()->GetClass(), AnimClass);
    EXPECT_EQ(Component->GetAnimInstance()->GetOuter(), Component);
    EXPECT_EQ(Component->GetAnimInstance()->CurrentSkeleton, Mesh->Skeleton);

    UAnimInstance* Before = Component->GetAnimInstance();
    // Clearing the class drops the instance and marks the old one pending kill. Before keeps the
    // pointer so this can be checked.
    Component->SetAnimInstanceClass(nullptr);
    EXPECT_EQ(Component->GetAnimInstance(), nullptr);
    EXPECT_TRUE(Before->IsPendingKill());
}

TEST_F(FEditorWorldTest, APlaySessionStartsOnlyFromAQueuedRequestAndCopiesTheCharacters)
{
    FLogCapture Log;
    // Without a queued request, the start is refused with one warning and no session begins.
    GEditor->StartQueuedPlaySessionRequest();
    EXPECT_FALSE(GEditor->IsPlayingSessionInEditor());
    EXPECT_EQ(Log.Count("called with no request queued", ELogVerbosity::Warning), 1u);

    USkeletalMesh* Mesh = UE::StandIn::MakeSkeletalMeshAsset(UE::StandIn::MakeMannequin(), TEXT("/Game/EditorWorldTest/SKM_Pie"));
    ASkeletalMeshActor* Actor = EditorWorld()->SpawnActor<ASkeletalMeshActor>(FVector(0.f, 0.f, 120.f), FRotator::ZeroRotator);
    Actor->GetSkeletalMeshComponent()->SetSkeletalMesh(Mesh);

    // RequestPlaySession only queues a request. StartQueuedPlaySessionRequest starts the session
    // and clears the queued flag.
    GEditor->RequestPlaySession(FRequestPlaySessionParams());
    EXPECT_TRUE(GEditor->IsPlaySessionRequestQueued());
    EXPECT_FALSE(GEditor->IsPlayingSessionInEditor());
    GEditor->StartQueuedPlaySessionRequest();
    EXPECT_FALSE(GEditor->IsPlaySessionRequestQueued());
    ASSERT_TRUE(GEditor->IsPlayingSessionInEditor());
    ASSERT_NE(GEditor->PlayWorld, nullptr);
    EXPECT_EQ(GEditor->PlayWorld->WorldType, EWorldType::PIE);
    // The PIE world holds its own copy of the one editor actor, a different object with the same
    // mesh and location.
    ASSERT_EQ(GEditor->PlayWorld->GetActors().Num(), 1);
    const ASkeletalMeshActor* Copy = Cast<ASkeletalMeshActor>(GEditor->PlayWorld->GetActors()[0]);
    ASSERT_NE(Copy, nullptr);
    EXPECT_NE(Copy, Actor);
    EXPECT_EQ(Copy->GetSkeletalMeshComponent()->SkeletalMesh, Mesh);
    EXPECT_EQ(Copy->GetActorLocation(), FVector(0.f, 0.f, 120.f));
    // Play adds a second world context. EndPlayMap removes it, clears PlayWorld and marks the
    // copied actors pending kill.
    EXPECT_EQ(GEditor->GetWorldContexts().Num(), 2);

    GEditor->EndPlayMap();
    EXPECT_FALSE(GEditor->IsPlayingSessionInEditor());
    EXPECT_EQ(GEditor->PlayWorld, nullptr);
    EXPECT_TRUE(Copy->IsPendingKill());
    EXPECT_EQ(GEditor->GetWorldContexts().Num(), 1);
}

TEST(ObjectIterator, LeavesOutClassDefaultsByDefaultButVisitsObjectsPendingDestruction)
{
    UWorld* Live = NewObject<UWorld>();
    UWorld* Dying = NewObject<UWorld>();
    // An object pending kill is still visited by a default iterator. The class default object is
    // skipped.
    Dying->MarkPendingKill();
    const UObject* Default = GetDefault<UWorld>();
    const auto Visited = [](TObjectIterator<UWorld> It) {
        std::vector<const UObject*> Out;
        for (; It; ++It)
        {
            Out.push_back(*It);
        }
        return Out;
    };
    const auto Has = [](const std::vector<const UObject*>& Objects, const UObject* Object) {
        return std::find(Objects.begin(), Objects.end(), Object) != Objects.end();
    };
    const std::vector<const UObject*> ByDefault = Visited(TObjectIterator<UWorld>());
    EXPECT_TRUE(Has(ByDefault, Live));
    EXPECT_TRUE(Has(ByDefault, Dying));
    EXPECT_FALSE(Has(ByDefault, Default));

    // RF_NoFlags excludes nothing, so the class default object is visited.
    const std::vector<const UObject*> Everything = Visited(TObjectIterator<UWorld>(RF_NoFlags));
    EXPECT_TRUE(Has(Everything, Default));
    // Excluding the internal PendingKill flag as well, with derived classes included, leaves out
    // Dying but keeps Live.
    const std::vector<const UObject*> Living = Visited(TObjectIterator<UWorld>(RF_ClassDefaultObject, true, EInternalObjectFlags::PendingKill));
    EXPECT_TRUE(Has(Living, Live));
    EXPECT_FALSE(Has(Living, Dying));
}

TEST(Localization, TextsShowTheCurrentCulturesTranslationOfTheirOwnSource)
{
    // The reset starts the test from "en" with no translations. Switching to "ja" is refused while
    // it has no strings.
    UE::StandIn::ResetLocalization();
    EXPECT_EQ(Utf8(FInternationalization::Get().GetCurrentCulture()->GetName()), "en");
    EXPECT_FALSE(FInternationalization::Get().SetCurrentCulture(TEXT("ja")));

    // Each translation is stored under culture, namespace and key, together with the source it
    // translates. The culture is still "en", so the text shows its source.
    UE::StandIn::AddLocalizedString(TEXT("ja"), TEXT("LocTest"), TEXT("Title"), TEXT("Body Pose"), TEXT("ボディポーズ"));
    UE::StandIn::AddLocalizedString(TEXT("ja"), TEXT("LocTest"), TEXT("Stale"), TEXT("Old source"), TEXT("古い"));
    EXPECT_EQ(NSLOCTEXT("LocTest", "Title", "Body Pose").ToString(), TEXT("Body Pose")) << "still English";

    ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("ja")));
    EXPECT_EQ(Utf8(FInternationalization::Get().GetCurrentCulture()->GetName()), "ja");
    const FText Title = NSLOCTEXT("LocTest", "Title", "Body Pose");
    EXPECT_EQ(Title.ToString(), TEXT("ボディポーズ"));
    // A text shown translated still reports its original English source string.
    EXPECT_EQ(FTextInspector::GetSourceString(Title) ? *FTextInspector::GetSourceString(Title) : FString(), TEXT("Body Pose"));
    // The "Stale" entry was stored for "Old source". This text's source is "New source", so the
    // translation is not used.
    EXPECT_EQ(NSLOCTEXT("LocTest", "Stale", "New source").ToString(), TEXT("New source")) << "a translation of another source is stale";
    EXPECT_EQ(NSLOCTEXT("LocTest", "Missing", "Untranslated").ToString(), TEXT("Untranslated"));

    // The reset drops the translations and returns the culture to "en".
    UE::StandIn::ResetLocalization();
    EXPECT_EQ(NSLOCTEXT("LocTest", "Title", "Body Pose").ToString(), TEXT("Body Pose"));
}
