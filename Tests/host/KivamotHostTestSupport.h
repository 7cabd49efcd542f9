// Shared by the host's file format tests: the real character, scratch files, forward kinematics.
#pragma once

#include "KivamotHostIo.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace kivamot::host::test
{
// KIVAMOT_DATA_DIR is pasted next to a string literal, so it has to expand to a string literal for
// the two to join into one path at compile time.
inline std::string RobotPath()
{
    return KIVAMOT_DATA_DIR "/RobotExpressive.glb";
}

// A file of this test process under the temporary folder, removed when the object goes.
class FScratchFile
{
public:
    // The process id in the name keeps test processes that run at the same time from sharing a
    // file. Nothing is created on disk until Write is called.
    explicit FScratchFile(const std::string& Name)
        : Path((std::filesystem::temp_directory_path() / ("kivamot_host_" + std::to_string(getpid()) + "_" + Name)).string())
    {
    }
    // If Write was never called, remove finds no file and just returns false.
    ~FScratchFile() { std::filesystem::remove(Path); }
    // The type cannot be copied, so exactly one object owns the path and deletes the file.
    FScratchFile(const FScratchFile&) = delete;
    FScratchFile& operator=(const FScratchFile&) = delete;

    // Each call truncates and replaces the whole file. The temporary stream closes at the end of
    // the statement, so a later read sees every byte.
    void Write(const std::string& Bytes) const { std::ofstream(Path, std::ios::binary) << Bytes; }

    const std::string Path;
};

// Reads the whole file in binary mode. If the file cannot be opened, the test gets a non-fatal
// failure naming the path and this returns an empty string.
inline std::string ReadBytes(const std::string& Path)
{
    std::ifstream File(Path, std::ios::binary);
    EXPECT_TRUE(File) << Path;
    return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

// Returns the index of the first bone with exactly this name, or -1 if none has it.
inline int FindBone(const FCharacterSkeleton& Skeleton, const std::string& Name)
{
    const auto Found = std::find(Skeleton.BoneNames.begin(), Skeleton.BoneNames.end(), Name);
    return Found == Skeleton.BoneNames.end() ? -1 : static_cast<int>(Found - Skeleton.BoneNames.begin());
}

// Hamilton product of A then B, in X, Y, Z, W order. The result rotates by B first and then by A.
inline FHostQuat Multiply(const FHostQuat& A, const FHostQuat& B)
{
    return {A.W * B.X + A.X * B.W + A.Y * B.Z - A.Z * B.Y, A.W * B.Y - A.X * B.Z + A.Y * B.W + A.Z * B.X,
            A.W * B.Z + A.X * B.Y - A.Y * B.X + A.Z * B.W, A.W * B.W - A.X * B.X - A.Y * B.Y - A.Z * B.Z};
}

// Computes Q·v·Q* with the conjugate standing in for the inverse, which holds only for a unit Q.
// For a 90° turn about Z, Q = (0, 0, √½, √½), the vector (1, 0, 0) becomes (0, 1, 0).
inline FHostVec3 Rotate(const FHostQuat& Q, const FHostVec3& V)
{
    const FHostQuat P = Multiply(Multiply(Q, {V.X, V.Y, V.Z, 0.0}), {-Q.X, -Q.Y, -Q.Z, Q.W});
    return {P.X, P.Y, P.Z};
}

// Component-space joint positions of Skeleton with the given local rotations (reference ones when
// empty), composed as the engine composes FTransform: parent scale applies to the child translation.
inline std::vector<FHostVec3> ComponentPositions(const FCharacterSkeleton& Skeleton, const std::vector<FHostQuat>& Rotations = {})
{
    // A single forward pass reads each parent's results, so every parent index must be smaller
    // than its child's. A non-empty Rotations must hold one entry per bone.
    const size_t Count = Skeleton.BoneNames.size();
    std::vector<FHostVec3> Positions(Count), Scales(Count);
    std::vector<FHostQuat> Orientations(Count);
    for (size_t Bone = 0; Bone < Count; ++Bone)
    {
        const FHostTransform& Local = Skeleton.ReferenceLocal[Bone];
        const FHostQuat Rotation = Rotations.empty() ? Local.Rotation : Rotations[Bone];
        const int Parent = Skeleton.ParentIndices[Bone];
        // A negative parent marks a root: its local transform is already in component space.
        if (Parent < 0)
        {
            Positions[Bone] = Local.Translation;
            Orientations[Bone] = Rotation;
            Scales[Bone] = Local.Scale;
            continue;
        }
        // Worked example: a parent with scale (2,2,2) and no rotation turns a local translation of
        // (0,0,10) into an offset of (0,0,20).
        const FHostVec3& S = Scales[Parent];
        const FHostVec3 Offset = Rotate(Orientations[Parent], {Local.Translation.X * S.X, Local.Translation.Y * S.Y,
                                                               Local.Translation.Z * S.Z});
        Positions[Bone] = {Positions[Parent].X + Offset.X, Positions[Parent].Y + Offset.Y, Positions[Parent].Z + Offset.Z};
        // Parent times local, so the child's own rotation is applied before the parent's.
        Orientations[Bone] = Multiply(Orientations[Parent], Rotation);
        // Scale accumulates per axis and is never rotated, matching the scaling of the translation
        // above.
        Scales[Bone] = {S.X * Local.Scale.X, S.Y * Local.Scale.Y, S.Z * Local.Scale.Z};
    }
    return Positions;
}
} // namespace kivamot::host::test
