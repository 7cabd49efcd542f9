// Everything the stand-in knows is in memory, so a package loader only has to finish objects a test
// marked as still waiting for their package (UE::StandIn::MarkAwaitingLoad).
#include "UObject/LinkerLoad.h"

#include "StandIn/AnimGraphHooks.h"
#include "UObject/Object.h"

#include <mutex>
#include <unordered_map>

namespace
{
std::mutex& PreloadMutex()
{
    static std::mutex Mutex;
    return Mutex;
}
std::unordered_map<const UObject*, int32>& PreloadCounts()
{
    static std::unordered_map<const UObject*, int32> Counts;
    return Counts;
}
FLinkerLoad& TheLinker()
{
    static FLinkerLoad Linker;
    return Linker;
}
}

FLinkerLoad* UObjectBaseUtility::GetLinker() const
{
    return HasAnyFlags(RF_NeedLoad) ? &TheLinker() : nullptr;
}

void FLinkerLoad::Preload(UObject* Object)
{
    if (!Object || !Object->HasAnyFlags(RF_NeedLoad))
    {
        return;
    }
    Object->ClearFlags(RF_NeedLoad);
    std::lock_guard<std::mutex> Guard(PreloadMutex());
    ++PreloadCounts()[Object];
}

namespace UE::StandIn
{
void MarkAwaitingLoad(UObject* Object)
{
    Object->SetFlags(RF_NeedLoad);
}

int32 GetPreloadCount(const UObject* Object)
{
    std::lock_guard<std::mutex> Guard(PreloadMutex());
    const auto It = PreloadCounts().find(Object);
    return It == PreloadCounts().end() ? 0 : It->second;
}
}
