// Stand-in for the engine's SlateCore Widgets/DeclarativeSyntaxSupport.h: SNew, SAssignNew and the
// SLATE_* macros that declare a widget's construction arguments. Attribute getters bound to a member
// function must be const member functions, as in the engine.
#pragma once

#include "CoreMinimal.h"
#include "Layout/Children.h"
#include "Layout/Visibility.h"
#include "Misc/Attribute.h"
#include "Styling/ISlateStyle.h"
#include "Widgets/SNullWidget.h"
#include "Widgets/SWidget.h"

#include <tuple>
#include <utility>

// A content slot of a widget's arguments: SNullWidget until given.
struct TAlwaysValidWidget
{
    // TSharedRef cannot be null, so an unset slot holds SNullWidget::NullWidget. Code reading a
    // slot therefore always gets a widget.
    TAlwaysValidWidget() : Widget(SNullWidget::NullWidget) {}
    TSharedRef<SWidget> Widget;
};

// SLATE_NAMED_SLOT's accessor returns this short-lived helper. It makes `.Content()[ Child ]`
// store Child in the arguments' slot and hand the arguments back, so the chain continues.
template <typename DeclarationType>
struct NamedSlotProperty
{
    NamedSlotProperty(DeclarationType& InOwnerDeclaration, TAlwaysValidWidget& ContentToSet)
        : OwnerDeclaration(InOwnerDeclaration), SlotContent(ContentToSet)
    {
    }
    // Writes through the reference into the FArguments that built this helper. The helper must not
    // outlive that FArguments, which it doesn't when it is used only inside the declaration chain.
    DeclarationType& operator[](const TSharedRef<SWidget>& InChild)
    {
        SlotContent.Widget = InChild;
        return OwnerDeclaration;
    }

    DeclarationType& OwnerDeclaration;
    TAlwaysValidWidget& SlotContent;
};

// What every widget's arguments have.
struct FSlateBaseNamedArgs
{
    // With no setter called, a widget starts enabled and visible. The tooltip text and the tag
    // stay default-constructed.
    FSlateBaseNamedArgs() : _IsEnabled(true), _Visibility(EVisibility::Visible) {}

    TAttribute<FText> _ToolTipText;
    TAttribute<bool> _IsEnabled;
    TAttribute<EVisibility> _Visibility;
    FName _Tag;
};

// WidgetType::FArguments derives from this type through SLATE_BEGIN_ARGS. The shared setters can
// therefore return the widget's own FArguments, and a chain can mix Visibility(...) with that
// widget's own setters.
template <typename WidgetType>
struct TSlateBaseNamedArgs : public FSlateBaseNamedArgs
{
    typedef typename WidgetType::FArguments WidgetArgsType;
    // The downcast is valid only because every FArguments derives from
    // TSlateBaseNamedArgs<WidgetType> for its own widget.
    WidgetArgsType& Me() { return *static_cast<WidgetArgsType*>(this); }

    WidgetArgsType& ToolTipText(const TAttribute<FText>& InArg)
    {
        _ToolTipText = InArg;
        return Me();
    }
    WidgetArgsType& IsEnabled(const TAttribute<bool>& InArg)
    {
        _IsEnabled = InArg;
        return Me();
    }
    // Wraps the lambda in a getter delegate, so _IsEnabled is bound to the lambda rather than
    // holding a fixed bool.
    template <typename FunctorType>
    WidgetArgsType& IsEnabled_Lambda(FunctorType&& InFunctor)
    {
        _IsEnabled = TAttribute<bool>::Create(TAttribute<bool>::FGetter::CreateLambda(static_cast<FunctorType&&>(InFunctor)));
        return Me();
    }
    WidgetArgsType& Visibility(const TAttribute<EVisibility>& InArg)
    {
        _Visibility = InArg;
        return Me();
    }
    template <typename FunctorType>
    WidgetArgsType& Visibility_Lambda(FunctorType&& InFunctor)
    {
        _Visibility = TAttribute<EVisibility>::Create(TAttribute<EVisibility>::FGetter::CreateLambda(static_cast<FunctorType&&>(InFunctor)));
        return Me();
    }
    // The getter must be a const member function. CreateSP binds it through InUserObject, so the
    // object has to be managed by a shared pointer.
    template <class UserClass>
    WidgetArgsType& Visibility(UserClass* InUserObject, EVisibility (UserClass::*InFunc)() const)
    {
        _Visibility = TAttribute<EVisibility>::Create(TAttribute<EVisibility>::FGetter::CreateSP(InUserObject, InFunc));
        return Me();
    }
    WidgetArgsType& Tag(FName InTag)
    {
        _Tag = InTag;
        return Me();
    }
};

