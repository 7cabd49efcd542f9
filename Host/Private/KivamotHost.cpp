// kivamot: the headless editor host. Plays the editor's part without a UI: loads the stand-in engine
// and the plugin's modules at their phases, builds characters with an animation graph each, ticks
// them against the live capture stream and writes what a user would look at (BVH, a contact sheet,
// the diagnostic report). Everything here runs on the game thread unless a comment says otherwise.
#include "KivamotCaptureChild.h"
#include "KivamotCaptureSkeleton.h"
#include "KivamotHostIo.h"
#include "KivamotHostOptions.h"

#include "KivamotLivelinkBluePrintManager.h"
#include "kivamot_a2t_node.h"
#include "kivamot_bones.h"
#include "kivamot_body_remap_asset.h"
#include "kivamot_pose_node.h"
#include "kivamot_profiler.h"
#include "kivamot_source.h"

#include "AnimNodes/AnimNode_RefPose.h"
#include "Animation/AnimNodeSpaceConversions.h"
#include "CoreGlobals.h"
#include "CoreMinimal.h"
#include "Interfaces/IPluginManager.h"
#include "Animation/AnimInstance.h"
#include "Containers/Ticker.h"
#include "HAL/PlatformTime.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/CoreDelegates.h"
#include "Misc/FileHelper.h"
#include "Misc/OutputDevice.h"
#include "Modules/ModuleManager.h"
#include "StandIn/AnimHooks.h"
#include "StandIn/BlueprintHooks.h"
#include "StandIn/DialogHooks.h"
#include "StandIn/LiveLinkHooks.h"
#include "StandIn/EditorHooks.h"
#include "StandIn/EngineTestHooks.h"
#include "StandIn/PathHooks.h"
#include "StandIn/SlateHooks.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "Engine/BlueprintGeneratedClass.h"
#include "UObject/Package.h"
#include "Widgets/Docking/SDockTab.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace kivamot::host;

namespace
{
// Exit codes: 0 done, 1 the run failed (an output could not be written), 2 bad input.
constexpr int ExitFailed = 1;
constexpr int ExitBadInput = 2;
constexpr int DefaultDriveSeconds = 10;
// The scripted timeline's last action fires after 85 s; a few more seconds show what it left behind.
constexpr int DefaultEditorSeconds = 90;
// Where the scripted timeline connects: it names the port itself.
constexpr int EditorCapturePort = 7690;
// How much faster than real time --test-clock runs the engine's clock: fast, yet slow enough for the
// source's connection attempts (every 0.33 s of real time) to follow each action.
constexpr double TestClockSpeedup = 10.0;
// How long the demo waits for its capture application to listen.
constexpr double CaptureStartSeconds = 10.0;

// A failure the user caused: one line, then the usage.
struct FBadInput
{
    std::string Message;
};

// CLOCK_MONOTONIC in seconds, the clock every process on the machine shares (and Python's
// time.monotonic), so that a script can set the host's events beside its own.
double MonotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string Utf8(const FString& Text) { return std::string(TCHAR_TO_UTF8(*Text)); }
FString Wide(const std::string& Text) { return FString(UTF8_TO_TCHAR(Text.c_str())); }

FHostQuat ToHost(const FQuat& Q) { return {Q.X, Q.Y, Q.Z, Q.W}; }
FHostVec3 ToHost(const FVector& V) { return {V.X, V.Y, V.Z}; }
FTransform FromHost(const FHostTransform& T)
{
    return FTransform(FQuat(T.Rotation.X, T.Rotation.Y, T.Rotation.Z, T.Rotation.W), FVector(T.Translation.X, T.Translation.Y, T.Translation.Z),
                      FVector(T.Scale.X, T.Scale.Y, T.Scale.Z));
}
FHostTransform ToHost(const FTransform& T) { return {ToHost(T.GetTranslation()), ToHost(T.GetRotation()), ToHost(T.GetScale3D())}; }

// The engine log as the editor's output log keeps it: every line to a file, and the pose node's
// state changes (its -KivamotTrace lines) remembered for the status line. Any thread.
class FHostLog final : public FOutputDevice
{
public:
    explicit FHostLog(const fs::path& Path) : File((MakeFolder(Path), Path)) {}

    void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override
    {
        const std::string Line = TCHAR_TO_UTF8(V);
        std::lock_guard Lock(Mutex);
        File << Line << '\n';
        static const std::string StateKey = "node_state=";
        if (const size_t At = Line.find(StateKey); At != std::string::npos)
        {
            std::string State = Line.substr(At + StateKey.size());
            State = State.substr(0, State.find_first_of("( "));
            StatesSinceLastTake.push_back(State);
            if (State != LastState)
            {
                LastStateChangeSeconds = MonotonicSeconds();
            }
            LastState = State;
        }
        static const std::string OpenKey = " open_ok port=";
        if (const size_t At = Line.find(OpenKey); At != std::string::npos)
        {
            // Read here, on the thread that made the connection, before its first frame can arrive.
            LastOpen = {++Opens, std::atoi(Line.c_str() + At + OpenKey.size()), UE::StandIn::GetLiveLinkFramesAccepted()};
        }
        if (Verbosity == ELogVerbosity::Error || Verbosity == ELogVerbosity::Fatal)
        {
            Errors.push_back(Line);
        }
        if (Line.rfind("[RTrace]", 0) != 0)
        {
            Events.push_back(Line);
        }
        else if (bEchoTrace)
        {
            std::fprintf(stdout, "%s\n", Line.c_str());
            std::fflush(stdout);
        }
    }

    // Trace lines also go to standard output, as they are logged.
    bool bEchoTrace = false;

    // Whether a line other than a trace line was logged that holds Text.
    bool Logged(const std::string& Text)
    {
        std::lock_guard Lock(Mutex);
        return std::any_of(Events.begin(), Events.end(), [&](const std::string& Line) { return Line.find(Text) != std::string::npos; });
    }
    void Flush() override
    {
        std::lock_guard Lock(Mutex);
        File.flush();
    }

    // The states the node went through since the last call, the current one when it stayed.
    std::string TakeStates()
    {
        std::lock_guard Lock(Mutex);
        std::string Text;
        for (const std::string& State : StatesSinceLastTake)
        {
            Text += (Text.empty() ? "" : ">") + State;
        }
        StatesSinceLastTake.clear();
        return Text.empty() ? LastState : Text;
    }
    // The node's state now and the monotonic time it was entered (0 = never changed).
    std::pair<std::string, double> CurrentState()
    {
        std::lock_guard Lock(Mutex);
        return {LastState, LastStateChangeSeconds};
    }
    // The latest connection the source opened: how many so far, its port, and how many Live Link
    // frames had been accepted just before it.
    struct FOpen
    {
        uint64_t Count = 0;
        int Port = 0;
        uint64_t FramesBefore = 0;
    };
    FOpen LatestOpen()
    {
        std::lock_guard Lock(Mutex);
        return LastOpen;
    }
    std::vector<std::string> TakeErrors()
    {
        std::lock_guard Lock(Mutex);
        return std::exchange(Errors, {});
    }

private:
    static void MakeFolder(const fs::path& Path)
    {
        std::error_code Ignored; // an unwritable log is not a reason to stop the run
        fs::create_directories(Path.parent_path(), Ignored);
    }

