// A module of the build-rule tests: 
using UnrealBuildTool;

public class fixture_cpp14 : ModuleRules
{
	public fixture_cpp14(ReadOnlyTargetRules Target) : base(Target)
	{
		PublicDependencyModuleNames.AddRange(new string[] { "Core" });
		if (Target.bBuildEditor)
		{
			PrivateDependencyModuleNames.AddRange(new string[] { asks for no standard (C++14) and uses C++17. });
		}
	}
}
