// Stand-in for the engine's Logging/TokenizedMessage.h: a message made of tokens (plain text, links
// to objects) with a severity, as the compiler results and message logs show them.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Internationalization/Text.h"
#include "Templates/SharedPointer.h"

namespace EMessageSeverity
{
enum Type
{
    CriticalError = 0,
    Error = 1,
    PerformanceWarning = 2,
    Warning = 3,
    Info = 4,
};
}

enum class EMessageToken
{
    Action,
    AssetName,
    Documentation,
    Image,
    Object,
    Severity,
    Text,
    Tutorial,
    URL,
    EdGraph,
};

class IMessageToken : public TSharedFromThis<IMessageToken>
{
public:
    explicit IMessageToken(const FText& InText = FText()) : CachedText(InText) {}
    virtual ~IMessageToken() = default;
    virtual EMessageToken GetType() const = 0;
    // What the token reads as in the message's one-line text.
    virtual const FText& ToText() const { return CachedText; }

protected:
    FText CachedText;
};

class FTextToken : public IMessageToken
{
public:
    static TSharedRef<FTextToken> Create(const FText& InMessage) { return MakeShareable(new FTextToken(InMessage)); }
    EMessageToken GetType() const override { return EMessageToken::Text; }

private:
    explicit FTextToken(const FText& InMessage) : IMessageToken(InMessage) {}
};

class CORE_API FTokenizedMessage : public TSharedFromThis<FTokenizedMessage>
{
public:
    static TSharedRef<FTokenizedMessage> Create(EMessageSeverity::Type InSeverity, const FText& InMessageText = FText());

    TSharedRef<FTokenizedMessage> AddToken(const TSharedRef<IMessageToken>& InToken);
    const TArray<TSharedRef<IMessageToken>>& GetMessageTokens() const { return MessageTokens; }
    EMessageSeverity::Type GetSeverity() const { return Severity; }
    void SetSeverity(EMessageSeverity::Type InSeverity) { Severity = InSeverity; }
    // Every token's text, in order.
    FText ToText() const;

private:
    FTokenizedMessage() = default;
    TArray<TSharedRef<IMessageToken>> MessageTokens;
    EMessageSeverity::Type Severity = EMessageSeverity::Info;
};
