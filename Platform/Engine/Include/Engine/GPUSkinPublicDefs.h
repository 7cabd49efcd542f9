// Stand-in for the engine's GPUSkinPublicDefs.h: the skinning limits shared by mesh data and shaders.
#pragma once

// Bone influences one vertex can have.
#define MAX_TOTAL_INFLUENCES 12
// Influences in one skin weight stream; more need the extra stream.
#define MAX_INFLUENCES_PER_STREAM 4
#define EXTRA_BONE_INFLUENCES MAX_INFLUENCES_PER_STREAM
// Texture coordinate sets a vertex can carry.
#define MAX_TEXCOORDS 4
