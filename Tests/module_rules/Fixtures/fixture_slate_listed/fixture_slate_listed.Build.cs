// A module of the build-rule tests: names Slate and includes its header.
using UnrealBuildTool;

public class fixture_slate_listed : ModuleRules
{
	public fixture_slate_listed(ReadOnlyTargetRules Target) : base(Target)
	{
		CppStandard = CppStandardVersion.Cpp17;
		PublicDependencyModuleNames.AddRange(new string[] { "Core", "Slate" });
	}
}