    std::mutex Mutex;
    std::ofstream File;
    std::vector<std::string> StatesSinceLastTake;
    std::string LastState = "NO_SUBJECT";
    double LastStateChangeSeconds = 0.0;
    uint64_t Opens = 0;
    FOpen LastOpen;
    std::vector<std::string> Errors;
    std::vector<std::string> Events;
};

// The process as the editor runs it: the stand-in engine pointed at the build's staged project, the
// Live Link client, and the plugin's modules loaded by the plugin manager phase by phase.
// What kind of editor process the host plays.
struct FHostEngineSetup
{
    // The editor's engine with its editor world (GEditor), rather than a game's engine.
    bool bEditorEngine = false;
    // The engine's clock frozen at start-up and moved by the host (UE::StandIn::SetTestClock).
    bool bTestClock = false;
    // -KivamotTest on the command line, and trace lines echoed to standard output.
    bool bKivamotTest = false;
};

class FHostEngine
{
public:
    FHostEngine(const fs::path& ProjectDir, const fs::path& LogPath, const FHostEngineSetup& Setup = FHostEngineSetup()) : Log(LogPath)
    {
        if (!fs::exists(ProjectDir / "Plugins" / "kivamot" / "kivamot.uplugin"))
        {
            throw FBadInput{"the plugin is not staged in " + ProjectDir.string() + "/Plugins/kivamot: build the kivamot target"};
        }
        // The node's state changes reach the host through the plugin's trace lines.
        FCommandLine::Set(Setup.bKivamotTest ? TEXT("-KivamotTrace -KivamotTest") : TEXT("-KivamotTrace"));
        Log.bEchoTrace = Setup.bKivamotTest;
        if (Setup.bTestClock)
        {
            UE::StandIn::SetTestClock(FPlatformTime::Seconds());
        }
        GLog->SetConsoleEcho(false);
        GLog->AddOutputDevice(&Log);
        try
        {
            Start(ProjectDir, Setup.bEditorEngine);
        }
        catch (...)
        {
            // The log goes with this object: the engine must not keep writing to it.
            GLog->RemoveOutputDevice(&Log);
            GLog->SetConsoleEcho(true);
            throw;
        }
    }
    ~FHostEngine()
    {
        FModuleManager::Get().UnloadModulesAtShutdown();
        UE::StandIn::DestroyEngine();
        UE::StandIn::ClearTestClock();
        GLog->RemoveOutputDevice(&Log);
        GLog->SetConsoleEcho(true);
    }

    FHostLog Log;

private:
    static void Start(const fs::path& ProjectDir, bool bEditorEngine)
    {
        UE::StandIn::SetProjectDir(Wide(ProjectDir.string()));
        UE::StandIn::SetEngineDir(Wide((ProjectDir / "Engine").string()));
        IPluginManager::Get().RefreshPluginsList();
        if (bEditorEngine)
        {
            UE::StandIn::CreateEditorEngine();
        }
        else
        {
            UE::StandIn::CreateEngine();
        }
        if (!FModuleManager::Get().LoadModule(FName(TEXT("LiveLink"))))
        {
            throw FBadInput{"the engine's Live Link module did not load"};
        }
        for (int32 Phase = ELoadingPhase::EarliestPossible; Phase <= ELoadingPhase::PostEngineInit; ++Phase)
        {
            if (!IPluginManager::Get().LoadModulesForEnabledPlugins(static_cast<ELoadingPhase::Type>(Phase)))
            {
                throw FBadInput{std::string("the plugin's modules failed to load at ") + TCHAR_TO_UTF8(ELoadingPhase::ToString(static_cast<ELoadingPhase::Type>(Phase)))};
            }
        }
        if (!FModuleManager::Get().IsModuleLoaded(FName(TEXT("kivamot_runtime"))))
        {
            throw FBadInput{"the plugin's runtime module did not load"};
        }
    }
};

// The mapping class a character's pose node uses, made as a user makes a Blueprint of the mapping
// asset: from a naming preset, or from a mapping file imported into its class defaults.
UClass* MakeMappingClass(const FHostCharacterOptions& Options, const std::string& CharacterName)
{
    if (Options.MappingFile.empty() && Options.Preset.empty())
    {
        return UKivamotMapData::StaticClass();
    }
    const FString AssetPath = Wide("/Game/Kivamot/BP_" + CharacterName + "_Map");
    if (!Options.Preset.empty())
    {
        UEnum* Presets = StaticEnum<EKivamotBonePreset>();
        if (Presets->GetValueByNameString(Wide(Options.Preset)) == INDEX_NONE)
        {
            throw FBadInput{"unknown bone preset '" + Options.Preset + "'"};
        }
        UClass* Class = UE::StandIn::MakeBlueprintClass(UKivamotMapData::StaticClass(), AssetPath, {{FName(TEXT("PresetTemplate")), Wide(Options.Preset)}});
        if (!Class)
        {
            throw FBadInput{"cannot make a mapping class for preset '" + Options.Preset + "'"};
        }
        return Class;
    }
    std::error_code Ignored;
    if (!fs::is_regular_file(Options.MappingFile, Ignored))
    {
        throw FBadInput{"no such mapping file: " + Options.MappingFile};
    }
    UClass* Class = UE::StandIn::MakeBlueprintClass(UKivamotMapData::StaticClass(), AssetPath);
    if (!Class)
    {
        throw FBadInput{"cannot make a mapping class for " + Options.MappingFile};
    }
    // The asset's own import, as its details-panel button runs it: the file dialog is answered with
    // the file, the message box it shows says whether the import worked.
    UE::StandIn::ResetDialogs();
    UE::StandIn::QueueFileDialogAnswer({Wide(fs::absolute(Options.MappingFile).string())});
    Class->GetDefaultObject<UKivamotMapData>()->ImportFromJson();
    const TArray<UE::StandIn::FShownDialog> Shown = UE::StandIn::GetShownDialogs();
    const UE::StandIn::FShownDialog* Box = Shown.FindByPredicate([](const UE::StandIn::FShownDialog& D) { return D.Kind == UE::StandIn::EDialogKind::MessageBox; });
    const bool bImported = Box && Box->MessageKey.IsSet() && Box->MessageKey.GetValue() == TEXT("ImportJsonSuccess");
    UE::StandIn::ResetDialogs();
    if (!bImported)
    {
        std::string Why = Box ? Utf8(Box->Message.ToString()) : std::string("nothing was imported");
        std::replace(Why.begin(), Why.end(), '\n', ' ');
        throw FBadInput{Options.MappingFile + ": " + Why};
    }
    return Class;
}

// Letters, digits and '_' only: the name goes into asset paths and file names.
std::string SafeName(const std::string& Name)
{
    std::string Out;
    for (const char C : Name)
    {
        Out += std::isalnum(static_cast<unsigned char>(C)) ? C : '_';
    }
    return Out.empty() ? "character" : Out;
}

// One character in the world: its description, its graph and what was recorded of its motion.
struct FHostCharacter
{
    std::string Name;
    FCharacterSkeleton Skeleton; // for the BVH and the contact sheet, in the mesh's bone order
    std::unique_ptr<UE::StandIn::FStandInCharacter> Character;

    // The graph, as a compiled animation Blueprint holds it. Root first.
    FAnimNode_ConvertComponentToLocalSpace ToLocal;
    FKivamotPoseNode Pose;
    FAnimNode_ConvertLocalToComponentSpace ToComponent;
    FAnimNode_KivamotA2T Calibration;
    FAnimNode_RefPose RefPose;

    std::vector<FMotionFrame> Frames;
    FStickFigureCharacter Figure;
    TArray<int32> MeshBones; // skeleton bone -> mesh bone index
    // Skeleton bones in the contact sheet's order: the pelvis first, since the sheet centres each
    // figure on its first joint and the root stays behind while the pelvis walks away.
    std::vector<int> FigureOrder;
    std::vector<bool> Skinned; // per skeleton bone: some vertex follows it

