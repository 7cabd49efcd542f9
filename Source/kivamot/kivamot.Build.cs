// Build rules for the main editor module: control panel, Live Link source factory, the pose node's
// editor class and the scripted UI driver.
using UnrealBuildTool;

public class kivamot : ModuleRules
{
	public kivamot(ReadOnlyTargetRules Target) : base(Target)
	{
		PCHUsage = PCHUsageMode.UseExplicitOrSharedPCHs;
		CppStandard = CppStandardVersion.Cpp17;

		PublicDependencyModuleNames.AddRange(new string[]
		{
			"Core",
			"CoreUObject",
			"Engine",
			"kivamot_runtime",
			// The pose node's editor class derives from the AnimGraph's skeletal control node.
			"AnimGraph",
			"BlueprintGraph",
		});

		PrivateDependencyModuleNames.AddRange(new string[]
		{
			"Projects",
			"InputCore",
			"UnrealEd",
			"ToolMenus",
			"Slate",
			"SlateCore",
			"EditorStyle",
			"LiveLink",
			"LiveLinkInterface",
			"Networking",
		});
	}
}
