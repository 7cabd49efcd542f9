/*
 * The base source factory offers no creation panel and creates no source: both methods return
 * empty shared pointers.
 */
#include "LiveLinkSourceFactory.h"

#include "ILiveLinkSource.h"

TSharedPtr<SWidget> ULiveLinkSourceFactory::BuildCreationPanel(FOnLiveLinkSourceCreated OnLiveLinkSourceCreated) const
{
    return TSharedPtr<SWidget>();
}

TSharedPtr<ILiveLinkSource> ULiveLinkSourceFactory::CreateSource(const FString& ConnectionString) const
{
    return TSharedPtr<ILiveLinkSource>();
}
