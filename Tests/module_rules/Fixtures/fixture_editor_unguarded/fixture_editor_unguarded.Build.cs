// A module of the build-rule tests: an editor-only dependency used without a guard.
using UnrealBuildTool;

public class fixture_editor_unguarded : ModuleRules
{
	public fixture_editor_unguarded(ReadOnlyTargetRules Target) : base(Target)
	{
		CppStandard = CppStandardVersion.Cpp17;
		PublicDependencyModuleNames.AddRange(new string[] { "Core" });
		if (Target.bBuildEditor)
		{
			PrivateDependencyModuleNames.AddRange(new string[] { "DesktopPlatform" });
		}
	}
}