    ~FHostCharacter() { Character.reset(); } // the instance goes before the nodes it runs
};

UE::StandIn::FCharacterDesc DescFromGltf(const FCharacter& Gltf)
{
    UE::StandIn::FCharacterDesc Desc;
    const FCharacterSkeleton& S = Gltf.Skeleton;
    for (size_t Bone = 0; Bone < S.BoneNames.size(); ++Bone)
    {
        const int Parent = S.ParentIndices[Bone];
        Desc.Bones.Add({FName(Wide(S.BoneNames[Bone])), Parent < 0 ? FName() : FName(Wide(S.BoneNames[Parent])), FromHost(S.ReferenceLocal[Bone])});
    }
    for (const FCharacterSection& Section : Gltf.Sections)
    {
        UE::StandIn::FCharacterSection Out;
        Out.MaxBoneInfluences = 1;
        for (const FSkinnedVertex& V : Section.Vertices)
        {
            UE::StandIn::FCharacterVertex Vertex;
            Vertex.Position = FVector(V.Position.X, V.Position.Y, V.Position.Z);
            Vertex.Normal = FVector(V.Normal.X, V.Normal.Y, V.Normal.Z);
            // The engine keeps weights as bytes adding up to 255; rounding leftovers go to the heaviest.
            int32 Sum = 0;
            for (int I = 0; I < V.InfluenceCount; ++I)
            {
                const uint8 Weight = static_cast<uint8>(std::lround(std::clamp(V.Influences[I].Weight, 0.f, 1.f) * 255.f));
                Vertex.Influences.Add({FName(Wide(S.BoneNames[Section.BoneMap[V.Influences[I].Bone]])), Weight});
                Sum += Weight;
            }
            if (Vertex.Influences.Num() > 0)
            {
                Vertex.Influences[0].Value = static_cast<uint8>(std::clamp(Vertex.Influences[0].Value + 255 - Sum, 0, 255));
            }
            Out.MaxBoneInfluences = std::max(Out.MaxBoneInfluences, V.InfluenceCount);
            Out.Vertices.Add(MoveTemp(Vertex));
        }
        Desc.Sections.Add(MoveTemp(Out));
    }
    return Desc;
}

FCharacterSkeleton SkeletonFromDesc(const UE::StandIn::FCharacterDesc& Desc)
{
    FCharacterSkeleton Skeleton;
    for (const UE::StandIn::FCharacterBone& Bone : Desc.Bones)
    {
        Skeleton.BoneNames.push_back(Utf8(Bone.Name.ToString()));
        int Parent = -1;
        for (int32 Index = 0; Index < Desc.Bones.Num(); ++Index)
        {
            if (!Bone.ParentName.IsNone() && Desc.Bones[Index].Name == Bone.ParentName)
            {
                Parent = Index;
            }
        }
        Skeleton.ParentIndices.push_back(Parent);
        Skeleton.ReferenceLocal.push_back(ToHost(Bone.LocalTransform));
    }
    return Skeleton;
}

// Index of the skeleton bone called Name, compared as the engine compares names (without regard to
// case); -1 when there is none.
int FindSkeletonBone(const FCharacterSkeleton& Skeleton, FName Name)
{
    if (Name.IsNone())
    {
        return -1;
    }
    const auto Found = std::find_if(Skeleton.BoneNames.begin(), Skeleton.BoneNames.end(), [&](const std::string& Bone) { return FName(Wide(Bone)) == Name; });
    return Found == Skeleton.BoneNames.end() ? -1 : static_cast<int>(Found - Skeleton.BoneNames.begin());
}

// The calibration the character's A2T node applies. The mannequin is the A-pose the node's default
// (UE5 Manny / Quinn) offsets undo; a character from a file is taken to stand in T-pose already
// unless the user names a calibration, so its node passes the pose through.
void ConfigureCalibration(FAnimNode_KivamotA2T& Node, const FHostCharacterOptions& Options, UClass* MappingClass)
{
    if (!Options.A2TFile.empty())
    {
        FString Text;
        if (!FFileHelper::LoadFileToString(Text, *Wide(Options.A2TFile)))
        {
            throw FBadInput{"cannot read calibration file " + Options.A2TFile};
        }
        if (!Node.FromJsonString(Text))
        {
            throw FBadInput{Options.A2TFile + ": not a calibration file (a JSON object)"};
        }
        return; // the file's own bone names
    }
    if (!Options.A2TPreset.empty())
    {
        const int64 Preset = StaticEnum<EKivamotA2TPreset>()->GetValueByNameString(Wide(Options.A2TPreset));
        if (Preset == INDEX_NONE)
        {
            throw FBadInput{"unknown A2T preset '" + Options.A2TPreset + "'"};
        }
        Node.ApplyPreset(static_cast<EKivamotA2TPreset>(Preset));
    }
    else if (!Options.File.empty())
    {
        Node.Alpha = 0.f;
    }
    // The 20 calibrated bones by the character's own names, through the mapping the pose node uses.
    Node.retarget_asset_ = MappingClass;
    Node.bUseRetargetAssetBones = true;
}

// Reference pose -> A2T calibration (local space) -> component space -> Kivamot Body Pose -> local
// space, so that the pose node takes its reference from the calibrated T-pose.
void InstallGraph(FHostCharacter& C, UClass* MappingClass)
{
    C.ToLocal.ComponentPose.SetLinkNode(&C.Pose);
    C.Pose.ComponentPose.SetLinkNode(&C.ToComponent);
    C.ToComponent.LocalPose.SetLinkNode(&C.Calibration);
    C.Calibration.BasePose.SetLinkNode(&C.RefPose);
    C.Pose.retarget_asset_ = MappingClass;
    C.Character->InstallGraph(&C.ToLocal, {&C.ToLocal, &C.Pose, &C.ToComponent, &C.Calibration, &C.RefPose});
}

std::unique_ptr<FHostCharacter> MakeCharacter(const FHostCharacterOptions& Options, const std::string& Name)
{
    auto C = std::make_unique<FHostCharacter>();
    C->Name = Name;
    UE::StandIn::FCharacterDesc Desc;
    if (Options.File.empty())
    {
        Desc = UE::StandIn::MakeMannequin();
    }
    else
    {
        const FCharacterReadResult Read = ReadGltfCharacter(Options.File);
        if (!Read.Character)
        {
            throw FBadInput{Read.Error};
        }
        Desc = DescFromGltf(*Read.Character);
    }
    C->Skeleton = SkeletonFromDesc(Desc);
    C->Skinned.assign(C->Skeleton.BoneNames.size(), false);
    for (const UE::StandIn::FCharacterSection& Section : Desc.Sections)
    {
        for (const UE::StandIn::FCharacterVertex& Vertex : Section.Vertices)
        {
            for (const TPair<FName, uint8>& Influence : Vertex.Influences)
            {
                const int Bone = FindSkeletonBone(C->Skeleton, Influence.Key);
                if (Influence.Value > 0 && Bone >= 0)
                {
                    C->Skinned[Bone] = true;
                }
            }
        }
    }
    UClass* MappingClass = MakeMappingClass(Options, Name);
    C->Character = std::make_unique<UE::StandIn::FStandInCharacter>(Desc);
    for (const std::string& Bone : C->Skeleton.BoneNames)
    {
        C->MeshBones.Add(C->Character->GetBoneIndex(FName(Wide(Bone))));
    }
    ConfigureCalibration(C->Calibration, Options, MappingClass);
    InstallGraph(*C, MappingClass);
    return C;
}

// The skeleton bones the pose node drives, once it has resolved its bone map.
std::vector<int> MappedBones(const FHostCharacter& C)
{
    std::vector<int> Mapped;
    const UScriptStruct* BodyMap = FKivamotBodyMap::StaticStruct();
    for (const FKivamotJointInfo& Joint : KivamotJoints)
    {
        const FStructProperty* Property = CastField<FStructProperty>(BodyMap->FindPropertyByName(FName(Joint.BodyMapProperty)));
        const FBoneReference* Ref = Property ? Property->ContainerPtrToValuePtr<FBoneReference>(&C.Pose.bone_map_) : nullptr;
        if (const int Bone = Ref ? FindSkeletonBone(C.Skeleton, Ref->BoneName) : -1; Bone >= 0)
        {
            Mapped.push_back(Bone);
        }
    }
    return Mapped;
}

// Once the node has resolved its bones: the figure's joints.
void ChooseFigureOrder(FHostCharacter& C)
{
    FStickFigureBones Figure = ChooseStickFigureBones(C.Skeleton, C.Skinned, MappedBones(C), FindSkeletonBone(C.Skeleton, C.Pose.bone_map_.Pelvis.BoneName));
    C.FigureOrder = std::move(Figure.Bones);
    C.Figure.ParentIndices = std::move(Figure.ParentIndices);
}

// What one tick left in the character's output pose.
void RecordFrame(FHostCharacter& C, double Seconds)
{
    if (C.FigureOrder.empty())
    {
        ChooseFigureOrder(C);
    }
    const TArray<FTransform>& Local = C.Character->GetLocalPose();
    const TArray<FTransform>& Component = C.Character->GetComponentSpacePose();
    FMotionFrame Frame;
    FStickFigureFrame Figure;
    Figure.Seconds = Seconds;
    for (int32 Bone = 0; Bone < C.MeshBones.Num(); ++Bone)
    {
        Frame.LocalRotations.push_back(ToHost(Local[C.MeshBones[Bone]].GetRotation()));
    }
    for (const int Bone : C.FigureOrder)
    {
        Figure.Joints.push_back(ToHost(Component[C.MeshBones[Bone]].GetTranslation()));
    }
    Frame.RootTranslation = C.MeshBones.Num() > 0 ? ToHost(Component[C.MeshBones[0]].GetTranslation()) : FHostVec3{};
    C.Frames.push_back(std::move(Frame));
    C.Figure.Frames.push_back(std::move(Figure));
}

// One status line: a progress bar, the stream rate, the node's states, the frames written.
class FStatusLine
{
public:
    FStatusLine() : bTerminal(::isatty(STDOUT_FILENO) != 0) {}

