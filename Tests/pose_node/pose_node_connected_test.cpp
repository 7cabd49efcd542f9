// What the pose node does with a connected source: it registers the character's skeleton and feet
// with the capture application once per connection, and shows the stream's state on screen. The
// application is real and connected, but sends no poses: the test delivers them at frozen times.
#include "PoseNodeFixture.h"

#include "kivamot_profiler.h"

#include "Misc/CommandLine.h"

#include <string>

namespace
{
using UE::StandIn::FCharacterDesc;
using UE::StandIn::FCharacterVertex;

class FConnectedPoseNodeFixture : public FPoseNodeFixture
{
protected:
    void SetUp() override
    {
        App = StartApp(AppPort, {"--stall-after", "0", "--stall-for", "3600"});
        ASSERT_NE(AppPort, 0);
        FPoseNodeFixture::SetUp();
        ASSERT_TRUE(Source->open());
    }

    uint16 SourcePort() override { return AppPort; }

    // The application's "registration ... accepted" lines so far.
    size_t AcceptedRegistrations() const
    {
        size_t Count = 0;
        for (const std::string& Line : App->Lines())
        {
            Count += Line.find("registration ") != std::string::npos && Line.find("accepted") != std::string::npos ? 1 : 0;
        }
        return Count;
    }

    uint16 AppPort = 0;
    std::unique_ptr<kivamot::test::FTestProcess> App;
};

FCharacterVertex Vertex(const FVector& Position, const FVector& Normal, TArray<TPair<FName, uint8>> Influences)
{
    return {Position, Normal, MoveTemp(Influences)};
}

TPair<FName, uint8> On(const TCHAR* Bone, uint8 Weight) { return TPair<FName, uint8>(FName(Bone), Weight); }

// Legs with skinned feet: only the pelvis (PelvisHeight cm up), thighs, calves, feet and balls.
FCharacterDesc MakeLegs(float PelvisHeight = 0.f)
{
    FCharacterDesc Desc;
    Desc.Bones.Add(Bone(TEXT("root"), nullptr, FTransform::Identity));
    Desc.Bones.Add(Bone(TEXT("pelvis"), TEXT("root"), FTransform(FVector(0.f, 0.f, PelvisHeight))));
    for (const TCHAR* Side : {TEXT("l"), TEXT("r")})
    {
        const float Y = FString(Side) == TEXT("l") ? -10.f : 10.f;
        const FString Thigh = FString::Printf(TEXT("thigh_%s"), Side), Calf = FString::Printf(TEXT("calf_%s"), Side),
                      Foot = FString::Printf(TEXT("foot_%s"), Side), Ball = FString::Printf(TEXT("ball_%s"), Side);
        Desc.Bones.Add(Bone(*Thigh, TEXT("pelvis"), FTransform(FVector(0.f, Y, -5.f))));
        Desc.Bones.Add(Bone(*Calf, *Thigh, FTransform(FVector(0.f, 0.f, -45.f))));
        Desc.Bones.Add(Bone(*Foot, *Calf, FTransform(FVector(0.f, 0.f, -45.f))));
        Desc.Bones.Add(Bone(*Ball, *Foot, FTransform(FVector(12.f, 0.f, -4.f))));
    }
    const FVector Down(0.f, 0.f, -1.f);
    UE::StandIn::FCharacterSection Body;
    Body.Vertices.Add(Vertex(FVector(0.f, 0.f, 5.f), FVector(0.f, 0.f, 1.f), {On(TEXT("pelvis"), 255)}));
    UE::StandIn::FCharacterSection LeftLeg;
    LeftLeg.MaxBoneInfluences = 2;
    LeftLeg.Vertices.Add(Vertex(FVector(10.f, -5.f, 2.f), Down, {On(TEXT("foot_l"), 255)}));                      // in
    LeftLeg.Vertices.Add(Vertex(FVector(1.f, 1.f, 1.f), Down, {On(TEXT("calf_l"), 255)}));                       // calf only
    LeftLeg.Vertices.Add(Vertex(FVector(2.f, 2.f, 2.f), FVector(1.f, 0.f, 0.f), {On(TEXT("calf_l"), 200), On(TEXT("ball_l"), 55)})); // in
    LeftLeg.Vertices.Add(Vertex(FVector(3.f, 3.f, 3.f), Down, {On(TEXT("foot_l"), 0), On(TEXT("calf_l"), 255)}));  // zero weight
    LeftLeg.Vertices.Add(Vertex(FVector(5.f, 5.f, 5.f), Down, {On(TEXT("foot_l"), 128), On(TEXT("ball_l"), 127)})); // in, once
    LeftLeg.Vertices.Add(Vertex(FVector(10.f, -5.f, 2.f), Down, {On(TEXT("foot_l"), 255)}));                      // a second copy
    UE::StandIn::FCharacterSection RightLeg;
    RightLeg.Vertices.Add(Vertex(FVector(20.f, 5.f, 2.f), Down, {On(TEXT("ball_r"), 255)}));
    Desc.Sections = {Body, LeftLeg, RightLeg};
    return Desc;
}
}