// Opens a public FArguments and ends with its constructor's name. The widget must write the
// initialisers and body straight after the macro, as `SLATE_BEGIN_ARGS(SHorizontalBox) {}` does.
// The typedef names FArguments again, the same type the base calls WidgetArgsType.
#define SLATE_BEGIN_ARGS(InWidgetType)                                  \
public:                                                                 \
    struct FArguments : public TSlateBaseNamedArgs<InWidgetType>        \
    {                                                                   \
        typedef FArguments WidgetArgsType;                              \
        FArguments()

// Closes the FArguments struct opened by SLATE_BEGIN_ARGS.
#define SLATE_END_ARGS() \
    };

// Declares _AttrName and a family of setters, each returning the arguments. The plain setter takes
// a TAttribute, which a bare value also converts to. _Static binds a free function. _Lambda binds
// a callable. _Raw binds a const method on a raw pointer whose lifetime stays the caller's. The
// shared-ref and pointer forms use CreateSP, and _UObject uses CreateUObject. Vars must match the
// function's extra parameters exactly, since both deduce VarTypes. For example, passing 1 for a
// float parameter fails to compile.
#define SLATE_ATTRIBUTE(AttrType, AttrName)                                                                                     \
    TAttribute<AttrType> _##AttrName;                                                                                         \
    WidgetArgsType& AttrName(const TAttribute<AttrType>& InAttribute)                                                          \
    {                                                                                                                          \
        _##AttrName = InAttribute;                                                                                             \
        return this->Me();                                                                                                     \
    }                                                                                                                          \
    template <typename... VarTypes>                                                                                            \
    WidgetArgsType& AttrName##_Static(AttrType (*InFunc)(VarTypes...), VarTypes... Vars)                                      \
    {                                                                                                                          \
        _##AttrName = TAttribute<AttrType>::Create(TAttribute<AttrType>::FGetter::CreateStatic(InFunc, Vars...));             \
        return this->Me();                                                                                                     \
    }                                                                                                                          \
    template <typename FunctorType>                                                                                            \
    WidgetArgsType& AttrName##_Lambda(FunctorType&& InFunctor)                                                                 \
    {                                                                                                                          \
        _##AttrName = TAttribute<AttrType>::Create(TAttribute<AttrType>::FGetter::CreateLambda(static_cast<FunctorType&&>(InFunctor))); \
        return this->Me();                                                                                                     \
    }                                                                                                                          \
    template <class UserClass, typename... VarTypes>                                                                           \
    WidgetArgsType& AttrName##_Raw(const UserClass* InUserObject, AttrType (UserClass::*InFunc)(VarTypes...) const, VarTypes... Vars) \
    {                                                                                                                          \
        _##AttrName = TAttribute<AttrType>::Create(TAttribute<AttrType>::FGetter::CreateRaw(InUserObject, InFunc, Vars...));  \
        return this->Me();                                                                                                     \
    }                                                                                                                          \
    template <class UserClass, typename... VarTypes>                                                                           \
    WidgetArgsType& AttrName(TSharedRef<UserClass> InUserObjectRef, AttrType (UserClass::*InFunc)(VarTypes...) const, VarTypes... Vars) \
    {                                                                                                                          \
        _##AttrName = TAttribute<AttrType>::Create(TAttribute<AttrType>::FGetter::CreateSP(InUserObjectRef, InFunc, Vars...)); \
        return this->Me();                                                                                                     \
    }                                                                                                                          \
    template <class UserClass, typename... VarTypes>                                                                           \
    WidgetArgsType& AttrName(UserClass* InUserObject, AttrType (UserClass::*InFunc)(VarTypes...) const, VarTypes... Vars)      \
    {                                                                                                                          \
        _##AttrName = TAttribute<AttrType>::Create(TAttribute<AttrType>::FGetter::CreateSP(InUserObject, InFunc, Vars...));   \
        return this->Me();                                                                                                     \
    }                                                                                                                          \
    template <class UserClass, typename... VarTypes>                                                                           \
    WidgetArgsType& AttrName##_UObject(UserClass* InUserObject, AttrType (UserClass::*InFunc)(VarTypes...) const, VarTypes... Vars) \
    {                                                                                                                          \
        _##AttrName = TAttribute<AttrType>::Create(TAttribute<AttrType>::FGetter::CreateUObject(InUserObject, InFunc, Vars...)); \
        return this->Me();                                                                                                     \
    }

