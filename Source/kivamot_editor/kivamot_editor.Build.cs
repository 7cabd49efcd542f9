// Build rules for the AnimGraph editor module: editor graph nodes, details customizations and the
// editor scripting library.
using UnrealBuildTool;

public class kivamot_editor : ModuleRules
{
	public kivamot_editor(ReadOnlyTargetRules Target) : base(Target)
	{
		PCHUsage = PCHUsageMode.UseExplicitOrSharedPCHs;
		CppStandard = CppStandardVersion.Cpp17;

		PublicDependencyModuleNames.AddRange(new string[]
		{
			"Core",
			"CoreUObject",
			"Engine",
			"AnimGraph",
			"AnimGraphRuntime",
			"BlueprintGraph",
			"kivamot_runtime",
		});

		PrivateDependencyModuleNames.AddRange(new string[]
		{
			"UnrealEd",
			"Slate",
			"SlateCore",
			"EditorStyle",
			"PropertyEditor",
			"DesktopPlatform",
			"Persona",
		});
	}
}