TEST_F(FConnectedPoseNodeFixture, TheSkeletonIsRegisteredOncePerConnection)
{
    FDrivenCharacter C(MakeLegs(95.f));
    C.Install();
    FLogCapture Capture;
    for (int32 Frame = 0; Frame < 5; ++Frame)
    {
        C.Frame(1.f / 60.f);
    }
    EXPECT_TRUE(FKivamotPoseNodeTestAccess::IsRegistered(C.Node));
    EXPECT_EQ(Capture.Count("Regist kivamot SUCCESS!", ELogVerbosity::Display), 1u);
    ASSERT_TRUE(WaitUntil([&] { return AcceptedRegistrations() >= 1; })) << App->Output();

    // Positions in metres: a reference pelvis at (0, 0, 95) cm is the joint point (0, 0, 0.95), and
    // the application reads that height.
    const TArray<FVector>& Joints = FKivamotPoseNodeTestAccess::SkeletonJoints(C.Node);
    ASSERT_EQ(Joints.Num(), KivamotJointCount);
    EXPECT_VECTOR_NEAR(Joints[0], FVector(0.f, 0.f, 0.95f), 1e-6f);
    EXPECT_NE(App->Output().find("pelvis height 0.95 m"), std::string::npos) << App->Output();

    // The connection drops: the node restarts the source's connection loop and registers again on
    // the new connection, once. (The new connection may open before the node evaluates again.)
    Source->ManualStop(false);
    C.Frame(1.f / 60.f);
    ASSERT_TRUE(WaitUntil([&] { return Source->IsPortOpen(); }));
    for (int32 Frame = 0; Frame < 5; ++Frame)
    {
        C.Frame(1.f / 60.f);
    }
    EXPECT_TRUE(FKivamotPoseNodeTestAccess::IsRegistered(C.Node));
    EXPECT_EQ(Capture.Count("Regist kivamot SUCCESS!"), 2u);
    ASSERT_TRUE(WaitUntil([&] { return AcceptedRegistrations() >= 2; })) << App->Output();

    // Closed and open again before the node looks (a port change from the panel does this in one
    // call): the node never sees the port closed, and the new connection still gets the skeleton.
    Source->ManualStop(false);
    ASSERT_TRUE(Source->ManualStart(Source->GetPort()));
    ASSERT_TRUE(WaitUntil([&] { return Source->IsPortOpen(); }));
    for (int32 Frame = 0; Frame < 5; ++Frame)
    {
        C.Frame(1.f / 60.f);
    }
    EXPECT_EQ(Capture.Count("Regist kivamot SUCCESS!"), 3u);
    ASSERT_TRUE(WaitUntil([&] { return AcceptedRegistrations() >= 3; })) << App->Output();
    EXPECT_EQ(AcceptedRegistrations(), 3u);
}

