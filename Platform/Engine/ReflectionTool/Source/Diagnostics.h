// The header tool's one failure path: a message tied to a place in a header.
#pragma once

#include <stdexcept>
#include <string>

namespace Uht
{
// Thrown by the lexer and the parser; Main prints it as "file:line: error: message".
class FParseError : public std::runtime_error
{
public:
    FParseError(std::string InFile, int InLine, const std::string& Message)
        : std::runtime_error(Message), File(std::move(InFile)), Line(InLine)
    {
    }

    std::string File;
    int Line;
};
}
