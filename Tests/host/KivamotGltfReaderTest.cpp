/*
 * Tests for a reader that turns a glTF robot into a skeleton and skinned mesh sections. The robot
 * is read once per suite and shared: the fixture tests check its bone hierarchy, its engine axes
 * and centimetres, its bone maps and weights, and that a text .gltf with a separate buffer reads
 * the same. FGlb splits the binary container into its JSON and binary chunks and reassembles it,
 * so a test can edit the JSON with a regex and write a broken twin. Each broken file or cut header
 * must be refused with one line that starts with the file's path.
 */
#include "KivamotHostIo.h"

#include "KivamotHostTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <regex>

namespace kivamot::host::test
{
namespace
{
// The robot's binary container taken apart: its JSON chunk as text and its binary chunk as is.
struct FGlb
{
    // The JSON chunk's bytes, including any padding spaces the file carries.
    std::string Json;
    std::string Binary;

    // Takes GLB offsets as fixed: a 12-byte file header, the JSON chunk length at 12 and its data
    // at 20, then the binary chunk length at 20 + JsonLength and its data 8 bytes later. Nothing
    // is bounds-checked, so Bytes must be a complete file with both chunks, and the lengths are
    // read in host byte order.
    static FGlb Read(const std::string& Bytes)
    {
        uint32_t JsonLength = 0, BinaryLength = 0;
        std::memcpy(&JsonLength, Bytes.data() + 12, 4);
        std::memcpy(&BinaryLength, Bytes.data() + 20 + JsonLength, 4);
        return {Bytes.substr(20, JsonLength), Bytes.substr(28 + JsonLength, BinaryLength)};
    }

    std::string Write() const
    {
        std::string Text = Json;
        // Chunks are padded to four bytes with spaces, for example 10 bytes of JSON become 12.
        Text.resize((Text.size() + 3) / 4 * 4, ' ');
        // Writes each length in host byte order, matching how Read takes it back.
        const auto U32 = [](uint32_t Value) { return std::string(reinterpret_cast<const char*>(&Value), 4); };
        const std::string Body = U32(static_cast<uint32_t>(Text.size())) + "JSON" + Text +
                                 U32(static_cast<uint32_t>(Binary.size())) + std::string("BIN\0", 4) + Binary;
        // The declared total is the 12-byte file header plus both chunks with their 8-byte chunk
        // headers; the version is written as 2.
        return "glTF" + U32(2) + U32(static_cast<uint32_t>(12 + Body.size())) + Body;
    }
};

// The robot with one edit of its JSON; the edit must change something.
std::string EditedRobot(const std::string& Pattern, const std::string& Replacement)
{
    FGlb Glb = FGlb::Read(ReadBytes(RobotPath()));
    // format_first_only edits only the first match, and the check below catches a pattern that
    // matched nothing, which would otherwise hand the unchanged robot to a case that expects an
    // error.
    const std::string Edited = std::regex_replace(Glb.Json, std::regex(Pattern), Replacement, std::regex_constants::format_first_only);
    EXPECT_NE(Edited, Glb.Json) << Pattern;
    Glb.Json = Edited;
    return Glb.Write();
}

class GltfRobot : public testing::Test
{
protected:
    // Read once for the whole suite; every TEST_F reads the same result through Robot() and
    // Section(), and TearDownTestSuite frees it.
    static void SetUpTestSuite()
    {
        Result = new FCharacterReadResult(ReadGltfCharacter(RobotPath()));
    }
    static void TearDownTestSuite()
    {
        delete Result;
        Result = nullptr;
    }
    void SetUp() override
    {
        // A failed read stops each test here with the reader's message instead of dereferencing an
        // empty Character.
        ASSERT_TRUE(Result->Character) << Result->Error;
    }
    static const FCharacter& Robot() { return *Result->Character; }
    static const FCharacterSection& Section(const std::string& Name)
    {
        for (const FCharacterSection& Section : Robot().Sections)
        {
            if (Section.Name == Name)
            {
                return Section;
            }
        }
        // Records the failure but still returns a real section, so the caller keeps a valid
        // reference and the test goes on to report its other checks.
        ADD_FAILURE() << "no section " << Name;
        return Robot().Sections.front();
    }

