// Build rules for the runtime module: stream intake, the two animation nodes, the mapping asset and
// the diagnostics. It links against no editor-only module.
using System.IO;
using UnrealBuildTool;

public class kivamot_runtime : ModuleRules
{
	public kivamot_runtime(ReadOnlyTargetRules Target) : base(Target)
	{
		PCHUsage = PCHUsageMode.UseExplicitOrSharedPCHs;
		CppStandard = CppStandardVersion.Cpp17;

		PublicDependencyModuleNames.AddRange(new string[]
		{
			"Core",
			"CoreUObject",
			"Engine",
			"AnimGraphRuntime",
			"LiveLink",
			"LiveLinkInterface",
			"Projects",
		});

		PrivateDependencyModuleNames.AddRange(new string[]
		{
			"Json",
			"Slate",
			"SlateCore",
			"ApplicationCore",
		});

		// The vendor SDK: its C header at compile time; the library itself is loaded at run time
		// by the module's start-up, so nothing is linked.
		string SdkDir = Path.Combine(PluginDirectory, "Source", "ThirdParty", "KivamotWsSdk");
		PrivateIncludePaths.Add(Path.Combine(SdkDir, "Include"));
		if (Target.Platform == UnrealTargetPlatform.Win64)
		{
			RuntimeDependencies.Add(Path.Combine(PluginDirectory, "Binaries", "ThirdParty", "KivamotWsSdk", "Win64", "kivamot_ws_sdk.dll"));
		}
		else if (Target.Platform == UnrealTargetPlatform.Linux)
		{
			RuntimeDependencies.Add(Path.Combine(PluginDirectory, "Binaries", "ThirdParty", "KivamotWsSdk", "Linux", "libkivamot_ws_sdk.so"));
		}

		if (Target.bBuildEditor)
		{
			// Desktop file dialogs for the mapping asset's JSON import and export.
			PrivateDependencyModuleNames.Add("DesktopPlatform");
		}
	}
}
