// The main editor module: control panel, Live Link source factory and scripted UI driver. Built from
// the start so that the plugin links as the three libraries the engine loads.
#include "CoreMinimal.h"
