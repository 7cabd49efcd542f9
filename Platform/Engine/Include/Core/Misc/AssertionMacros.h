// Stand-in for the engine's Misc/AssertionMacros.h: the member-name macros (check() itself lives in
// CoreTypes.h here).
#pragma once

#include "CoreTypes.h"
#include "UObject/NameTypes.h"

// The FName of a member, failing to compile when ClassName has no such member, so that a renamed
// property cannot silently stop matching the name compared against.
#define GET_MEMBER_NAME_CHECKED(ClassName, MemberName) ((void)sizeof(((ClassName*)nullptr)->MemberName), FName(TEXT(#MemberName)))
#define GET_MEMBER_NAME_STRING_CHECKED(ClassName, MemberName) ((void)sizeof(((ClassName*)nullptr)->MemberName), TEXT(#MemberName))
