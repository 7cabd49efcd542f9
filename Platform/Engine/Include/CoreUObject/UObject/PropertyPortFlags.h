// Stand-in for the engine's UObject/PropertyPortFlags.h: how property values are written as text.
#pragma once

enum EPropertyPortFlags
{
    PPF_None = 0,
    // The value is one item among others (struct member, array element): names and strings are
    // quoted so that separators inside them survive.
    PPF_Delimited = 0x00000002,
};