TEST_F(FConnectedPoseNodeFixture, FootVerticesAreTheFirstWeightedInfluenceOnAnAnkleOrFootBoneInMetres)
{
    FDrivenCharacter C(MakeLegs());
    C.Install();
    C.Frame(1.f / 60.f);
    ASSERT_TRUE(FKivamotPoseNodeTestAccess::IsRegistered(C.Node));

    const TArray<FVector>& Left = FKivamotPoseNodeTestAccess::LeftFootVertices(C.Node);
    const TArray<FVector>& LeftNormals = FKivamotPoseNodeTestAccess::LeftFootNormals(C.Node);
    ASSERT_EQ(Left.Num(), 4);
    ASSERT_EQ(LeftNormals.Num(), 4);
    EXPECT_VECTOR_NEAR(Left[0], FVector(0.1f, -0.05f, 0.02f), 1e-7f);
    EXPECT_VECTOR_NEAR(LeftNormals[0], FVector(0.f, 0.f, -1.f), 1e-6f) << "normals are not scaled";
    EXPECT_VECTOR_NEAR(Left[1], FVector(0.02f, 0.02f, 0.02f), 1e-7f);
    EXPECT_VECTOR_NEAR(LeftNormals[1], FVector(1.f, 0.f, 0.f), 1e-6f);
    EXPECT_VECTOR_NEAR(Left[2], FVector(0.05f, 0.05f, 0.05f), 1e-7f);
    EXPECT_VECTOR_NEAR(Left[3], FVector(0.1f, -0.05f, 0.02f), 1e-7f);

    const TArray<FVector>& Right = FKivamotPoseNodeTestAccess::RightFootVertices(C.Node);
    ASSERT_EQ(Right.Num(), 1);
    EXPECT_VECTOR_NEAR(Right[0], FVector(0.2f, 0.05f, 0.02f), 1e-7f);
    EXPECT_EQ(FKivamotPoseNodeTestAccess::RightFootNormals(C.Node).Num(), 1);
}

TEST_F(FConnectedPoseNodeFixture, AnUnmappedJointSitsJustBesideItsParentsPoint)
{
    FDrivenCharacter C(MakeLegs());
    C.Install();
    C.Frame(1.f / 60.f);
    const TArray<FVector>& Joints = FKivamotPoseNodeTestAccess::SkeletonJoints(C.Node);
    ASSERT_EQ(Joints.Num(), KivamotJointCount);
    // The pelvis is at the origin; the spine (slot 3) is not in the legs and takes the pelvis point
    // plus 1e-9 cm on each axis, the collar (13) its parent spine3's (9) plus as much again.
    EXPECT_EQ(Joints[0], FVector::ZeroVector);
    EXPECT_NEAR(Joints[3].X, 1e-11, 1e-15);
    EXPECT_NEAR(Joints[3].Z, 1e-11, 1e-15);
    EXPECT_NEAR(Joints[9].Y, 3e-11, 1e-15);
    EXPECT_NEAR(Joints[13].Y, 4e-11, 1e-15);
    // Mapped slots take their own reference points: the left knee is 50 cm under the pelvis.
    EXPECT_VECTOR_NEAR(Joints[4], FVector(0.f, -0.1f, -0.5f), 1e-6f);
}

TEST_F(FConnectedPoseNodeFixture, AThrottledAttemptComesTwoSecondsAfterThePreviousOne)
{
    FCharacterDesc Desc;
    Desc.Bones.Add(Bone(TEXT("root"), nullptr, FTransform::Identity));
    Desc.Bones.Add(Bone(TEXT("hips"), TEXT("root"), FTransform(FVector(0.f, 0.f, 100.f))));
    FDrivenCharacter C(Desc); // no pelvis: every attempt stops short of the call
    C.Node.bThrottleSkeletonRegistration = true;
    C.Install();
    struct FStep
    {
        double Time;
        double LastAttempt;
    };
    const FStep Steps[] = {{T0, T0}, {T0 + 1.999, T0}, {T0 + 2.0, T0 + 2.0}, {T0 + 3.0, T0 + 2.0}, {T0 + 4.0, T0 + 4.0}};
    for (const FStep& Step : Steps)
    {
        SetTime(Step.Time);
        C.Frame(1.f / 60.f);
        EXPECT_EQ(FKivamotPoseNodeTestAccess::LastRegistrationAttempt(C.Node), Step.LastAttempt) << "at " << Step.Time - T0;
    }
    EXPECT_FALSE(FKivamotPoseNodeTestAccess::IsRegistered(C.Node));
}

