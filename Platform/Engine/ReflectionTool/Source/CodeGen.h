// Writes what the engine's build expects from the header tool: one <Header>.generated.h per header
// (the GENERATED_BODY macros) and one <Module>.gen.cpp (the reflection tables and registration).
#pragma once

#include "Model.h"

#include <string>
#include <utility>
#include <vector>

namespace Uht
{
struct FModuleInfo
{
    std::string Name;     // "kivamot_runtime"
    std::string ApiMacro; // "KIVAMOT_RUNTIME_API"
};

// (file name, content) pairs, the .generated.h files in header order, then the .gen.cpp.
std::vector<std::pair<std::string, std::string>> GenerateModule(const FModuleInfo& Module, const std::vector<FHeader>& Headers);
}