    void Print(double Elapsed, double Total, float StreamHz, const std::string& States, size_t Frames)
    {
        constexpr int BarWidth = 24;
        const double Done = Total > 0.0 ? std::clamp(Elapsed / Total, 0.0, 1.0) : 1.0;
        const int Filled = static_cast<int>(std::lround(Done * BarWidth));
        char Line[256];
        std::snprintf(Line, sizeof(Line), "[%s%s] %5.1f/%.1f s | stream %6.1f Hz | node %s | frames %zu", std::string(Filled, '#').c_str(),
                      std::string(BarWidth - Filled, '-').c_str(), Elapsed, Total, StreamHz, States.c_str(), Frames);
        // On a terminal the line replaces itself; into a pipe or a file each second is a line.
        std::fprintf(stdout, bTerminal ? "\r%-110s" : "%s\n", Line);
        std::fflush(stdout);
    }
    void Finish()
    {
        if (bTerminal)
        {
            std::fputc('\n', stdout);
        }
    }

private:
    bool bTerminal;
};

// The --control commands, one per line on standard input. A reader thread waits on the input so
// that a tick never does; the game thread takes what arrived between two ticks.
class FControlInput
{
public:
    FControlInput() : Reader([this] { Read(); }) {}
    ~FControlInput()
    {
        bStop = true;
        Reader.join();
    }

    std::vector<std::string> Take()
    {
        std::lock_guard Lock(Mutex);
        return std::exchange(Lines, {});
    }

private:
    void Read()
    {
        std::string Pending;
        char Chunk[256];
        while (!bStop)
        {
            pollfd In{STDIN_FILENO, POLLIN, 0};
            // Wakes up now and then to see whether the run is over.
            if (::poll(&In, 1, 100) <= 0)
            {
                continue;
            }
            const ssize_t Got = ::read(STDIN_FILENO, Chunk, sizeof(Chunk));
            if (Got <= 0)
            {
                std::lock_guard Lock(Mutex);
                Lines.push_back("eof");
                return;
            }
            Pending.append(Chunk, static_cast<size_t>(Got));
            for (size_t End; (End = Pending.find('\n')) != std::string::npos; Pending.erase(0, End + 1))
            {
                std::lock_guard Lock(Mutex);
                Lines.push_back(Pending.substr(0, End));
            }
        }
    }

    std::mutex Mutex;
    std::vector<std::string> Lines;
    std::atomic<bool> bStop{false};
    std::thread Reader; // last: it starts reading as soon as it is made
};

// What a --control run counts: character frames evaluated in each node state (the state the node
// was in at the end of the tick), and the Live Link frames the client accepted.
struct FControlTally
{
    std::map<std::string, uint64_t> FramesPerState;
    std::string PrintedState;
    double PrintedChangeSeconds = -1.0;
    uint64_t OpensSeen = 0;
    bool bAwaitingLive = false; // a connection was opened and no tick has shown its frames yet

