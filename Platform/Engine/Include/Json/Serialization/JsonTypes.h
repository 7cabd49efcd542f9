// Stand-in for the engine's Serialization/JsonTypes.h: the kinds of JSON value.
#pragma once

#include "CoreTypes.h"

enum class EJson
{
    None, // only a default-constructed value; never read from text
    Null,
    String,
    Number,
    Boolean,
    Array,
    Object
};
