// GEngine's on-screen messages: a key replaces its earlier line, -1 always adds one, lines expire.
#include "Engine/Engine.h"

#include "EngineTestHelpers.h"
#include "StandIn/AnimHooks.h"

#include <gtest/gtest.h>

namespace
{
// Each test gets its own engine: the constructor creates it and the destructor destroys it, so
// messages left by one test never reach the next.
class OnScreenMessages : public ::testing::Test
{
protected:
    OnScreenMessages() { UE::StandIn::CreateEngine(); }
    ~OnScreenMessages() override { UE::StandIn::DestroyEngine(); }
};
}

TEST_F(OnScreenMessages, AKeyReplacesItsEarlierLine)
{
    // Key 7 goes in before key 8, so in newest-first order the list reads "other", "first" before
    // the replacement below.
    GEngine->AddOnScreenDebugMessage(7, 1.f, FColor::Green, TEXT("first"));
    GEngine->AddOnScreenDebugMessage(8, 1.f, FColor::Green, TEXT("other"));
    // Passing the key as uint64 checks that this form still matches key 7. The result shows that
    // the replaced line moves to the front rather than keeping its old place, and takes the new
    // colour and time.
    GEngine->AddOnScreenDebugMessage(static_cast<uint64>(7), 2.f, FColor::Yellow, TEXT("second"));
    const TArray<FScreenMessageString> Messages = UE::StandIn::GetOnScreenDebugMessages();
    ASSERT_EQ(Messages.Num(), 2);
    EXPECT_EQ(Messages[0].ScreenMessage, FString(TEXT("second")));
    EXPECT_EQ(Messages[0].DisplayColor, FColor::Yellow);
    EXPECT_FLOAT_EQ(Messages[0].TimeToDisplay, 2.f);
    EXPECT_EQ(Messages[1].ScreenMessage, FString(TEXT("other")));
}

TEST_F(OnScreenMessages, KeyMinusOneAddsALineEveryTimeNewestFirst)
{
    GEngine->AddOnScreenDebugMessage(-1, 1.f, FColor::White, TEXT("a"));
    GEngine->AddOnScreenDebugMessage(-1, 1.f, FColor::White, TEXT("b"));
    const TArray<FScreenMessageString> Messages = UE::StandIn::GetOnScreenDebugMessages();
    ASSERT_EQ(Messages.Num(), 2);
    EXPECT_EQ(Messages[0].ScreenMessage, FString(TEXT("b")));
    EXPECT_EQ(Messages[1].ScreenMessage, FString(TEXT("a")));
}

TEST_F(OnScreenMessages, LinesGoWhenTheirTimeIsUp)
{
    GEngine->AddOnScreenDebugMessage(1, 0.5f, FColor::White, TEXT("short"));
    GEngine->AddOnScreenDebugMessage(2, 2.f, FColor::White, TEXT("long"));
    // Trace: one second outlasts the 0.5-second line, while the 2-second line keeps 1 second.
    UE::StandIn::TickOnScreenDebugMessages(1.f);
    const TArray<FScreenMessageString> Messages = UE::StandIn::GetOnScreenDebugMessages();
    ASSERT_EQ(Messages.Num(), 1);
    EXPECT_EQ(Messages[0].ScreenMessage, FString(TEXT("long")));
    // Re-adding a key restarts its time.
    GEngine->AddOnScreenDebugMessage(2, 2.f, FColor::White, TEXT("long"));
    // The re-add reset key 2 to 2 seconds, so 0.5 remains after 1.5 and the line stays; without
    // the reset it would have run out.
    UE::StandIn::TickOnScreenDebugMessages(1.5f);
    EXPECT_EQ(UE::StandIn::GetOnScreenDebugMessages().Num(), 1);
}