    void Print(const char* Format, auto... Args)
    {
        std::printf(Format, Args...);
        std::fflush(stdout);
    }
};

// Carries out the commands that arrived; false when the run is to end.
bool ApplyControlCommands(FControlInput& Input, FControlTally& Tally)
{
    for (const std::string& Line : Input.Take())
    {
        int Port = 0;
        char Extra = 0;
        if (std::sscanf(Line.c_str(), "connect %d %c", &Port, &Extra) == 1 && Port > 0 && Port <= 65535)
        {
            Tally.Print("control: t=%.6f connect %d\n", MonotonicSeconds(), Port);
            UKivamotLivelinkBluePrintManager::ConnectToKivamotLivelinkSource(Port);
        }
        else if (Line == "quit" || Line == "eof")
        {
            Tally.Print("control: t=%.6f %s\n", MonotonicSeconds(), Line.c_str());
            return false;
        }
        else
        {
            std::fprintf(stderr, "kivamot: unknown control command '%s'\n", Line.c_str());
        }
    }
    return true;
}

// Ticks every character at Fps for Seconds against the real clock, as the engine's frame loop does:
// PreUpdate on this thread, update and evaluation on a worker per character, then the next frame.
// bRecord: keep every frame for the BVH and the contact sheet. With bControl, commands from standard
// input are applied between ticks, state changes printed and a summary printed at the end.
void Run(std::vector<std::unique_ptr<FHostCharacter>>& Characters, FHostLog& Log, int Fps, double Seconds, bool bRecord, bool bControl)
{
    const int64 Ticks = std::max<int64>(1, std::llround(Seconds * Fps));
    const float Delta = 1.f / static_cast<float>(Fps);
    FStatusLine Status;
    std::unique_ptr<FControlInput> Control;
    FControlTally Tally;
    if (bControl)
    {
        Control = std::make_unique<FControlInput>();
        Tally.Print("control: t=%.6f ready\n", MonotonicSeconds());
    }
    const auto Start = std::chrono::steady_clock::now();
    auto NextStatus = Start + std::chrono::seconds(1);
    int64 Tick = 0;
    for (; Tick < Ticks; ++Tick)
    {
        std::this_thread::sleep_until(Start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(static_cast<double>(Tick) / Fps)));
        if (Control && !ApplyControlCommands(*Control, Tally))
        {
            break;
        }
        FApp::SetDeltaTime(Delta);
        // The engine loop's input sampling: Live Link takes in what the source pushed since the last tick.
        FCoreDelegates::OnSamplingInput.Broadcast();
        const uint64_t FramesBeforeTick = UE::StandIn::GetLiveLinkFramesAccepted();
        for (auto& C : Characters)
        {
            C->Character->BeginParallelTick(Delta);
        }
        for (auto& C : Characters)
        {
            C->Character->WaitForEvaluation();
            if (bRecord)
            {
                RecordFrame(*C, static_cast<double>(Tick) / Fps);
            }
        }
        if (Control)
        {
            const auto [State, ChangedSeconds] = Log.CurrentState();
            Tally.FramesPerState[State] += Characters.size();
            if (State != Tally.PrintedState || ChangedSeconds != Tally.PrintedChangeSeconds)
            {
                Tally.PrintedState = State;
                Tally.PrintedChangeSeconds = ChangedSeconds;
                Tally.Print("control: t=%.6f state=%s\n", ChangedSeconds, State.c_str());
            }
            // The first tick that evaluated LIVE on a frame of the newest connection.
            const FHostLog::FOpen Open = Log.LatestOpen();
            if (Open.Count != Tally.OpensSeen)
            {
                Tally.OpensSeen = Open.Count;
                Tally.bAwaitingLive = true;
            }
            if (Tally.bAwaitingLive && State == "LIVE" && FramesBeforeTick > Open.FramesBefore)
            {
                Tally.bAwaitingLive = false;
                Tally.Print("control: t=%.6f live port=%d connection=%llu\n", MonotonicSeconds(), Open.Port, static_cast<unsigned long long>(Open.Count));
            }
        }
        UE::StandIn::TickOnScreenDebugMessages(Delta);
        const auto Now = std::chrono::steady_clock::now();
        if (Now >= NextStatus || Tick + 1 == Ticks)
        {
            NextStatus += std::chrono::seconds(1);
            Status.Print(static_cast<double>(Tick + 1) / Fps, static_cast<double>(Ticks) / Fps, UKivamotLivelinkBluePrintManager::GetMocapFrameRate(),
                         Log.TakeStates(), static_cast<size_t>(Tick + 1));
        }
    }
    Status.Finish();
    if (Control)
    {
        std::string PerState;
        for (const char* State : {"LIVE", "HOLD", "DROPOUT", "NO_SUBJECT"})
        {
            PerState += std::string(" frames_") + State + "=" + std::to_string(Tally.FramesPerState[State]);
        }
        Tally.Print("summary: ticks=%lld characters=%zu%s records_received=%llu\n", static_cast<long long>(Tick), Characters.size(), PerState.c_str(),
                    static_cast<unsigned long long>(UE::StandIn::GetLiveLinkFramesAccepted()));
    }
}

std::vector<std::string> CharacterNames(const std::vector<FHostCharacterOptions>& Options)
{
    std::vector<std::string> Names;
    for (const FHostCharacterOptions& C : Options)
    {
        std::string Name = C.File.empty() ? "mannequin" : SafeName(fs::path(C.File).stem().string());
        const std::string Base = Name;
        for (int Suffix = 2; std::find(Names.begin(), Names.end(), Name) != Names.end(); ++Suffix)
        {
            Name = Base + "_" + std::to_string(Suffix);
        }
        Names.push_back(Name);
    }
    return Names;
}

// OUT.bvh for one character, OUT_<name>.bvh for each of several.
fs::path PerCharacterPath(const fs::path& Out, const std::string& Name, size_t Count)
{
    if (Count == 1)
    {
        return Out;
    }
    fs::path Path = Out;
    Path.replace_filename(Out.stem().string() + "_" + Name + Out.extension().string());
    return Path;
}

struct FRunOutputs
{
    fs::path BvhOut;          // empty: none
    bool bBvhInDir = false;   // BvhOut is a folder: <name>.bvh each
    fs::path PngOut;
    bool bReport = false;
    fs::path ReportCopyDir;   // empty: the report stays where the plugin saved it
    bool bControl = false;    // --control
};

struct FRunResult
{
    std::vector<fs::path> Written;
    std::string ReportPath;
};

FRunResult DriveCharacters(const fs::path& ProjectDir, const std::vector<FHostCharacterOptions>& Options, int Port, int Fps, double Seconds,
                           const FRunOutputs& Outputs, const fs::path& LogPath)
{
    FHostEngine Engine(ProjectDir, LogPath);
    std::vector<std::unique_ptr<FHostCharacter>> Characters;
    const std::vector<std::string> Names = CharacterNames(Options);
    for (size_t Index = 0; Index < Options.size(); ++Index)
    {
        Characters.push_back(MakeCharacter(Options[Index], Names[Index]));
    }

    // As a level Blueprint would: connect on the chosen port, then let the nodes keep it up.
    UKivamotLivelinkBluePrintManager::ConnectToKivamotLivelinkSource(Port);
    if (Outputs.bReport)
    {
        UKivamotLivelinkBluePrintManager::StartDiagnosticRecording(static_cast<float>(Seconds));
    }
    Run(Characters, Engine.Log, Fps, Seconds, !Outputs.BvhOut.empty() || !Outputs.PngOut.empty(), Outputs.bControl);

    FRunResult Result;
    if (Outputs.bReport)
    {
        FKivamotProfiler& Profiler = FKivamotProfiler::Get();
        if (Profiler.IsRecording())
        {
            Profiler.StopRecordingAndGenerateReport();
        }
        Result.ReportPath = Utf8(Profiler.GetLastReportFilePath());
        std::error_code Error;
        if (Result.ReportPath.empty() || !fs::is_regular_file(Result.ReportPath, Error))
        {
            throw std::runtime_error("the diagnostic report was not written (see " + LogPath.string() + ")");
        }
        if (!Outputs.ReportCopyDir.empty())
        {
            const fs::path Copy = Outputs.ReportCopyDir / fs::path(Result.ReportPath).filename();
            if (!fs::copy_file(Result.ReportPath, Copy, fs::copy_options::overwrite_existing, Error))
            {
                throw std::runtime_error("cannot copy the report to " + Copy.string() + ": " + Error.message());
            }
            Result.ReportPath = Copy.string();
        }
    }

    std::string Error;
    if (!Outputs.BvhOut.empty())
    {
        for (const auto& C : Characters)
        {
            const fs::path Path = Outputs.bBvhInDir ? Outputs.BvhOut / (C->Name + ".bvh") : PerCharacterPath(Outputs.BvhOut, C->Name, Characters.size());
            if (!WriteBvh(Path.string(), C->Skeleton, C->Frames, 1.0 / Fps, Error))
            {
                throw std::runtime_error(Error);
            }
            Result.Written.push_back(Path);
        }
    }
    if (!Outputs.PngOut.empty())
    {
        std::vector<FStickFigureCharacter> Figures;
        for (const auto& C : Characters)
        {
            Figures.push_back(C->Figure);
        }
        if (!WriteContactSheet(Outputs.PngOut.string(), Figures, FContactSheetLayout{}, Error))
        {
            throw std::runtime_error(Error);
        }
        Result.Written.push_back(Outputs.PngOut);
    }
    Characters.clear();
    return Result;
}

