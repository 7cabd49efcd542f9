// A module of the build-rule tests: 
using UnrealBuildTool;

public class fixture_cpp17 : ModuleRules
{
	public fixture_cpp17(ReadOnlyTargetRules Target) : base(Target)
	{
		CppStandard = CppStandardVersion.Cpp17;
		PublicDependencyModuleNames.AddRange(new string[] { "Core" });
		if (Target.bBuildEditor)
		{
			PrivateDependencyModuleNames.AddRange(new string[] { asks for C++17 and uses it. });
		}
	}
}
