#include "KivamotCaptureMotion.h"

#include <algorithm>

namespace kivamot::capture
{
namespace
{
const FVec3 AxisForward{1.0, 0.0, 0.0};
const FVec3 AxisRight{0.0, 1.0, 0.0};
const FVec3 AxisUp{0.0, 0.0, 1.0};

FQuat Rotation(const FVec3& Axis, double Degrees)
{
    return FQuat::FromAxisAngle(Axis, DegreesToRadians(Degrees));
}

// Swings a limb that hangs down towards the front (positive) or the back (negative).
FQuat SwingForward(double Degrees)
{
    return Rotation(AxisRight, -Degrees);
}

// Lowers an arm from the T-pose by Degrees (90 = hanging straight down).
FQuat LowerArm(bool bLeft, double Degrees)
{
    return Rotation(AxisForward, bLeft ? Degrees : -Degrees);
}

// Bends the elbow of a T-posed arm towards the front.
FQuat BendElbow(bool bLeft, double Degrees)
{
    return Rotation(AxisUp, bLeft ? Degrees : -Degrees);
}

double Wave(double Seconds, double PeriodSeconds, double PhaseRadians = 0.0)
{
    return std::sin(2.0 * Pi * Seconds / PeriodSeconds + PhaseRadians);
}

// Standing relaxed: arms at the sides, breathing, a slow weight shift and a glance around.
void SampleIdle(double Seconds, std::array<FQuat, JointCount>& Local, FVec3& PelvisPosition)
{
    PelvisPosition = {0.0, 0.015 * Wave(Seconds, 5.0), TPosePelvisHeight - 0.005 * (1.0 + Wave(Seconds, 4.0))};
    const double Breath = 1.5 * Wave(Seconds, 4.0);
    Local[Spine2] = Rotation(AxisRight, -Breath);
    Local[Spine3] = Rotation(AxisRight, -Breath);
    Local[Head] = Rotation(AxisUp, 12.0 * Wave(Seconds, 9.0));
    for (bool bLeft : {true, false})
    {
        Local[bLeft ? LShoulder : RShoulder] = SwingForward(3.0 * Wave(Seconds, 4.0)) * LowerArm(bLeft, 82.0);
        Local[bLeft ? LElbow : RElbow] = BendElbow(bLeft, 12.0);
    }
}

// Walking a circle of WalkRadius at WalkSpeed, turning right, one stride per StridePeriod.
void SampleWalk(double Seconds, std::array<FQuat, JointCount>& Local, FVec3& PelvisPosition)
{
    constexpr double WalkRadius = 1.5;   // metres
    constexpr double WalkSpeed = 1.1;    // metres per second
    constexpr double StridePeriod = 1.1; // seconds per left-right cycle
    const double Heading = WalkSpeed * Seconds / WalkRadius;
    const double Phase = 2.0 * Pi * Seconds / StridePeriod;
    const double Bob = 0.02 * std::cos(2.0 * Phase);
    PelvisPosition = {WalkRadius * std::sin(Heading), WalkRadius * (1.0 - std::cos(Heading)), TPosePelvisHeight - 0.03 + Bob};
    Local[Pelvis] = Rotation(AxisUp, Heading * 180.0 / Pi) * Rotation(AxisUp, 6.0 * std::sin(Phase)) *
                    Rotation(AxisForward, 3.0 * std::sin(Phase));
    Local[Spine2] = Rotation(AxisUp, -8.0 * std::sin(Phase)) * Rotation(AxisRight, -4.0);
    for (bool bLeft : {true, false})
    {
        const double LegPhase = bLeft ? Phase : Phase + Pi;
        const double HipFlex = 25.0 * std::sin(LegPhase);
        // The knee bends most while the leg swings through, just after it passed under the body.
        const double KneeFlex = 5.0 + 55.0 * std::pow(std::max(0.0, std::sin(LegPhase + 0.9 * Pi / 2.0)), 3.0);
        Local[bLeft ? LHip : RHip] = SwingForward(HipFlex);
        Local[bLeft ? LKnee : RKnee] = SwingForward(-KneeFlex);
        // Mostly undoes hip and knee so that the foot stays near level.
        Local[bLeft ? LAnkle : RAnkle] = SwingForward(0.8 * (KneeFlex - HipFlex));
        // Arms swing against the leg of their own side.
        Local[bLeft ? LShoulder : RShoulder] = SwingForward(-20.0 * std::sin(LegPhase)) * LowerArm(bLeft, 80.0);
        Local[bLeft ? LElbow : RElbow] = BendElbow(bLeft, 15.0 + 10.0 * std::max(0.0, -std::sin(LegPhase)));
    }
}

// Idle with the right arm raised, the forearm waving from side to side.
void SampleWave(double Seconds, std::array<FQuat, JointCount>& Local, FVec3& PelvisPosition)
{
    SampleIdle(Seconds, Local, PelvisPosition);
    Local[RShoulder] = Rotation(AxisForward, 35.0);
    Local[RElbow] = Rotation(AxisForward, 20.0 * Wave(Seconds, 0.8)) * Rotation(AxisForward, 70.0);
    Local[RWrist] = Rotation(AxisForward, 10.0 * Wave(Seconds, 0.8, 0.5));
}

class FBuiltInMotion final : public IKivamotPoseSource
{
public:
    explicit FBuiltInMotion(EBuiltInMotion InMotion) : Motion(InMotion) {}

    void Sample(double Seconds, FCapturePose& Out) const override
    {
        std::array<FQuat, JointCount> Local{};
        FVec3 PelvisPosition{0.0, 0.0, TPosePelvisHeight};
        switch (Motion)
        {
        case EBuiltInMotion::TPose:
            break;
        case EBuiltInMotion::Idle:
            SampleIdle(Seconds, Local, PelvisPosition);
            break;
        case EBuiltInMotion::Walk:
            SampleWalk(Seconds, Local, PelvisPosition);
            break;
        case EBuiltInMotion::Wave:
            SampleWave(Seconds, Local, PelvisPosition);
            break;
        }
        Out = FromLocalRotations(PelvisPosition, Local);
    }

    std::string Describe() const override
    {
        static constexpr const char* Names[] = {"tpose", "idle", "walk", "wave"};
        return std::string("built-in ") + Names[static_cast<int>(Motion)];
    }

private:
    EBuiltInMotion Motion;
};
} // namespace

std::optional<EBuiltInMotion> ParseBuiltInMotion(std::string_view Name)
{
    if (Name == "tpose")
    {
        return EBuiltInMotion::TPose;
    }
    if (Name == "idle")
    {
        return EBuiltInMotion::Idle;
    }
    if (Name == "walk")
    {
        return EBuiltInMotion::Walk;
    }
    if (Name == "wave")
    {
        return EBuiltInMotion::Wave;
    }
    return std::nullopt;
}

std::unique_ptr<IKivamotPoseSource> MakeBuiltInMotion(EBuiltInMotion Motion)
{
    return std::make_unique<FBuiltInMotion>(Motion);
}
} // namespace kivamot::capture