// The clip's length from its MOTION header ("Frames: N", "Frame Time: S").
std::optional<double> BvhClipSeconds(const fs::path& Path)
{
    std::ifstream File(Path);
    std::string Line;
    std::optional<long> Frames;
    while (std::getline(File, Line))
    {
        if (Line.rfind("Frames:", 0) == 0)
        {
            Frames = std::strtol(Line.c_str() + 7, nullptr, 10);
        }
        else if (Line.rfind("Frame Time:", 0) == 0 && Frames)
        {
            const double FrameSeconds = std::strtod(Line.c_str() + 11, nullptr);
            return FrameSeconds > 0.0 && *Frames > 0 ? std::optional<double>(*Frames * FrameSeconds) : std::nullopt;
        }
    }
    return std::nullopt;
}

void PrintWritten(const FRunResult& Result)
{
    for (const fs::path& Path : Result.Written)
    {
        std::printf("wrote %s\n", Path.string().c_str());
    }
    if (!Result.ReportPath.empty())
    {
        std::printf("wrote %s\n", Result.ReportPath.c_str());
    }
}

int Drive(const FHostOptions& Options, const fs::path& ProjectDir)
{
    if (!IsSomethingListening(Options.Port))
    {
        throw FBadInput{"nothing is listening on 127.0.0.1:" + std::to_string(Options.Port) + " (start kivamot-capture-app first)"};
    }
    // Found out now rather than after a long run.
    for (const std::string& Out : {Options.BvhOut, Options.PngOut})
    {
        if (Out.empty())
        {
            continue;
        }
        std::error_code Ignored;
        const fs::path Folder = fs::absolute(Out).parent_path();
        if (!fs::is_directory(Folder, Ignored))
        {
            throw FBadInput{"no folder " + Folder.string() + " for " + Out};
        }
    }
    FRunOutputs Outputs;
    Outputs.BvhOut = Options.BvhOut;
    Outputs.PngOut = Options.PngOut;
    Outputs.bReport = Options.bReport;
    Outputs.bControl = Options.bControl;
    const FRunResult Result = DriveCharacters(ProjectDir, Options.Characters, Options.Port, Options.Fps, Options.Seconds.value_or(DefaultDriveSeconds),
                                              Outputs, ProjectDir / "Saved" / "Logs" / "kivamot-host.log");
    PrintWritten(Result);
    return 0;
}

int Demo(const FHostOptions& Options, const fs::path& ProjectDir, const fs::path& ExeDir)
{
    const fs::path Data = KIVAMOT_DATA_DIR;
    const fs::path Clip = Data / "cmu_131_01_walk.bvh";
    const fs::path Robot = Data / "RobotExpressive.glb";
    const fs::path RobotMapping = Data / "kivamot_bone_mapping_RobotExpressive.json";
    const fs::path RobotCalibration = Data / "kivamot_a2t_RobotExpressive.json";
    for (const fs::path& Needed : {Clip, Robot, RobotMapping, RobotCalibration})
    {
        if (!fs::is_regular_file(Needed))
        {
            throw FBadInput{"missing demo file " + Needed.string()};
        }
    }
    const std::optional<double> ClipSeconds = BvhClipSeconds(Clip);
    if (!ClipSeconds)
    {
        throw FBadInput{Clip.string() + ": no Frames / Frame Time header"};
    }
    const fs::path OutDir = fs::absolute(Options.OutDir);
    std::error_code Error;
    fs::create_directories(OutDir, Error);
    if (Error)
    {
        throw FBadInput{"cannot make " + OutDir.string() + ": " + Error.message()};
    }

    const int WantedPort = IsLocalPortFree(7690) ? 7690 : 0;
    std::string StartError;
    const std::unique_ptr<FCaptureChild> App = FCaptureChild::Start(
        (ExeDir / "kivamot-capture-app").string(), {"--port", std::to_string(WantedPort), "--rate", "120", "--bvh", Clip.string()}, StartError);
    if (!App)
    {
        throw std::runtime_error(StartError);
    }
    const std::optional<int> Port = App->WaitForPort(CaptureStartSeconds);
    if (!Port)
    {
        std::string Output = App->Output();
        std::replace(Output.begin(), Output.end(), '\n', ' ');
        throw std::runtime_error("the capture application did not start: " + Output);
    }
    std::printf("capture application playing %s on port %d\n", Clip.filename().string().c_str(), *Port);

    FHostCharacterOptions Mannequin;
    FHostCharacterOptions RobotCharacter;
    RobotCharacter.File = Robot.string();
    RobotCharacter.MappingFile = RobotMapping.string();
    // Its collars point down and its forearms hang: the calibration measured on it brings it into
    // the T-pose, which no preset does.
    RobotCharacter.A2TFile = RobotCalibration.string();
    FRunOutputs Outputs;
    Outputs.BvhOut = OutDir;
    Outputs.bBvhInDir = true;
    Outputs.PngOut = OutDir / "contact_sheet.png";
    Outputs.bReport = true;
    Outputs.ReportCopyDir = OutDir;
    const FRunResult Result = DriveCharacters(ProjectDir, {Mannequin, RobotCharacter}, *Port, Options.Fps, Options.Seconds.value_or(*ClipSeconds), Outputs,
                                              OutDir / "kivamot-host.log");
    App->Stop();
    PrintWritten(Result);
    std::printf("open the .bvh files in Blender (File > Import > Motion Capture (.bvh)), the picture in any image viewer,\n"
                "the report in a text editor; the engine log is %s\n",
                (OutDir / "kivamot-host.log").string().c_str());
    return 0;
}

// The editor started with -KivamotTest: the scripted UI driver's timeline runs on the core ticker
// while the level's mannequin, whose Body Pose node keeps the capture link up as it does in the
// editor's viewport, is animated every frame. The trace lines go to standard output as they come.
int Editor(const FHostOptions& Options, const fs::path& ProjectDir)
{
    if (!IsSomethingListening(EditorCapturePort))
    {
        throw FBadInput{"nothing is listening on 127.0.0.1:" + std::to_string(EditorCapturePort) +
                        ", where the scripted timeline connects (start kivamot-capture-app first)"};
    }
    const double Seconds = Options.Seconds.value_or(DefaultEditorSeconds);
    FHostEngineSetup Setup;
    Setup.bEditorEngine = true;
    Setup.bTestClock = Options.bTestClock;
    Setup.bKivamotTest = Options.bKivamotTest;
    FHostEngine Engine(ProjectDir, ProjectDir / "Saved" / "Logs" / "kivamot-editor.log", Setup);

    // The project's content the driver spawns, at the paths its settings name by default.
    if (!UE::StandIn::MakeSkeletalMeshAsset(UE::StandIn::MakeMannequin(), TEXT("/Game/Characters/Mannequins/Meshes/SKM_Manny_Simple")) ||
        !UE::StandIn::MakeBlueprintClass(UAnimInstance::StaticClass(), TEXT("/Game/新建文件夹/SK_Mannequin_AnimBlueprint")))
    {
        throw std::runtime_error("the scripted character's assets could not be made");
    }
    const std::unique_ptr<FHostCharacter> Level = MakeCharacter(FHostCharacterOptions{}, "mannequin");

    const int64 Ticks = std::max<int64>(1, std::llround(Seconds * Options.Fps));
    const float Delta = 1.f / static_cast<float>(Options.Fps);
    const double RealSecondsPerTick = 1.0 / Options.Fps / (Options.bTestClock ? TestClockSpeedup : 1.0);
    const auto Start = std::chrono::steady_clock::now();
    for (int64 Tick = 0; Tick < Ticks; ++Tick)
    {
        std::this_thread::sleep_until(Start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  std::chrono::duration<double>(static_cast<double>(Tick) * RealSecondsPerTick)));
        if (Options.bTestClock)
        {
            UE::StandIn::AdvanceTestClock(Delta);
        }
        FApp::SetDeltaTime(Delta);
        FCoreDelegates::OnSamplingInput.Broadcast();
        Level->Character->BeginParallelTick(Delta);
        Level->Character->WaitForEvaluation();
        FTicker::GetCoreTicker().Tick(Delta);
        UE::StandIn::TickOnScreenDebugMessages(Delta);
    }
    return 0;
}

