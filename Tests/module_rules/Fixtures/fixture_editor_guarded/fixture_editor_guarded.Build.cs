// A module of the build-rule tests: an editor-only dependency behind WITH_EDITOR.
using UnrealBuildTool;

public class fixture_editor_guarded : ModuleRules
{
	public fixture_editor_guarded(ReadOnlyTargetRules Target) : base(Target)
	{
		CppStandard = CppStandardVersion.Cpp17;
		PublicDependencyModuleNames.AddRange(new string[] { "Core" });
		if (Target.bBuildEditor)
		{
			PrivateDependencyModuleNames.AddRange(new string[] { "DesktopPlatform" });
		}
	}
}
