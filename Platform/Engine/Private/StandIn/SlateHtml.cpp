// The drawn widget tree as a page a browser lays out as the editor would: boxes become flex rows and
// columns, slots carry their padding, size rule and alignment, and colours are shown in sRGB as
// Slate shows linear colours.
#include "../Slate/SlateAccess.h"

#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <string>

namespace UE::StandIn
{
namespace
{
FString Escape(const FString& Text)
{
    FString Out;
    for (int32 i = 0; i < Text.Len(); ++i)
    {
        const TCHAR C = Text[i];
        switch (C)
        {
        case u'&':
            Out += TEXT("&amp;");
            break;
        case u'<':
            Out += TEXT("&lt;");
            break;
        case u'>':
            Out += TEXT("&gt;");
            break;
        case u'"':
            Out += TEXT("&quot;");
            break;
        default:
            Out.AppendChar(C);
        }
    }
    return Out;
}

TArray<float> Numbers(const FString& Text)
{
    TArray<FString> Parts;
    Text.ParseIntoArray(Parts, TEXT(" "), true);
    TArray<float> Out;
    for (const FString& Part : Parts)
    {
        Out.Add(FCString::Atof(*Part));
    }
    return Out;
}

// "l t r b" (Slate's order) as CSS's "t r b l" in pixels.
FString CssPadding(const FString& Margin)
{
    const TArray<float> M = Numbers(Margin);
    if (M.Num() != 4)
    {
        return TEXT("0");
    }
    return FString::Printf(TEXT("%gpx %gpx %gpx %gpx"), M[1], M[2], M[3], M[0]);
}

FString CssColor(const FString& Linear)
{
    const TArray<float> C = Numbers(Linear);
    if (C.Num() != 4)
    {
        return TEXT("transparent");
    }
    const FColor S = FLinearColor(C[0], C[1], C[2], C[3]).ToFColor(true);
    return FString::Printf(TEXT("rgba(%d,%d,%d,%.3f)"), int32(S.R), int32(S.G), int32(S.B), C[3]);
}

// Slate sizes fonts in points at 96 dots per inch.
FString CssFont(const FString& Font)
{
    TArray<FString> Parts;
    Font.ParseIntoArray(Parts, TEXT(" "), true);
    const FString Typeface = Parts.Num() > 0 ? Parts[0] : FString(TEXT("Regular"));
    const float Points = Parts.Num() > 1 ? FCString::Atof(*Parts[1]) : 9.f;
    const bool bBold = Typeface.Contains(TEXT("Bold"));
    const bool bItalic = Typeface.Contains(TEXT("Italic"));
    return FString::Printf(TEXT("font-size:%.2fpx;font-weight:%s;font-style:%s;"), Points * 96.f / 72.f, bBold ? TEXT("700") : TEXT("400"),
                           bItalic ? TEXT("italic") : TEXT("normal"));
}

FString AlignItems(const FString& HAlign)
{
    if (HAlign == TEXT("left"))
    {
        return TEXT("flex-start");
    }
    if (HAlign == TEXT("center"))
    {
        return TEXT("center");
    }
    if (HAlign == TEXT("right"))
    {
        return TEXT("flex-end");
    }
    return TEXT("stretch");
}

FString JustifyContent(const FString& VAlign)
{
    if (VAlign == TEXT("center"))
    {
        return TEXT("center");
    }
    if (VAlign == TEXT("bottom"))
    {
        return TEXT("flex-end");
    }
    return TEXT("flex-start");
}

FString DataAttributes(const FDrawnWidget& W)
{
    return FString::Printf(TEXT(" data-role=\"%s\" data-type=\"%s\""), *Escape(W.Role), *Escape(W.Type));
}

void RenderNode(const FDrawnWidget& W, FString& Out);

void RenderChildren(const FDrawnWidget& W, FString& Out)
{
    for (const FDrawnWidget& Child : W.Children)
    {
        RenderNode(Child, Out);
    }
}

// The slot a parent gave W, as a flex item that lays W out inside it.
void RenderInSlot(const FDrawnWidget& W, FString& Out, const FString& Body)
{
    if (W.Slot.Num() == 0)
    {
        Out += Body;
        return;
    }
    FString Flex = TEXT("flex:0 0 auto;");
    const FString Size = W.GetSlot(TEXT("size"));
    if (Size.StartsWith(TEXT("fill")))
    {
        Flex = FString::Printf(TEXT("flex:%s 1 0;min-width:0;"), *Size.RightChop(5));
    }
    Out += FString::Printf(TEXT("<div class=\"slot\" style=\"%sdisplay:flex;flex-direction:column;padding:%s;align-items:%s;justify-content:%s;\">"),
                           *Flex, *CssPadding(W.GetSlot(TEXT("padding"))), *AlignItems(W.GetSlot(TEXT("halign"))),
                           *JustifyContent(W.GetSlot(TEXT("valign"))));
    Out += Body;
    Out += TEXT("</div>");
}

void RenderNode(const FDrawnWidget& W, FString& Out)
{
    if (W.Visibility == TEXT("Collapsed") || W.Role == TEXT("none"))
    {
        return;
    }
    const FString Hidden = W.Visibility == TEXT("Hidden") ? TEXT("visibility:hidden;") : TEXT("");
    const FString Disabled = W.bEnabled ? TEXT("") : TEXT("opacity:0.45;");
    FString Body;
    if (W.Role == TEXT("tab"))
    {
        Body += FString::Printf(TEXT("<section class=\"tab\"%s style=\"display:flex;flex-direction:column;%s\">"), *DataAttributes(W), *Hidden);
        Body += FString::Printf(TEXT("<header class=\"tab-title\">%s</header>"), *Escape(W.Text));
        Body += FString::Printf(TEXT("<div class=\"tab-body\" style=\"display:flex;flex-direction:column;background:%s;\">"),
                                *CssColor(W.GetStyle(TEXT("background"))));
        RenderChildren(W, Body);
        Body += TEXT("</div></section>");
    }
    else if (W.Role == TEXT("border") || W.Role == TEXT("box") || W.Role == TEXT("widget"))
    {
        FString Style = Hidden + Disabled + TEXT("display:flex;flex-direction:column;");
        if (W.Role == TEXT("border"))
        {
            Style += FString::Printf(TEXT("background:%s;border-radius:2px;"), *CssColor(W.GetStyle(TEXT("background"))));
        }
        if (!W.GetStyle(TEXT("width")).IsEmpty())
        {
            Style += FString::Printf(TEXT("width:%spx;"), *W.GetStyle(TEXT("width")));
        }
        if (!W.GetStyle(TEXT("height")).IsEmpty())
        {
            Style += FString::Printf(TEXT("height:%spx;"), *W.GetStyle(TEXT("height")));
        }
        Body += FString::Printf(TEXT("<div class=\"%s\"%s style=\"%s\">"), *W.Role, *DataAttributes(W), *Style);
        RenderChildren(W, Body);
        Body += TEXT("</div>");
    }
    else if (W.Role == TEXT("column") || W.Role == TEXT("row"))
    {
        Body += FString::Printf(TEXT("<div class=\"%s\"%s style=\"%s%sdisplay:flex;flex-direction:%s;\">"), *W.Role, *DataAttributes(W), *Hidden,
                                *Disabled, W.Role == TEXT("row") ? TEXT("row") : TEXT("column"));
        RenderChildren(W, Body);
        Body += TEXT("</div>");
    }
    else if (W.Role == TEXT("text"))
    {
        Body += FString::Printf(TEXT("<span class=\"text\"%s style=\"%s%s%scolor:%s;white-space:%s;\">%s</span>"), *DataAttributes(W), *Hidden,
                                *Disabled, *CssFont(W.GetStyle(TEXT("font"))), *CssColor(W.GetStyle(TEXT("color"))),
                                W.GetStyle(TEXT("wrap")).IsEmpty() ? TEXT("pre") : TEXT("normal"), *Escape(W.Text));
    }
    else if (W.Role == TEXT("button"))
    {
        Body += FString::Printf(TEXT("<button class=\"button\"%s type=\"button\" style=\"%s%sbackground:%s;padding:%s;\"%s>"), *DataAttributes(W),
                                *Hidden, *Disabled, *CssColor(W.GetStyle(TEXT("background"))), *CssPadding(W.GetStyle(TEXT("padding"))),
                                W.bEnabled ? TEXT("") : TEXT(" disabled"));
        RenderChildren(W, Body);
        Body += TEXT("</button>");
    }
    else if (W.Role == TEXT("radio") || W.Role == TEXT("checkbox"))
    {
        Body += FString::Printf(TEXT("<label class=\"%s\"%s style=\"%s%s\"><input type=\"%s\"%s%s>"), *W.Role, *DataAttributes(W), *Hidden, *Disabled,
                                W.Role == TEXT("radio") ? TEXT("radio") : TEXT("checkbox"), W.bChecked ? TEXT(" checked") : TEXT(""),
                                W.bEnabled ? TEXT("") : TEXT(" disabled"));
        RenderChildren(W, Body);
        Body += TEXT("</label>");
    }
    else if (W.Role == TEXT("separator"))
    {
        const bool bHorizontal = W.GetStyle(TEXT("orientation")) != TEXT("vertical");
        Body += FString::Printf(TEXT("<div class=\"separator\"%s style=\"%s%s:%spx;background:#3a3a3a;\"></div>"), *DataAttributes(W), *Hidden,
                                bHorizontal ? TEXT("height") : TEXT("width"), *W.GetStyle(TEXT("thickness")));
    }
    else if (W.Role == TEXT("number"))
    {
        Body += FString::Printf(TEXT("<input class=\"number\"%s type=\"text\" inputmode=\"numeric\" value=\"%s\" data-slider=\"%s\" "
                                     "style=\"%s%smin-width:%spx;width:%spx;\"%s>"),
                                *DataAttributes(W), *Escape(W.Text), *Escape(W.GetStyle(TEXT("slider"))), *Hidden, *Disabled,
                                *W.GetStyle(TEXT("min-width")), *W.GetStyle(TEXT("min-width")), W.bEnabled ? TEXT("") : TEXT(" disabled"));
    }
    else
    {
        Body += FString::Printf(TEXT("<div%s style=\"display:flex;flex-direction:column;%s\">"), *DataAttributes(W), *Hidden);
        RenderChildren(W, Body);
        Body += TEXT("</div>");
    }
    RenderInSlot(W, Out, Body);
}
}

FString RenderHtmlPage(const FDrawnWidget& Tree, const FString& Title)
{
    FString Page = TEXT("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">");
    Page += FString::Printf(TEXT("<title>%s</title>"), *Escape(Title));
    Page += TEXT("<style>\n"
                 "body{margin:0;padding:16px;background:#101010;color:#b8b8b8;font-family:Roboto,'DejaVu Sans',sans-serif;"
                 "display:flex;align-items:flex-start;}\n"
                 ".tab{min-width:640px;border:1px solid #050505;box-shadow:0 2px 8px #000;}\n"
                 ".tab-title{background:#2f2f2f;color:#e0e0e0;font-size:12px;padding:6px 12px;border-bottom:2px solid #e08c00;}\n"
                 ".button{border:1px solid #0b0b0b;border-radius:3px;color:#d8d8d8;display:flex;flex-direction:column;"
                 "font:inherit;cursor:pointer;}\n"
                 ".radio,.checkbox{display:flex;flex-direction:row;align-items:center;gap:2px;}\n"
                 ".number{background:#0f0f0f;color:#d8d8d8;border:1px solid #3a3a3a;border-radius:2px;padding:2px 4px;font-size:12px;}\n"
                 "</style></head>\n<body>\n");
    RenderNode(Tree, Page);
    Page += TEXT("\n</body></html>\n");
    return Page;
}

bool WriteHtmlPage(const TSharedRef<SWidget>& Root, const FString& Title, const FString& Path)
{
    const FDrawnWidget Tree = DrawWidget(Root);
    IFileManager::Get().MakeDirectory(*FPaths::GetPath(Path), true);
    return FFileHelper::SaveStringToFile(RenderHtmlPage(Tree, Title), *Path, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM);
}
}