int ExportMapping(const FHostOptions& Options, const fs::path& ProjectDir)
{
    FHostEngine Engine(ProjectDir, ProjectDir / "Saved" / "Logs" / "kivamot-host.log");
    UEnum* Presets = StaticEnum<EKivamotBonePreset>();
    const int64 Value = Presets->GetValueByNameString(Wide(Options.ExportPreset));
    if (Value == INDEX_NONE)
    {
        throw FBadInput{"unknown bone preset '" + Options.ExportPreset + "'"};
    }
    UKivamotMapData* Asset = NewObject<UKivamotMapData>(GetTransientPackage(), FName(Wide(SafeName(Options.ExportPreset))));
    Asset->ApplyPreset(static_cast<EKivamotBonePreset>(Value));
    // The asset's export button: its save dialog is answered with the file.
    UE::StandIn::ResetDialogs();
    const std::string Path = fs::absolute(Options.ExportPath).string();
    UE::StandIn::QueueFileDialogAnswer({Wide(Path)});
    Asset->ExportToJson();
    const TArray<UE::StandIn::FShownDialog> Shown = UE::StandIn::GetShownDialogs();
    const UE::StandIn::FShownDialog* Box = Shown.FindByPredicate([](const UE::StandIn::FShownDialog& D) { return D.Kind == UE::StandIn::EDialogKind::MessageBox; });
    // The success box is a formatted text, which keeps no key: the asset's own log line tells.
    const bool bExported = Engine.Log.Logged("Exported Kivamot bone mapping to JSON: " + Path);
    UE::StandIn::ResetDialogs();
    if (!bExported)
    {
        std::string Why = Box ? Utf8(Box->Message.ToString()) : std::string("nothing was written");
        std::replace(Why.begin(), Why.end(), '\n', ' ');
        throw std::runtime_error(Options.ExportPath + ": " + Why);
    }
    std::printf("wrote %s\n", Options.ExportPath.c_str());
    return 0;
}
// A calibration measured on a character: for each of the node's bones that the mapping names and that
// points at another mapped joint, the local offset that turns the bone from its reference direction
// onto the capture T-pose's direction of the same limb, the pelvis excepted. Parents come first, so each bone is aimed
// from where its calibrated parent has carried it; the swing is the shortest one, so a bone keeps its
// twist. Bones without such a direction (a foot whose toe is unmapped, the head) keep a zero offset.
void MeasureCalibration(FAnimNode_KivamotA2T& Node, const FCharacterSkeleton& Skeleton, UClass* MappingClass)
{
    const int Count = static_cast<int>(Skeleton.BoneNames.size());
    auto BoneIndex = [&](FName Name) { return FindSkeletonBone(Skeleton, Name); };
    // The skeleton bone of each capture joint, as the pose node will resolve it.
    const UKivamotMapData* Mapping = MappingClass->GetDefaultObject<UKivamotMapData>();
    int JointBone[KivamotJointCount];
    for (int32 Joint = 0; Joint < KivamotJointCount; ++Joint)
    {
        JointBone[Joint] = BoneIndex(Mapping->GetRemappedBoneName(*KivamotJoints[Joint].Name));
    }

    // Reference pose in component space.
    std::vector<FQuat> Rotation(Count);
    std::vector<FVector> Position(Count);
    std::vector<FVector> Scale(Count);
    for (int Bone = 0; Bone < Count; ++Bone)
    {
        const FTransform Local = FromHost(Skeleton.ReferenceLocal[Bone]);
        const int Parent = Skeleton.ParentIndices[Bone];
        Rotation[Bone] = Parent < 0 ? Local.GetRotation() : Rotation[Parent] * Local.GetRotation();
        Scale[Bone] = Parent < 0 ? Local.GetScale3D() : Scale[Parent] * Local.GetScale3D();
        Position[Bone] = Parent < 0 ? Local.GetTranslation() : Position[Parent] + Rotation[Parent].RotateVector(Scale[Parent] * Local.GetTranslation());
    }

    // The node's bone and offset pairs, found by name as its details panel shows them.
    struct FPair
    {
        int Bone;
        int Joint;
        FRotator* Offset;
    };
    std::vector<FPair> Pairs;
    const UScriptStruct* NodeStruct = FAnimNode_KivamotA2T::StaticStruct();
    for (TFieldIterator<FStructProperty> It(NodeStruct); It; ++It)
    {
        const FStructProperty* OffsetProperty = *It;
        const FString Name = OffsetProperty->GetName();
        if (OffsetProperty->Struct != TBaseStructure<FRotator>::Get() || !Name.EndsWith(TEXT("Offset")))
        {
            continue;
        }
        const FStructProperty* BoneProperty = CastField<FStructProperty>(NodeStruct->FindPropertyByName(FName(*Name.LeftChop(6))));
        if (!BoneProperty || BoneProperty->Struct != FBoneReference::StaticStruct())
        {
            continue;
        }
        FRotator* Offset = OffsetProperty->ContainerPtrToValuePtr<FRotator>(&Node);
        *Offset = FRotator::ZeroRotator;
        const int Bone = BoneIndex(BoneProperty->ContainerPtrToValuePtr<FBoneReference>(&Node)->BoneName);
        const int* Joint = std::find(std::begin(JointBone), std::end(JointBone), Bone);
        if (Bone >= 0 && Joint != std::end(JointBone))
        {
            Pairs.push_back({Bone, static_cast<int>(Joint - std::begin(JointBone)), Offset});
        }
    }

    std::vector<FQuat> Calibrated(Count);
    for (int Bone = 0; Bone < Count; ++Bone)
    {
        const int Parent = Skeleton.ParentIndices[Bone];
        // Where the calibrated parent carries the bone.
        const FQuat Carried = Parent < 0 ? Rotation[Bone] : Calibrated[Parent] * (Rotation[Parent].Inverse() * Rotation[Bone]);
        Calibrated[Bone] = Carried;
        // The pelvis keeps its own: turning it would tilt the whole rest pose, legs and all, while the
        // character stands upright already; its spine and limbs are aimed from there.
        const auto Pair = std::find_if(Pairs.begin(), Pairs.end(), [&](const FPair& P) { return P.Bone == Bone && P.Joint != kivamot::capture::Pelvis; });
        if (Pair == Pairs.end())
        {
            continue;
        }
        // The limb runs to the next mapped joint down the capture chain; the T-pose direction is the sum
        // of the capture's offsets along the way.
        FVector Target = FVector::ZeroVector;
        int Aim = kivamot::capture::CaptureJoints[Pair->Joint].AimChild;
        while (Aim >= 0 && JointBone[Aim] < 0)
        {
            Target += FVector(kivamot::capture::CaptureJoints[Aim].TPoseOffset.X, kivamot::capture::CaptureJoints[Aim].TPoseOffset.Y,
                              kivamot::capture::CaptureJoints[Aim].TPoseOffset.Z);
            Aim = kivamot::capture::CaptureJoints[Aim].AimChild;
        }
        if (Aim < 0 || JointBone[Aim] == Bone)
        {
            continue;
        }
        Target += FVector(kivamot::capture::CaptureJoints[Aim].TPoseOffset.X, kivamot::capture::CaptureJoints[Aim].TPoseOffset.Y,
                          kivamot::capture::CaptureJoints[Aim].TPoseOffset.Z);
        const FVector Limb = Rotation[Bone].Inverse().RotateVector(Position[JointBone[Aim]] - Position[Bone]); // in the bone's frame
        if (Limb.SizeSquared() < 1e-6f)
        {
            continue;
        }
        const FQuat Swing = FQuat::FindBetweenVectors(Carried.RotateVector(Limb), Target);
        const FQuat Offset = Carried.Inverse() * Swing * Carried; // in the bone's own axes: local × offset
        Calibrated[Bone] = Swing * Carried;
        *Pair->Offset = Offset.GetNormalized().Rotator();
    }
}

