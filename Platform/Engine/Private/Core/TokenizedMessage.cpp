/*
 * Builds a severity-tagged message from a list of shared tokens. Create seeds it with one text
 * token unless the text is empty, AddToken appends a token and returns the message for chaining,
 * and ToText joins each token's text with no separator.
 */
#include "Logging/TokenizedMessage.h"

TSharedRef<FTokenizedMessage> FTokenizedMessage::Create(EMessageSeverity::Type InSeverity, const FText& InMessageText)
{
    TSharedRef<FTokenizedMessage> Message = MakeShareable(new FTokenizedMessage());
    Message->SetSeverity(InSeverity);
    if (!InMessageText.IsEmpty())
    {
        Message->AddToken(FTextToken::Create(InMessageText));
    }
    return Message;
}

TSharedRef<FTokenizedMessage> FTokenizedMessage::AddToken(const TSharedRef<IMessageToken>& InToken)
{
    MessageTokens.Add(InToken);
    return AsShared();
}

FText FTokenizedMessage::ToText() const
{
    FString Joined;
    for (const TSharedRef<IMessageToken>& Token : MessageTokens)
    {
        Joined += Token->ToText().ToString();
    }
    return FText::FromString(Joined);
}