    static FCharacterReadResult* Result;
};

FCharacterReadResult* GltfRobot::Result = nullptr;
} // namespace

TEST_F(GltfRobot, SkeletonHasTheFilesJointsAndHierarchy)
{
    const FCharacterSkeleton& Skeleton = Robot().Skeleton;
    // All three skeleton arrays share one index space of 43 bones.
    ASSERT_EQ(Skeleton.BoneNames.size(), 43u);
    ASSERT_EQ(Skeleton.ParentIndices.size(), 43u);
    ASSERT_EQ(Skeleton.ReferenceLocal.size(), 43u);
    EXPECT_EQ(Skeleton.BoneNames[0], "Bone");
    EXPECT_EQ(Skeleton.ParentIndices[0], -1);
    for (size_t Bone = 1; Bone < Skeleton.BoneNames.size(); ++Bone)
    {
        EXPECT_GE(Skeleton.ParentIndices[Bone], 0) << Skeleton.BoneNames[Bone] << ": one root";
        // Each parent index is below its child's, so parents come before children and one forward
        // pass can build positions from the root down.
        EXPECT_LT(Skeleton.ParentIndices[Bone], static_cast<int>(Bone)) << Skeleton.BoneNames[Bone];
    }
    const std::pair<const char*, const char*> ChildParent[] = {{"Hips", "Body"}, {"Body", "Bone"}, {"LowerArmL", "UpperArmL"},
                                                               {"Head", "Neck"}, {"FootR", "Bone"}, {"Ring2R", "Ring1R"}};
    for (const auto& [Child, Parent] : ChildParent)
    {
        const int ChildIndex = FindBone(Skeleton, Child);
        ASSERT_GE(ChildIndex, 0) << Child;
        EXPECT_EQ(Skeleton.ParentIndices[ChildIndex], FindBone(Skeleton, Parent)) << Child;
    }
}

// Engine axes: Z up, the character facing +X, its left at -Y; centimetres. The robot stands on the
// ground about four and a half metres tall (the file's own size).
TEST_F(GltfRobot, ReferencePoseStandsInEngineAxesAndCentimetres)
{
    const FCharacterSkeleton& Skeleton = Robot().Skeleton;
    const std::vector<FHostVec3> P = ComponentPositions(Skeleton);
    const auto At = [&](const char* Name) { return P[FindBone(Skeleton, Name)]; };
    EXPECT_GT(At("Head").Z, At("Hips").Z + 100.0);
    EXPECT_GT(At("Hips").Z, At("FootL").Z + 100.0);
    EXPECT_LT(At("FootL").Y, -40.0);
    EXPECT_GT(At("FootR").Y, 40.0);
    EXPECT_LT(At("UpperArmL").Y, -40.0);
    EXPECT_GT(At("UpperArmR").Y, 40.0);
    // The feet meshes rest on the ground and their toes point forward.
    for (const char* Foot : {"FootL_1#0", "FootR_1#0"})
    {
        const FCharacterSection& S = Section(Foot);
        // Sentinels that the first vertex always replaces.
        double Lowest = 1e9, Front = -1e9;
        for (const FSkinnedVertex& V : S.Vertices)
        {
            Lowest = std::min(Lowest, V.Position.Z);
            Front = std::max(Front, V.Position.X);
        }
        EXPECT_NEAR(Lowest, 0.0, 5.0) << Foot;
        // Both feet are compared with the left foot joint's X, since the two feet sit side by side
        // at about the same X.
        EXPECT_GT(Front, At("FootL").X + 50.0) << Foot;
    }
    double Top = -1e9;
    for (const FCharacterSection& S : Robot().Sections)
    {
        for (const FSkinnedVertex& V : S.Vertices)
        {
            Top = std::max(Top, V.Position.Z);
        }
    }
    // The highest vertex of all sections, in centimetres, is the figure's height above the ground.
    EXPECT_NEAR(Top, 444.0, 5.0);
}

TEST_F(GltfRobot, SkinnedSectionsMapBonesAndWeights)
{
    const FCharacterSkeleton& Skeleton = Robot().Skeleton;
    const std::vector<FHostVec3> P = ComponentPositions(Skeleton);
    for (const char* Name : {"HandL_1#0", "HandL_2#0", "HandR_1#0", "HandR_2#0"})
    {
        SCOPED_TRACE(Name);
        const FCharacterSection& S = Section(Name);
        const bool bLeft = std::string(Name).starts_with("HandL");
        // The skin lists its 43 joints starting with the root; the bone map follows the skin's order.
        ASSERT_EQ(S.BoneMap.size(), 43u);
        // BoneMap turns a skin-local joint index into a skeleton bone index; a vertex's
        // Influences[].Bone is in the skin's numbering.
        EXPECT_EQ(S.BoneMap[0], FindBone(Skeleton, "Bone"));
        EXPECT_EQ(S.BoneMap[1], FindBone(Skeleton, "FootL"));
        EXPECT_FALSE(S.Vertices.empty());
        EXPECT_FALSE(S.Indices.empty());
        EXPECT_EQ(S.Indices.size() % 3, 0u);
        // Every triangle index must name a vertex of this section.
        EXPECT_TRUE(std::all_of(S.Indices.begin(), S.Indices.end(), [&](uint32_t I) { return I < S.Vertices.size(); }));
        const int Elbow = FindBone(Skeleton, bLeft ? "LowerArmL" : "LowerArmR");
        for (const FSkinnedVertex& V : S.Vertices)
        {
            // One to four influences per vertex, listed heaviest first, with weights summing to
            // one.
            ASSERT_GE(V.InfluenceCount, 1);
            ASSERT_LE(V.InfluenceCount, 4);
            double Sum = 0.0;
            for (int K = 0; K < V.InfluenceCount; ++K)
            {
                ASSERT_GE(V.Influences[K].Bone, 0);
                ASSERT_LT(V.Influences[K].Bone, 43);
                EXPECT_GT(V.Influences[K].Weight, 0.f);
                if (K > 0)
                {
                    EXPECT_LE(V.Influences[K].Weight, V.Influences[K - 1].Weight);
                }
                Sum += V.Influences[K].Weight;
            }
            EXPECT_NEAR(Sum, 1.0, 1e-5);
            // Hand vertices hang from their own side's forearm: below the elbow, on that side.
            const std::string& Heaviest = Skeleton.BoneNames[S.BoneMap[V.Influences[0].Bone]];
            // The last letter of the heaviest bone's name gives its side, so a left-hand vertex
            // must be driven mainly by an L bone.
            EXPECT_EQ(Heaviest.back(), bLeft ? 'L' : 'R') << Heaviest;
            EXPECT_LT(V.Position.Z, P[Elbow].Z + 10.0);
            EXPECT_GT(V.Position.Z, 40.0);
            // Flips the sign for the left hand, because the left side lies at -Y; either hand must
            // be more than 60 cm out from the centre.
            EXPECT_GT(V.Position.Y * (bLeft ? -1.0 : 1.0), 60.0);
            // Normals must come out at unit length.
            EXPECT_NEAR(std::sqrt(V.Normal.X * V.Normal.X + V.Normal.Y * V.Normal.Y + V.Normal.Z * V.Normal.Z), 1.0, 1e-6);
        }
    }
    // A mesh carried by a joint is skinned to that joint alone.
    const FCharacterSection& Torso = Section("Torso_2#0");
    ASSERT_EQ(Torso.BoneMap.size(), 1u);
    EXPECT_EQ(Torso.BoneMap[0], FindBone(Skeleton, "Body"));
}

// The same character as JSON with its buffer in a file beside it.
TEST_F(GltfRobot, TextFormReadsTheSame)
{
    const FGlb Glb = FGlb::Read(ReadBytes(RobotPath()));
    const FScratchFile Text("robot.gltf");
    const FScratchFile Buffer("robot.bin");
    const std::string Uri = std::filesystem::path(Buffer.Path).filename().string();
    // Puts a "uri" key first in the first buffer object; the URI is the bare file name, so it
    // resolves beside the .gltf.
    const std::string Json = std::regex_replace(Glb.Json, std::regex("\"buffers\":\\[\\{"), "\"buffers\":[{\"uri\":\"" + Uri + "\",");
    ASSERT_NE(Json, Glb.Json);
    Text.Write(Json);
    Buffer.Write(Glb.Binary);
    const FCharacterReadResult Read = ReadGltfCharacter(Text.Path);
    ASSERT_TRUE(Read.Character) << Read.Error;
    EXPECT_EQ(Read.Character->Skeleton.BoneNames, Robot().Skeleton.BoneNames);
    ASSERT_EQ(Read.Character->Sections.size(), Robot().Sections.size());
    const FSkinnedVertex& A = Read.Character->Sections.back().Vertices.back();
    const FSkinnedVertex& B = Robot().Sections.back().Vertices.back();
    // Exact equality holds because both forms decode the same binary bytes.
    EXPECT_EQ(A.Position.X, B.Position.X);
    EXPECT_EQ(A.Position.Z, B.Position.Z);
}

struct FBadCharacter
{
    const char* Name;
    // Called by the test; an empty string leaves the scratch file unwritten, which is how the
    // Missing case gets "no such file".
    std::function<std::string()> Bytes; // empty result: no file at all
    const char* FileName;
    std::string Expected; // the message after "PATH: "
};

void PrintTo(const FBadCharacter& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class GltfBadTwins : public testing::TestWithParam<FBadCharacter>
{
};

// Expected carries the message without the path, and the test prefixes File.Path and ": " itself.
TEST_P(GltfBadTwins, GiveOneClearLine)
{
    const FBadCharacter& Case = GetParam();
    FScratchFile File(Case.FileName);
    if (const std::string Bytes = Case.Bytes(); !Bytes.empty())
    {
        File.Write(Bytes);
    }
    const FCharacterReadResult Result = ReadGltfCharacter(File.Path);
    EXPECT_FALSE(Result.Character);
    // A refused buffer is named as the loader joined its URI to the file's folder, which depends on
    // where the scratch file lives: that case's expectation starts at the URI.
    const std::string Joined = "'./";
    if (const size_t At = Case.Expected.find(Joined); At != std::string::npos)
    {
        // With "refused to read './../../etc/passwd': …", Before is "PATH: refused to read '" (At
        // + 1 keeps the quote), After starts at "../../etc/passwd", and the folder the loader put
        // between them is left unchecked.
        const std::string Before = File.Path + ": " + Case.Expected.substr(0, At + 1);
        const std::string After = Case.Expected.substr(At + Joined.size());
        // rfind with a start of 0 only matches at position 0, so this is a prefix test.
        EXPECT_EQ(Result.Error.rfind(Before, 0), 0u) << Result.Error;
        ASSERT_GE(Result.Error.size(), After.size()) << Result.Error;
        EXPECT_EQ(Result.Error.substr(Result.Error.size() - After.size()), After) << Result.Error;
    }
    else
    {
        EXPECT_EQ(Result.Error, File.Path + ": " + Case.Expected);
    }
}

// Cut anywhere, with a header that agrees with the cut, so that the chunks inside are what is short.
TEST(GltfReader, CutAnywhereGivesOneLine)
{
    const std::string Robot = ReadBytes(RobotPath());
    uint32_t JsonLength = 0;
    // The JSON chunk length lets the cuts land on chunk boundaries.
    std::memcpy(&JsonLength, Robot.data() + 12, 4);
    // The cuts fall just after the 12-byte file header, inside and just past the JSON chunk
    // header, exactly at the end of the JSON, after the binary chunk header, halfway, and one byte
    // short.
    for (const size_t Cut : {size_t{12}, size_t{13}, size_t{19}, size_t{20}, size_t{21}, size_t{20} + JsonLength,
                             size_t{28} + JsonLength, Robot.size() / 2, Robot.size() - 1})
    {
        SCOPED_TRACE("cut at " + std::to_string(Cut));
        std::string Bytes = Robot.substr(0, Cut);
        const uint32_t Length = static_cast<uint32_t>(Cut);
        // Rewrites the declared total length at offset 8 to the cut, so the file-length check
        // passes and only the chunks are short; every cut is at least 12, so offsets 8 to 11
        // exist.
        std::memcpy(Bytes.data() + 8, &Length, 4);
        const FScratchFile File("cut.glb");
        File.Write(Bytes);
        const FCharacterReadResult Result = ReadGltfCharacter(File.Path);
        EXPECT_FALSE(Result.Character);
        EXPECT_TRUE(Result.Error.starts_with(File.Path + ": ")) << Result.Error;
        // More than ten characters after the path, so the line carries an actual message rather
        // than the prefix alone.
        EXPECT_GT(Result.Error.size(), File.Path.size() + 10) << Result.Error;
        EXPECT_EQ(Result.Error.find('\n'), std::string::npos) << Result.Error;
    }
}

// Each case names a scratch file and the error text after "PATH: "; the edited cases rely on
// patterns that match the robot's JSON as written, and in VertexJointOutOfRange $1 keeps the
// twenty captured numbers while (,\d+)* drops the rest.
INSTANTIATE_TEST_SUITE_P(
    Cases, GltfBadTwins,
    testing::Values(
        FBadCharacter{"Missing", [] { return std::string(); }, "missing.glb", "no such file"},
        FBadCharacter{"Truncated", [] { return ReadBytes(RobotPath()).substr(0, 300000); }, "truncated.glb",
                      "truncated: the header declares 584472 bytes, the file has 300000"},
        FBadCharacter{"TruncatedHeader", [] { return ReadBytes(RobotPath()).substr(0, 7); }, "header.glb",
                      "truncated: 7 bytes, shorter than a glTF binary header"},
        FBadCharacter{"WrongMagic", [] { return "glTx" + ReadBytes(RobotPath()).substr(4); }, "magic.glb",
                      "not a glTF binary file (wrong magic at the start)"},
        FBadCharacter{"SkinJointNodeOutOfRange", [] { return EditedRobot("\"joints\":\\[74,", "\"joints\":[999,"); },
                      "skin_node.glb", "skin 0 names joint node 999, but the file has 84 nodes"},
        // The skin keeps 20 of its joints; the hand's vertices still name joints past them.
        FBadCharacter{"VertexJointOutOfRange",
                      [] { return EditedRobot("\"joints\":\\[((\\d+,){19}\\d+)(,\\d+)*\\]", "\"joints\":[$1]"); },
                      "vertex_joint.glb", "mesh 'HandR_1#0': vertex 0 uses joint 24 of skin 0, which has 20 joints"},
        FBadCharacter{"AccessorPastItsBuffer",
                      [] { return EditedRobot("(\"bufferViews\":\\[\\{\"buffer\":0,\"byteOffset\":0,\"byteLength\":)\\d+",
                                              "$1 999999999"); },
                      "accessor.glb", "mesh 'FootL_1#0' NORMAL (accessor 0) reaches past the end of its buffer"},
        FBadCharacter{"NotJson", [] { return std::string("{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [ {"); }, "broken.gltf",
                      "not a valid glTF file: [json.exception.parse_error.101] parse error at line 1, column 43: syntax error "
                      "while parsing object key - unexpected end of input; expected string literal"},
        FBadCharacter{"BufferOutsideItsFolder",
                      [] { return std::string(R"({"asset":{"version":"2.0"},"buffers":[{"uri":"../../etc/passwd","byteLength":4}]})"); },
                      "escape.gltf", "refused to read './../../etc/passwd': a .gltf reads its buffers only from its own folder"}),
    [](const testing::TestParamInfo<FBadCharacter>& Info) { return std::string(Info.param.Name); });
} // namespace kivamot::host::test