// Declares a value argument and its setter, which takes the value by value and copies it in. There
// is no default initialiser here, so any default belongs in the FArguments constructor left open
// by SLATE_BEGIN_ARGS.
#define SLATE_ARGUMENT(ArgType, ArgName)    \
    ArgType _##ArgName;                     \
    WidgetArgsType& ArgName(ArgType InArg)  \
    {                                       \
        _##ArgName = InArg;                 \
        return this->Me();                  \
    }

// Stores only a pointer to the style, so the style must outlive every use of the arguments. The
// ISlateStyle pointer form checks that the style is non-null before looking StyleName up with
// GetWidgetStyle<ArgType>. The reference form skips that check.
#define SLATE_STYLE_ARGUMENT(ArgType, ArgName)                                             \
    const ArgType* _##ArgName;                                                            \
    WidgetArgsType& ArgName(const ArgType* InArg)                                         \
    {                                                                                     \
        _##ArgName = InArg;                                                               \
        return this->Me();                                                                \
    }                                                                                     \
    WidgetArgsType& ArgName(const ISlateStyle* InSlateStyle, const FName& StyleName)      \
    {                                                                                     \
        check(InSlateStyle);                                                              \
        _##ArgName = &InSlateStyle->GetWidgetStyle<ArgType>(StyleName);                   \
        return this->Me();                                                                \
    }                                                                                     \
    WidgetArgsType& ArgName(const ISlateStyle& InSlateStyle, const FName& StyleName)      \
    {                                                                                     \
        _##ArgName = &InSlateStyle.GetWidgetStyle<ArgType>(StyleName);                    \
        return this->Me();                                                                \
    }