// The A2T editor node's export button: the calibration text in the engine's automatic encoding. With a
// character instead of a preset, the calibration is measured on the character's reference pose.
int ExportA2T(const FHostOptions& Options, const fs::path& ProjectDir)
{
    FHostEngine Engine(ProjectDir, ProjectDir / "Saved" / "Logs" / "kivamot-host.log");
    FAnimNode_KivamotA2T Node;
    if (!Options.Characters.empty())
    {
        const FHostCharacterOptions& Character = Options.Characters.front();
        const FCharacterReadResult Read = ReadGltfCharacter(Character.File);
        if (!Read.Character)
        {
            throw FBadInput{Read.Error};
        }
        UClass* MappingClass = MakeMappingClass(Character, SafeName(fs::path(Character.File).stem().string()));
        Node.ApplyPreset(EKivamotA2TPreset::Custom);
        // Each side is measured on its own: the right side is no mirror of the left.
        Node.bMirrorEdit = false;
        Node.retarget_asset_ = MappingClass;
        Node.ApplyRetargetAssetBones();
        MeasureCalibration(Node, Read.Character->Skeleton, MappingClass);
        // The mapping class made here exists only in this run; whoever loads the file names their own.
        Node.retarget_asset_ = nullptr;
    }
    else
    {
        const int64 Preset = StaticEnum<EKivamotA2TPreset>()->GetValueByNameString(Wide(Options.ExportPreset));
        if (Preset == INDEX_NONE)
        {
            throw FBadInput{"unknown A2T preset '" + Options.ExportPreset + "'"};
        }
        Node.ApplyPreset(static_cast<EKivamotA2TPreset>(Preset));
    }
    if (!FFileHelper::SaveStringToFile(Node.ToJsonString(), *Wide(Options.ExportPath)))
    {
        throw std::runtime_error("cannot write " + Options.ExportPath);
    }
    std::printf("wrote %s\n", Options.ExportPath.c_str());
    return 0;
}
// The control panel as a user on the stage sees it: the editor's menus ready, the panel opened from
// the level editor's tool bar, the port typed in and Connect clicked when asked, then the live tab
// drawn as a page.
int Panel(const FHostOptions& Options, const fs::path& ProjectDir)
{
    const fs::path Html = fs::absolute(Options.HtmlOut);
    std::error_code Ignored;
    if (!fs::is_directory(Html.parent_path(), Ignored))
    {
        throw FBadInput{"no folder " + Html.parent_path().string() + " for " + Options.HtmlOut};
    }
    if (Options.bConnect && !IsSomethingListening(Options.Port))
    {
        throw FBadInput{"nothing is listening on 127.0.0.1:" + std::to_string(Options.Port) + " (start kivamot-capture-app first)"};
    }
    FHostEngine Engine(ProjectDir, ProjectDir / "Saved" / "Logs" / "kivamot-host.log");
    UE::StandIn::SetToolMenusReady(true);
    if (!UE::StandIn::ClickMenuEntry(TEXT("LevelEditor.LevelEditorToolBar"), TEXT("Settings"), TEXT("kivamot")))
    {
        throw std::runtime_error("the plugin's tool bar button is missing: the editor module did not start");
    }
    bool bWritten = false;
    {
        // Held only while drawing: the module closes the tab when it shuts down.
        const TSharedPtr<SDockTab> Tab = UE::StandIn::FindOpenTab(FName(TEXT("kivamot")));
        if (!Tab.IsValid())
        {
            throw std::runtime_error("the control panel did not open");
        }
        auto Draw = [&Tab] { return UE::StandIn::DrawWidget(Tab.ToSharedRef()); };
        if (Options.bPortGiven)
        {
            // The drawing owns the widgets found in it: it must outlive their use.
            const UE::StandIn::FDrawnWidget Drawn = Draw();
            const TArray<const UE::StandIn::FDrawnWidget*> Boxes = UE::StandIn::FindAllByRole(Drawn, TEXT("number"));
            if (Boxes.Num() != 1 || !UE::StandIn::TypeInto(*Boxes[0], FString::FromInt(Options.Port)))
            {
                throw std::runtime_error("cannot type the port into the control panel");
            }
        }
        if (Options.bConnect)
        {
            if (!UE::StandIn::Click(Draw(), TEXT("Connect")))
            {
                throw std::runtime_error("the control panel has no Connect button to click");
            }
            constexpr double ConnectSeconds = 10.0;
            const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(ConnectSeconds);
            auto Connected = [] {
                const FKivamotSourcePtr Source = FKivamotSource::GetInstance();
                return Source.IsValid() && Source->IsPortOpen();
            };
            while (!Connected() && std::chrono::steady_clock::now() < Deadline)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (!Connected())
            {
                throw std::runtime_error("the panel did not connect to 127.0.0.1:" + std::to_string(Options.Port) + " within 10 s (see " +
                                         (ProjectDir / "Saved" / "Logs" / "kivamot-host.log").string() + ")");
            }
            // The source measures its rate over half-second windows and its first window starts before
            // the connection: after two more the rate shown is this stream's, as a user would wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        }
        bWritten = UE::StandIn::WriteHtmlPage(Tab.ToSharedRef(), TEXT("Kivamot Control Panel"), Wide(Html.string()));
    }
    if (!bWritten)
    {
        throw std::runtime_error("cannot write " + Html.string());
    }
    std::printf("wrote %s\n", Options.HtmlOut.c_str());
    return 0;
}
} // namespace

int main(int ArgCount, char** Args)
{
    const std::vector<std::string_view> Arguments(Args + 1, Args + ArgCount);
    const FHostOptionsResult Parsed = ParseHostOptions(Arguments);
    if (!Parsed.Options)
    {
        std::fprintf(stderr, "kivamot: %s\n%s", Parsed.Error.c_str(), HostUsage);
        return ExitBadInput;
    }
    const FHostOptions& Options = *Parsed.Options;
    if (Options.bHelp)
    {
        std::fputs(HostUsage, stdout);
        return 0;
    }
    // The build's staged project: the executable sits in <build>/bin, the plugin in <build>/Plugins.
    const fs::path ExeDir = fs::canonical("/proc/self/exe").parent_path();
    const fs::path ProjectDir = ExeDir.parent_path();
    try
    {
        switch (Options.Command)
        {
        case EHostCommand::Drive:
            return Drive(Options, ProjectDir);
        case EHostCommand::Demo:
            return Demo(Options, ProjectDir, ExeDir);
        case EHostCommand::ExportMapping:
            return ExportMapping(Options, ProjectDir);
        case EHostCommand::ExportA2T:
            return ExportA2T(Options, ProjectDir);
        case EHostCommand::Panel:
            return Panel(Options, ProjectDir);
        case EHostCommand::Editor:
            return Editor(Options, ProjectDir);
        }
    }
    catch (const FBadInput& Bad)
    {
        std::fprintf(stderr, "kivamot: %s\n%s", Bad.Message.c_str(), HostUsage);
        return ExitBadInput;
    }
    catch (const std::exception& Failure)
    {
        std::fprintf(stderr, "kivamot: %s\n", Failure.what());
        return ExitFailed;
    }
    return ExitFailed;
}
