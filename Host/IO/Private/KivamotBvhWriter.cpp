// A driven motion as BVH: the character's own hierarchy and offsets, one line of channels per tick.
#include "KivamotHostIo.h"

#include "KivamotHostMath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

namespace kivamot::host
{
namespace
{
// Factor that turns the radians from asin and atan2 into the degrees that BVH channels hold.
constexpr double RadiansToDegrees = 180.0 / 3.14159265358979323846;

// Euler angles in degrees for the channel order Zrotation Xrotation Yrotation, which BVH readers
// compose as R = Rz * Rx * Ry (the first channel outermost).
FHostVec3 ToEulerZXY(const FHostQuat& Q)
{
    // The quaternion is normalised first so that M is a pure rotation. For R = Rz*Rx*Ry, reading M
    // as [row][column], the bottom row is (-cosX sinY, sinX, cosX cosY), so [2][1] gives X
    // directly.
    const FMat3 M = ToMatrix(Normalized(Q));
    // Rounding can push sin X slightly past ±1; the clamp keeps asin from returning NaN.
    const double X = std::asin(std::clamp(M[2][1], -1.0, 1.0));
    double Y = 0.0, Z = 0.0;
    // Near X = ±90° cos X approaches zero and both atan2 pairs below collapse to (0, 0), so Y and
    // Z can no longer be told apart.
    if (std::abs(M[2][1]) < 0.9999999)
    {
        // atan2(cosX sinY, cosX cosY) recovers Y because cos X is positive for X in (-90°, 90°); Z
        // comes the same way from (-sinZ cosX, cosZ cosX) in the top two rows.
        Y = std::atan2(-M[2][0], M[2][2]);
        Z = std::atan2(-M[0][1], M[1][1]);
    }
    else
    {
        // With Y held at zero, M = Rz*Rx, and its first column is (cosZ, sinZ, 0), so Z still
        // reproduces the whole rotation.
        Z = std::atan2(M[1][0], M[0][0]); // gimbal lock: Y folds into Z
    }
    // The result is stored as X, Y, Z fields. The writer emits it as Z, X, Y to match the CHANNELS
    // line.
    return {X * RadiansToDegrees, Y * RadiansToDegrees, Z * RadiansToDegrees};
}

// BVH names are single words and '{' '}' are its syntax.
std::string BvhName(const std::string& Name)
{
    // An empty name becomes "bone". Names that are equal after cleaning are made unique by the
    // caller, not here.
    std::string Result = Name.empty() ? "bone" : Name;
    for (char& C : Result)
    {
        // Bytes at or below space cover both whitespace and control codes. Bytes of 0x80 and above
        // pass through unchanged.
        if (static_cast<unsigned char>(C) <= ' ' || C == '{' || C == '}' || C == 0x7f)
        {
            C = '_';
        }
    }
    return Result;
}

// Deleter for the unique_ptr below, so every return after a successful fopen closes the file.
// unique_ptr does not call it for a null pointer.
struct FFileCloser
{
    void operator()(std::FILE* File) const { std::fclose(File); }
};

// Returns an empty string when the input can be written, or else the first problem found. WriteBvh
// relies on these checks for bone 0 being the single root and for every parent index being valid
// and smaller than its child's.
std::string Validate(const FCharacterSkeleton& Skeleton, const std::vector<FMotionFrame>& Frames, double FrameSeconds)
{
    const size_t Bones = Skeleton.BoneNames.size();
    if (Bones == 0)
    {
        return "the skeleton has no bones";
    }
    if (Skeleton.ParentIndices.size() != Bones || Skeleton.ReferenceLocal.size() != Bones)
    {
        return "the skeleton's names, parents and reference transforms differ in number";
    }
    if (Skeleton.ParentIndices[0] != -1)
    {
        return "the first bone must be the root";
    }
    // A parent index below its own bone rules out cycles and second roots. For example, parents
    // {-1, 0, 0, 2} pass, while {-1, 2, 1} fails at bone 1.
    for (size_t Bone = 1; Bone < Bones; ++Bone)
    {
        const int Parent = Skeleton.ParentIndices[Bone];
        if (Parent < 0 || static_cast<size_t>(Parent) >= Bone)
        {
            return "bone " + std::to_string(Bone) + " must have a parent that comes before it (a BVH file has one root)";
        }
    }
    // Only the translations are checked, because only they are written (as OFFSET). Reference
    // rotations are not used by this writer.
    for (const FHostTransform& Local : Skeleton.ReferenceLocal)
    {
        if (!IsFinite(Local.Translation))
        {
            return "a reference translation is not finite";
        }
    }
    if (!std::isfinite(FrameSeconds) || FrameSeconds <= 0.0)
    {
        return "the frame time must be a positive number of seconds";
    }
    if (Frames.empty())
    {
        return "no frames to write";
    }
    for (size_t Frame = 0; Frame < Frames.size(); ++Frame)
    {
        if (Frames[Frame].LocalRotations.size() != Bones)
        {
            return "frame " + std::to_string(Frame) + " has " + std::to_string(Frames[Frame].LocalRotations.size()) +
                   " rotations for " + std::to_string(Bones) + " bones";
        }
        // A quaternion of zero length has no direction to normalise into a rotation, so it is
        // refused along with NaN and infinity.
        if (!IsFinite(Frames[Frame].RootTranslation) ||
            !std::all_of(Frames[Frame].LocalRotations.begin(), Frames[Frame].LocalRotations.end(),
                         [](const FHostQuat& Q) { return IsFinite(Q) && (Q.X * Q.X + Q.Y * Q.Y + Q.Z * Q.Z + Q.W * Q.W) > 0.0; }))
        {
            return "frame " + std::to_string(Frame) + " holds a value that is not finite";
        }
    }
    return {};
}
} // namespace

bool WriteBvh(const std::string& Path, const FCharacterSkeleton& Skeleton, const std::vector<FMotionFrame>& Frames,
              double FrameSeconds, std::string& Error)
{
    // Validation runs before fopen, so invalid input leaves any existing file at Path untouched.
    if (std::string Invalid = Validate(Skeleton, Frames, FrameSeconds); !Invalid.empty())
    {
        Error = Path + ": " + Invalid;
        return false;
    }
    const size_t Bones = Skeleton.BoneNames.size();
    std::vector<std::string> Names;
    std::set<std::string> Taken;
    for (const std::string& Name : Skeleton.BoneNames)
    {
        std::string Unique = BvhName(Name);
        // Clashing names get the lowest free suffix from 2. "arm", "arm", "arm" become arm, arm_2,
        // arm_3; "l arm" and "l_arm" both clean to l_arm, so the second becomes l_arm_2.
        for (int Suffix = 2; Taken.count(Unique) != 0; ++Suffix)
        {
            Unique = BvhName(Name) + "_" + std::to_string(Suffix);
        }
        Taken.insert(Unique);
        Names.push_back(Unique);
    }
    // Every bone except 0 is appended to its parent's list in index order, so siblings are written
    // in skeleton order.
    std::vector<std::vector<size_t>> Children(Bones);
    for (size_t Bone = 1; Bone < Bones; ++Bone)
    {
        Children[Skeleton.ParentIndices[Bone]].push_back(Bone);
    }

    // "wb" truncates an existing file, so a failure after this point can leave a partial file
    // behind.
    std::unique_ptr<std::FILE, FFileCloser> File(std::fopen(Path.c_str(), "wb"));
    if (!File)
    {
        Error = Path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    std::FILE* Out = File.get();
    // Channels are written in the order the hierarchy lists the joints, depth first.
    std::vector<size_t> ChannelOrder;
    // The generic lambda takes itself as its first argument so that it can recurse, since a lambda
    // cannot name itself. Recursion depth equals the depth of the hierarchy.
    const auto WriteJoint = [&](const auto& Self, size_t Bone, int Depth) -> void {
        const std::string Indent(static_cast<size_t>(Depth), '\t');
        // The root's offset stays zero: its position channels carry where it is, as most files do.
        const FHostVec3 Offset = Bone == 0 ? FHostVec3{} : EngineToFile(Skeleton.ReferenceLocal[Bone].Translation);
        std::fprintf(Out, "%s%s %s\n%s{\n", Indent.c_str(), Bone == 0 ? "ROOT" : "JOINT", Names[Bone].c_str(), Indent.c_str());
        std::fprintf(Out, "%s\tOFFSET %.6f %.6f %.6f\n", Indent.c_str(), Offset.X, Offset.Y, Offset.Z);
        std::fprintf(Out, "%s\tCHANNELS %s\n", Indent.c_str(),
                     Bone == 0 ? "6 Xposition Yposition Zposition Zrotation Xrotation Yrotation" : "3 Zrotation Xrotation Yrotation");
        // The bone is recorded before its children are visited, so ChannelOrder matches the order
        // of the CHANNELS lines. That is the order in which readers consume each motion line.
        ChannelOrder.push_back(Bone);
        for (const size_t Child : Children[Bone])
        {
            Self(Self, Child, Depth + 1);
        }
        if (Children[Bone].empty())
        {
            // Readers take the End Site as the bone's tip: continue the bone a third of its length, or
            // point a bone that has none up by a centimetre.
            const double L = Length(Offset);
            // For example, an offset of (0, 30, 0) gives an End Site at (0, 10, 0).
            const FHostVec3 Tip = L > 0.0 ? Offset * (1.0 / 3.0) : FHostVec3{0.0, 1.0, 0.0};
            std::fprintf(Out, "%s\tEnd Site\n%s\t{\n%s\t\tOFFSET %.6f %.6f %.6f\n%s\t}\n", Indent.c_str(), Indent.c_str(),
                         Indent.c_str(), Tip.X, Tip.Y, Tip.Z, Indent.c_str());
        }
        std::fprintf(Out, "%s}\n", Indent.c_str());
    };
    std::fputs("HIERARCHY\n", Out);
    WriteJoint(WriteJoint, 0, 0);
    // The frame count must equal the number of motion lines written below, one per element of
    // Frames.
    std::fprintf(Out, "MOTION\nFrames: %zu\nFrame Time: %.9f\n", Frames.size(), FrameSeconds);
    for (const FMotionFrame& Frame : Frames)
    {
        const FHostVec3 Root = EngineToFile(Frame.RootTranslation);
        // These three root position values come first on the line, matching the first three of the
        // root's six channels.
        std::fprintf(Out, "%.6f %.6f %.6f", Root.X, Root.Y, Root.Z);
        for (const size_t Bone : ChannelOrder)
        {
            // Each local rotation is normalised and converted to file axes before being split into
            // Euler angles, the same mapping the offsets get.
            const FHostVec3 Euler = ToEulerZXY(EngineToFile(Normalized(Frame.LocalRotations[Bone])));
            std::fprintf(Out, " %.6f %.6f %.6f", Euler.Z, Euler.X, Euler.Y);
        }
        std::fputc('\n', Out);
    }
    // fflush surfaces buffered write errors now. The deleter's later fclose result is not
    // examined.
    if (std::fflush(Out) != 0 || std::ferror(Out))
    {
        Error = Path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    return true;
}
} // namespace kivamot::host
