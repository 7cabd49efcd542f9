/*
 * Keeps one style set in a static shared pointer for the module's lifetime. Initialize creates and
 * registers it once, Get hands it out, and Shutdown unregisters and releases it. Create builds the
 * set from one icon image under the plugin's Resources folder, as a 40-pixel brush and a 20-pixel
 * small brush.
 */
#include "kivamotStyle.h"

#include "Brushes/SlateImageBrush.h"
#include "Framework/Application/SlateApplication.h"
#include "Interfaces/IPluginManager.h"
#include "Rendering/SlateRenderer.h"
#include "Styling/SlateStyleRegistry.h"

TSharedPtr<FSlateStyleSet> FkivamotStyle::StyleInstance;

namespace
{
const FVector2D Icon20x20(20.f, 20.f);
const FVector2D Icon40x40(40.f, 40.f);
}

void FkivamotStyle::Initialize()
{
    // A second Initialize leaves the registered set as it is rather than registering another.
    if (!StyleInstance.IsValid())
    {
        StyleInstance = Create();
        FSlateStyleRegistry::RegisterSlateStyle(*StyleInstance);
    }
}

void FkivamotStyle::Shutdown()
{
    if (!StyleInstance.IsValid())
    {
        return;
    }
    FSlateStyleRegistry::UnRegisterSlateStyle(*StyleInstance);
    // Warns if anything else still holds the set, which would then outlive the shut-down.
    ensure(StyleInstance.IsUnique());
    StyleInstance.Reset();
}

FName FkivamotStyle::GetStyleSetName()
{
    static const FName StyleSetName(TEXT("kivamotStyle"));
    return StyleSetName;
}

TSharedRef<FSlateStyleSet> FkivamotStyle::Create()
{
    TSharedRef<FSlateStyleSet> Style = MakeShareable(new FSlateStyleSet(GetStyleSetName()));
    // Without the plugin's folder the images cannot be found; the renderer reports them missing when it
    // loads them, and the buttons still work.
    const TSharedPtr<IPlugin> Plugin = IPluginManager::Get().FindPlugin(TEXT("kivamot"));
    Style->SetContentRoot(Plugin.IsValid() ? Plugin->GetBaseDir() / TEXT("Resources") : FString(TEXT("Resources")));
    const FString Icon = Style->RootToContentDir(TEXT("Icon128"), TEXT(".png"));
    // Each key is the command context name and the command name joined by a dot, and the ".Small"
    // key serves the small tool-bar icon.
    Style->Set(TEXT("kivamot.OpenPluginWindow"), new FSlateImageBrush(Icon, Icon40x40));
    Style->Set(TEXT("kivamot.OpenPluginWindow.Small"), new FSlateImageBrush(Icon, Icon20x20));
    return Style;
}

void FkivamotStyle::ReloadTextures()
{
    if (FSlateApplication::IsInitialized())
    {
        FSlateApplication::Get().GetRenderer()->ReloadTextureResources();
    }
}

const ISlateStyle& FkivamotStyle::Get()
{
    // Calling Get before Initialize or after Shutdown halts here.
    check(StyleInstance.IsValid());
    return *StyleInstance;
}
