// Reads the reflection markup of one header into an FHeader.
#pragma once

#include "Lexer.h"
#include "Model.h"

namespace Uht
{
// Throws FParseError at the first malformed markup.
FHeader ParseHeader(const FLexedFile& File);
}