TEST_F(FConnectedPoseNodeFixture, TheStreamLineShowsTheRateAndItsVerdict)
{
    FDrivenCharacter C(MakeLegs());
    C.Node.bShowDebugHUD = true;
    C.Install();

    // Packets every Spacing seconds, the Count-th closing a measuring window Count * Spacing long
    // that opened when the previous one closed. The first packet closes the window open since start.
    double Now = T0;
    Deliver(MakeRecord(FQuat::Identity));
    auto Stream = [&](int32 Count, double Spacing) {
        const double Start = Now;
        for (int32 Packet = 1; Packet <= Count; ++Packet)
        {
            Now = Start + Packet * Spacing;
            SetTime(Now);
            Deliver(MakeRecord(FQuat::Identity));
        }
    };
    auto Line = [&] {
        C.Frame(1.f / 60.f);
        for (const FScreenMessageString& Message : UE::StandIn::GetOnScreenDebugMessages())
        {
            if (Message.Key == 775511)
            {
                return Message;
            }
        }
        ADD_FAILURE() << "no stream line";
        return FScreenMessageString();
    };

    struct FCase
    {
        int32 Count;
        double Spacing;
        const char* Text;
        FColor Colour;
    };
    const FCase Cases[] = {
        {25, 0.02, "[Kivamot Mocap] Mocap stream: 50.0 Hz | viewport render: 60.0 FPS | state: Excellent (Smooth)", FColor(50, 255, 100)},
        {25, 1.0 / 49.9, "[Kivamot Mocap] Mocap stream: 49.9 Hz | viewport render: 60.0 FPS | state: Jitter / frame drops (Low Rate)",
         FColor(255, 255, 0)},
    };
    for (const FCase& Case : Cases)
    {
        Stream(Case.Count, Case.Spacing);
        ASSERT_TRUE(Source->IsPortOpen());
        const FScreenMessageString Message = Line();
        EXPECT_EQ(Utf8(Message.ScreenMessage), Case.Text);
        EXPECT_EQ(Message.DisplayColor, Case.Colour);
        EXPECT_EQ(Message.TimeToDisplay, 0.f);
    }
    EXPECT_LT(Source->GetMocapHz(), 50.f) << "the 49.9 Hz window must really be below 50";

    // No packet for more than half a second: connected but waiting. Stopped: not connected.
    SetTime(Now + 0.6);
    FScreenMessageString Message = Line();
    EXPECT_EQ(Utf8(Message.ScreenMessage), "[Kivamot Mocap] Mocap stream: 0.0 Hz | viewport render: 60.0 FPS | state: Waiting for data (Waiting Data)");
    EXPECT_EQ(Message.DisplayColor, FColor(255, 165, 0));
    Source->ManualStop(true);
    Message = Line();
    EXPECT_EQ(Utf8(Message.ScreenMessage), "[Kivamot Mocap] Mocap stream: 0.0 Hz | viewport render: 60.0 FPS | state: Not connected (Disconnected)");
    EXPECT_EQ(Message.DisplayColor, FColor(255, 0, 0));
}

TEST_F(FConnectedPoseNodeFixture, WhileRecordingTheNodeSamplesFramesAndShowsTheTimeLeft)
{
    FDrivenCharacter C(MakeLegs());
    C.Install();
    FKivamotProfiler& Profiler = FKivamotProfiler::Get();
    Profiler.StartRecording(10.f);
    SetTime(T0 + 2.5);
    C.Frame(1.f / 50.f);
    bool bShown = false;
    for (const FScreenMessageString& Message : UE::StandIn::GetOnScreenDebugMessages())
    {
        if (Message.Key == 775522)
        {
            bShown = true;
            EXPECT_EQ(Utf8(Message.ScreenMessage), "[Kivamot] Recording diagnostics... 7.5 s remaining");
            EXPECT_EQ(Message.DisplayColor, FColor(0, 255, 255));
        }
    }
    EXPECT_TRUE(bShown);
    const TArray<FKivamotFrameSample> Samples = Profiler.GetFrameSamples();
    ASSERT_EQ(Samples.Num(), 1);
    EXPECT_FLOAT_EQ(Samples[0].ViewportFps, 50.f);
    EXPECT_TRUE(Samples[0].bConnected);
    Profiler.StopRecordingAndGenerateReport();
    EXPECT_FALSE(Profiler.IsRecording());
}
