// The AnimGraph editor module: editor graph nodes, details customizations and scripting library.
// Built from the start so that the plugin links as the three libraries the engine loads.
#include "CoreMinimal.h"
