// The host's file formats, on plain data: a glTF 2.0 character reader, a BVH writer of a driven
// motion and a PNG contact sheet of stick figures. Nothing here knows the engine or the plugin; the
// host fills these types from skeletal meshes and poses and hands them over. Every function is safe to
// call from any thread on its own arguments.
//
// Space: the engine's, throughout. X forward, Y right, Z up (left-handed), centimetres. A character
// faces +X in its reference pose.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kivamot::host
{
struct FHostVec3
{
    double X = 0.0, Y = 0.0, Z = 0.0;
};

struct FHostQuat
{
    double X = 0.0, Y = 0.0, Z = 0.0, W = 1.0;
};

// Composes as the engine's FTransform does: a child's component transform is its local transform
// followed by its parent's, the parent's scale scaling the child's translation.
struct FHostTransform
{
    FHostVec3 Translation; // cm, in the parent bone's frame
    FHostQuat Rotation;    // unit
    FHostVec3 Scale{1.0, 1.0, 1.0};
};

struct FCharacterSkeleton
{
    std::vector<std::string> BoneNames;
    std::vector<int> ParentIndices; // -1 for a root; a parent always comes before its children
    std::vector<FHostTransform> ReferenceLocal; // reference pose, each bone relative to its parent
};

struct FSkinInfluence
{
    int Bone = 0;      // index into the section's BoneMap
    float Weight = 0.f; // the weights of a vertex add up to 1
};

inline constexpr int MaxInfluences = 8;

struct FSkinnedVertex
{
    FHostVec3 Position; // component space, cm, with the skeleton in its reference pose
    FHostVec3 Normal;   // component space, unit; zero when the file gives none
    std::array<FSkinInfluence, MaxInfluences> Influences{};
    int InfluenceCount = 0; // 1 .. MaxInfluences, heaviest first
};

// One drawable piece of a mesh, as the engine's render sections are: its vertices name bones through
// a small bone map of their own.
struct FCharacterSection
{
    std::string Name;            // the glTF mesh node's name and primitive, "HandR_1#0"
    std::vector<int> BoneMap;    // section bone index -> skeleton bone index
    std::vector<FSkinnedVertex> Vertices;
    std::vector<uint32_t> Indices; // triangle list into Vertices
};

struct FCharacter
{
    FCharacterSkeleton Skeleton;
    std::vector<FCharacterSection> Sections;
};

struct FCharacterReadResult
{
    std::optional<FCharacter> Character; // set on success
    std::string Error;                   // one line when Character is empty, naming the file
};

// Reads a skinned character from a .glb or .gltf file. The skeleton is the joints of the file's skins;
// the sections are its skinned meshes and the meshes rigidly attached under a joint (one influence,
// weight 1). A .gltf reads its buffers only from data: URIs or files in its own folder. Never throws.
FCharacterReadResult ReadGltfCharacter(const std::string& Path);

// One tick of a driven skeleton.
struct FMotionFrame
{
    FHostVec3 RootTranslation;           // cm, component space: where the root bone is
    std::vector<FHostQuat> LocalRotations; // per bone, relative to its parent, as FHostTransform::Rotation
};

// Writes Frames as a BVH file with the skeleton's bone names (whitespace and braces become '_'),
// hierarchy and reference translations as offsets, one frame per entry FrameSeconds apart. The file
// uses BVH's usual axes (Y up, right-handed, the character facing +Z) and centimetres; every joint has
// the channels Zrotation Xrotation Yrotation, the root Xposition Yposition Zposition before them.
// False with a one-line Error when the input is inconsistent or the file cannot be written.
bool WriteBvh(const std::string& Path, const FCharacterSkeleton& Skeleton, const std::vector<FMotionFrame>& Frames,
              double FrameSeconds, std::string& Error);

// A contact sheet: per character, moments of its motion as stick figures.
struct FStickFigureFrame
{
    double Seconds = 0.0;               // written under the frame
    std::vector<FHostVec3> Joints;      // component space, cm
};

struct FStickFigureCharacter
{
    std::vector<int> ParentIndices;     // -1 for a root; joint 0's horizontal position centres the frame
    std::vector<FStickFigureFrame> Frames; // in time order
};

// The joints a stick figure of a driven skeleton shows, the pelvis first (the sheet centres each
// figure on its first joint): bones a skinned vertex follows, the mapped bones and the bones on the
// chains between mapped bones, of the body that hangs from the pelvis. Rig helpers (IK and pole
// targets, an unskinned root left at the origin, feet a rig parents to its root for its own IK) do
// not move with the body, so they are left out; a joint hangs from its nearest shown ancestor.
struct FStickFigureBones
{
    std::vector<int> Bones;         // skeleton bone per figure joint
    std::vector<int> ParentIndices; // figure joint of each one's parent, -1 for the pelvis
};

// Skinned: per skeleton bone. Mapped: skeleton bones the pose node drives. Pelvis: the mapped pelvis,
// -1 when none (bone 0 is taken). Indices out of range are ignored.
FStickFigureBones ChooseStickFigureBones(const FCharacterSkeleton& Skeleton, const std::vector<bool>& Skinned,
                                         const std::vector<int>& Mapped, int Pelvis);

struct FContactSheetLayout
{
    int Moments = 6;     // evenly spaced over each character's frames, first and last included
    int ViewSize = 160;  // pixels, each view square: the front view, then the side view (from the left)
};

// Writes a PNG, white background, one row per character; each moment shows the figure from the front
// and from its left side, bones as lines and joints as dots, its time ("1.25s") below. All frames of a
// character share one scale, so size and height changes show. False with a one-line Error.
bool WriteContactSheet(const std::string& Path, const std::vector<FStickFigureCharacter>& Characters,
                       const FContactSheetLayout& Layout, std::string& Error);
} // namespace kivamot::host
