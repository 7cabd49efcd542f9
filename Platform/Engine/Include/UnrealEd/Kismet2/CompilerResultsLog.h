// Stand-in for the engine's UnrealEd Kismet2/CompilerResultsLog.h: the notes, warnings and errors of
// a Blueprint compile. "@@" in a message's format is replaced by a link to the next argument object.
#pragma once

#include "CoreMinimal.h"
#include "Logging/TokenizedMessage.h"
#include "UObject/WeakObjectPtrTemplates.h"

class UEdGraphNode;
class UObject;

// A link to the graph node (or another object) a message is about; reads as the node's list-view
// title, or the object's name.
class UNREALED_API FEdGraphToken : public IMessageToken
{
public:
    static TSharedRef<IMessageToken> Create(const UObject* InObject);
    EMessageToken GetType() const override { return EMessageToken::EdGraph; }
    const UObject* GetGraphObject() const { return GraphObject.Get(); }

private:
    FEdGraphToken(const UObject* InObject, const FText& InText);
    TWeakObjectPtr<const UObject> GraphObject;
};

// Game thread, for the compile it belongs to.
class UNREALED_API FCompilerResultsLog
{
public:
    explicit FCompilerResultsLog(bool bIsCompatibleWithEvents = true);
    virtual ~FCompilerResultsLog();

    TArray<TSharedRef<FTokenizedMessage>> Messages;
    int32 NumErrors = 0;
    int32 NumWarnings = 0;
    // Warnings are counted and kept, but not shown, while this is set.
    bool bSilentMode = false;

    template <typename... ArgTypes>
    TSharedRef<FTokenizedMessage> Error(const TCHAR* Format, ArgTypes... Args)
    {
        ++NumErrors;
        return AddTokenizedMessage(EMessageSeverity::Error, Format, {ToObject(Args)...});
    }
    template <typename... ArgTypes>
    TSharedRef<FTokenizedMessage> Warning(const TCHAR* Format, ArgTypes... Args)
    {
        ++NumWarnings;
        return AddTokenizedMessage(EMessageSeverity::Warning, Format, {ToObject(Args)...});
    }
    template <typename... ArgTypes>
    TSharedRef<FTokenizedMessage> Note(const TCHAR* Format, ArgTypes... Args)
    {
        return AddTokenizedMessage(EMessageSeverity::Info, Format, {ToObject(Args)...});
    }

private:
    template <typename T>
    static const UObject* ToObject(T* Object)
    {
        return Object;
    }
    template <typename T>
    static const UObject* ToObject(const T* Object)
    {
        return Object;
    }
    TSharedRef<FTokenizedMessage> AddTokenizedMessage(EMessageSeverity::Type Severity, const TCHAR* Format,
                                                      std::initializer_list<const UObject*> Objects);
};