// Declares a delegate member and setters for it: a ready delegate, a lambda, a raw-pointer method,
// a shared-pointer method (CreateSP, from a TSharedRef or a pointer) and a UObject method. Any
// Vars are passed to the delegate's Create call with the callable. Unlike SLATE_ATTRIBUTE,
// MethodType is left free, so non-const methods are accepted.
#define SLATE_EVENT(DelegateName, EventName)                                                           \
    DelegateName _##EventName;                                                                        \
    WidgetArgsType& EventName(const DelegateName& InDelegate)                                         \
    {                                                                                                 \
        _##EventName = InDelegate;                                                                    \
        return this->Me();                                                                            \
    }                                                                                                 \
    template <typename FunctorType, typename... VarTypes>                                             \
    WidgetArgsType& EventName##_Lambda(FunctorType&& InFunctor, VarTypes... Vars)                     \
    {                                                                                                 \
        _##EventName = DelegateName::CreateLambda(static_cast<FunctorType&&>(InFunctor), Vars...);    \
        return this->Me();                                                                            \
    }                                                                                                 \
    template <class UserClass, typename MethodType, typename... VarTypes>                             \
    WidgetArgsType& EventName##_Raw(UserClass* InUserObject, MethodType InFunc, VarTypes... Vars)     \
    {                                                                                                 \
        _##EventName = DelegateName::CreateRaw(InUserObject, InFunc, Vars...);                        \
        return this->Me();                                                                            \
    }                                                                                                 \
    template <class UserClass, typename MethodType, typename... VarTypes>                             \
    WidgetArgsType& EventName(TSharedRef<UserClass> InUserObjectRef, MethodType InFunc, VarTypes... Vars) \
    {                                                                                                 \
        _##EventName = DelegateName::CreateSP(InUserObjectRef, InFunc, Vars...);                      \
        return this->Me();                                                                            \
    }                                                                                                 \
    template <class UserClass, typename MethodType, typename... VarTypes>                             \
    WidgetArgsType& EventName(UserClass* InUserObject, MethodType InFunc, VarTypes... Vars)           \
    {                                                                                                 \
        _##EventName = DelegateName::CreateSP(InUserObject, InFunc, Vars...);                         \
        return this->Me();                                                                            \
    }                                                                                                 \
    template <class UserClass, typename MethodType, typename... VarTypes>                             \
    WidgetArgsType& EventName##_UObject(UserClass* InUserObject, MethodType InFunc, VarTypes... Vars) \
    {                                                                                                 \
        _##EventName = DelegateName::CreateUObject(InUserObject, InFunc, Vars...);                    \
        return this->Me();                                                                            \
    }

