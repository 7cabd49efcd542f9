/*
 * Holds the engine's on-screen debug messages. A keyed message replaces the one stored under the
 * same key. Key INDEX_NONE puts messages in a priority list that grows until
 * ClearOnScreenDebugMessages empties it.
 */
#include "Engine/Engine.h"

UEngine* GEngine = nullptr;

void UEngine::AddOnScreenDebugMessage(uint64 Key, float TimeToDisplay, FColor DisplayColor, const FString& DebugMessage, bool bNewerOnTop,
                                      const FVector2D& TextScale)
{
    FScreenMessageString NewMessage;
    NewMessage.Key = Key;
    NewMessage.ScreenMessage = DebugMessage;
    NewMessage.DisplayColor = DisplayColor;
    NewMessage.TimeToDisplay = TimeToDisplay;
    NewMessage.CurrentTimeDisplayed = 0.f;
    NewMessage.TextScale = TextScale;
    if (Key == static_cast<uint64>(INDEX_NONE))
    {
        // bNewerOnTop puts the message first; otherwise it goes last.
        if (bNewerOnTop)
        {
            PriorityScreenMessages.Insert(NewMessage, 0);
        }
        else
        {
            PriorityScreenMessages.Add(NewMessage);
        }
        return;
    }
    // The engine keys its map by the low 32 bits of the key.
    FScreenMessageString& Slot = ScreenMessages.FindOrAdd(static_cast<int32>(Key));
    Slot = NewMessage;
}

void UEngine::AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor, const FString& DebugMessage, bool bNewerOnTop,
                                      const FVector2D& TextScale)
{
    // The int32 key is sign-extended, so -1 becomes the all-ones value of INDEX_NONE and lands in
    // the priority list.
    AddOnScreenDebugMessage(static_cast<uint64>(static_cast<int64>(Key)), TimeToDisplay, DisplayColor, DebugMessage, bNewerOnTop, TextScale);
}

bool UEngine::OnScreenDebugMessageExists(uint64 Key)
{
    if (Key == static_cast<uint64>(INDEX_NONE))
    {
        // For the keyless case this only says whether any priority message exists.
        return PriorityScreenMessages.Num() > 0;
    }
    return ScreenMessages.Find(static_cast<int32>(Key)) != nullptr;
}

void UEngine::RemoveOnScreenDebugMessage(uint64 Key) { ScreenMessages.Remove(static_cast<int32>(Key)); }

void UEngine::ClearOnScreenDebugMessages()
{
    ScreenMessages.Empty();
    PriorityScreenMessages.Empty();
}
