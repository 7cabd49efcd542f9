// Stand-in for the engine's Editor.h: the editor's global engine.
#pragma once

#include "CoreMinimal.h"
#include "Editor/EditorEngine.h"

// The editor's engine (GEngine is the same object); null in a game, a commandlet or before start-up.
extern UNREALED_API UEditorEngine* GEditor;