// The accessor passes *this as DeclarationType&, so DeclarationType must be the FArguments being
// declared. The member it refers to is declared after it, which a class body allows.
#define SLATE_NAMED_SLOT(DeclarationType, SlotName)                                  \
    NamedSlotProperty<DeclarationType> SlotName()                                    \
    {                                                                                \
        return NamedSlotProperty<DeclarationType>(*this, _##SlotName);               \
    }                                                                                \
    TAlwaysValidWidget _##SlotName;

// Adds operator[] on the arguments themselves, so `SNew(SFoo)[ Child ]` fills this slot without
// naming it.
#define SLATE_DEFAULT_SLOT(DeclarationType, SlotName)                \
    SLATE_NAMED_SLOT(DeclarationType, SlotName)                      \
    DeclarationType& operator[](const TSharedRef<SWidget>& InChild)  \
    {                                                                \
        _##SlotName.Widget = InChild;                                \
        return *this;                                                \
    }

// Slots records the pointers in the order the + operators ran, for example from `+
// SHorizontalBox::Slot()`. It does not copy the slots.
#define SLATE_SUPPORTS_SLOT(SlotType)                    \
    TArray<SlotType*> Slots;                             \
    WidgetArgsType& operator+(SlotType& SlotToAdd)       \
    {                                                    \
        Slots.Add(&SlotToAdd);                           \
        return this->Me();                               \
    }

// The arguments SNew passes to Construct after FArguments.
template <typename... ArgTypes>
struct TRequiredArgs
{
    // A tuple of decayed copies of the extra arguments given to SNew, kept until the named
    // arguments arrive.
    std::tuple<ArgTypes...> Args;

    template <typename WidgetType>
    void CallConstruct(const TSharedRef<WidgetType>& OnWidget, const typename WidgetType::FArguments& WithNamedArgs) const
    {
        // Expands the tuple after the named arguments, so SNew(SFoo, A, B) calls Construct(Args,
        // A, B). With no extras, it calls Construct(Args). The extras arrive as const references,
        // so Construct must take them by value or by const reference.
        std::apply([&](const auto&... Required) { OnWidget->Construct(WithNamedArgs, Required...); }, Args);
    }
};

namespace RequiredArgs
{
// Decays each argument's type, so references and arrays are stored as values rather than as
// references into the caller's expression.
template <typename... ArgTypes>
TRequiredArgs<std::decay_t<ArgTypes>...> MakeRequiredArgs(ArgTypes&&... InArgs)
{
    return TRequiredArgs<std::decay_t<ArgTypes>...>{std::tuple<std::decay_t<ArgTypes>...>(static_cast<ArgTypes&&>(InArgs)...)};
}
}

// What SNew builds: the widget, allocated at once, constructed when the arguments arrive (<<=).
template <class WidgetType, typename RequiredArgsPayloadType>
struct TDecl
{
    // The widget is allocated with its default constructor before any argument exists. Every
    // widget used with SNew must be default-constructible, and its real setup has to happen in
    // Construct.
    TDecl(const ANSICHAR* InType, const ANSICHAR* InFile, int32 OnLine, RequiredArgsPayloadType&& InRequiredArgs)
        : _Widget(MakeShareable(new WidgetType())), _RequiredArgs(static_cast<RequiredArgsPayloadType&&>(InRequiredArgs))
    {
        _Widget->SetDebugInfo(InType, InFile, OnLine);
    }

    // Gives OutVarToInit the widget before construction. In SAssignNew the variable is set before
    // `<<=` runs Construct. ExposeAsWidgetType must be WidgetType or a base of it for the
    // assignment to compile.
    template <class ExposeAsWidgetType>
    TDecl& Expose(TSharedPtr<ExposeAsWidgetType>& OutVarToInit)
    {
        OutVarToInit = _Widget;
        return *this;
    }
    template <class ExposeAsWidgetType>
    TDecl& Expose(TSharedRef<ExposeAsWidgetType>& OutVarToInit)
    {
        OutVarToInit = _Widget;
        return *this;
    }
    template <class ExposeAsWidgetType>
    TDecl& Expose(TWeakPtr<ExposeAsWidgetType>& OutVarToInit)
    {
        OutVarToInit = _Widget;
        return *this;
    }

    // Runs SWidgetConstruct with the shared arguments first, then the widget's Construct with the
    // same arguments and the required extras. The operator is const because only the widget, not
    // the TDecl, changes. `<<=` binds more loosely than `.`, `[]` and `+`, so the whole FArguments
    // chain is built before this runs.
    TSharedRef<WidgetType> operator<<=(const typename WidgetType::FArguments& InArgs) const
    {
        _Widget->SWidgetConstruct(InArgs);
        _RequiredArgs.CallConstruct(_Widget, InArgs);
        return _Widget;
    }

    const TSharedRef<WidgetType> _Widget;
    RequiredArgsPayloadType _RequiredArgs;
};

// WidgetType is given explicitly while the payload type is deduced. A constructor call would have
// to spell out both.
template <class WidgetType, typename RequiredArgsPayloadType>
TDecl<WidgetType, RequiredArgsPayloadType> MakeTDecl(const ANSICHAR* InType, const ANSICHAR* InFile, int32 OnLine,
                                                     RequiredArgsPayloadType&& InRequiredArgs)
{
    return TDecl<WidgetType, RequiredArgsPayloadType>(InType, InFile, OnLine, static_cast<RequiredArgsPayloadType&&>(InRequiredArgs));
}

// For example, `SNew(SHorizontalBox) + SHorizontalBox::Slot()[W]` expands to `MakeTDecl(...) <<=
// FArguments() + Slot()[W]`. Because + binds tighter than <<=, the slot joins the arguments before
// Construct runs.
#define SNew(WidgetType, ...) \
    MakeTDecl<WidgetType>(#WidgetType, __FILE__, __LINE__, RequiredArgs::MakeRequiredArgs(__VA_ARGS__)) <<= typename WidgetType::FArguments()

// Same as SNew, with Expose(ExposeAs) applied before `<<=`, so ExposeAs already holds the widget
// while Construct runs.
#define SAssignNew(ExposeAs, WidgetType, ...)                                                                  \
    MakeTDecl<WidgetType>(#WidgetType, __FILE__, __LINE__, RequiredArgs::MakeRequiredArgs(__VA_ARGS__)).Expose(ExposeAs) \
        <<= typename WidgetType::FArguments()
