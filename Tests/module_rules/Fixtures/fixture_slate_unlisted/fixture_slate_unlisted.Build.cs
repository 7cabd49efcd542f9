// A module of the build-rule tests: includes a Slate header without naming Slate.
using UnrealBuildTool;

public class fixture_slate_unlisted : ModuleRules
{
	public fixture_slate_unlisted(ReadOnlyTargetRules Target) : base(Target)
	{
		CppStandard = CppStandardVersion.Cpp17;
		PublicDependencyModuleNames.AddRange(new string[] { "Core" });
	}
}
