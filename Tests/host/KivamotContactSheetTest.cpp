#include "KivamotHostIo.h"

#include "KivamotHostTestSupport.h"

#include <gtest/gtest.h>

#include <png.h>

#include <functional>

namespace kivamot::host::test
{
namespace
{
struct FDecoded
{
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;

    // Drawn on: darker than the light grey ground line and the white background.
    bool Ink(int X, int Y) const
    {
        const uint8_t* P = &Rgb[(static_cast<size_t>(Y) * Width + X) * 3];
        return std::min({P[0], P[1], P[2]}) < 180;
    }

    bool White(int X, int Y) const
    {
        const uint8_t* P = &Rgb[(static_cast<size_t>(Y) * Width + X) * 3];
        return P[0] == 255 && P[1] == 255 && P[2] == 255;
    }

    // Leftmost and rightmost inked column in a box, or {-1, -1}.
    std::pair<int, int> InkColumns(int X0, int X1, int Y0, int Y1) const
    {
        std::pair<int, int> Range{-1, -1};
        for (int X = X0; X < X1; ++X)
        {
            for (int Y = Y0; Y < Y1; ++Y)
            {
                if (Ink(X, Y))
                {
                    Range = {Range.first < 0 ? X : Range.first, X};
                    break;
                }
            }
        }
        return Range;
    }
};

FDecoded Decode(const std::string& Path)
{
    png_image Image{};
    Image.version = PNG_IMAGE_VERSION;
    FDecoded Result;
    if (!png_image_begin_read_from_file(&Image, Path.c_str()))
    {
        ADD_FAILURE() << "libpng cannot read " << Path << ": " << Image.message;
        return Result;
    }
    Image.format = PNG_FORMAT_RGB;
    Result.Rgb.resize(PNG_IMAGE_SIZE(Image));
    if (!png_image_finish_read(&Image, nullptr, Result.Rgb.data(), 0, nullptr))
    {
        ADD_FAILURE() << "libpng cannot decode " << Path << ": " << Image.message;
        return Result;
    }
    Result.Width = static_cast<int>(Image.width);
    Result.Height = static_cast<int>(Image.height);
    return Result;
}

// A figure 180 cm tall, feet 40 cm apart across its body (Y), nothing in front or behind.
FStickFigureCharacter Figure()
{
    FStickFigureCharacter Character;
    Character.ParentIndices = {-1, 0, 0, 0};
    for (const double Seconds : {0.0, 0.75, 1.5})
    {
        const double Forward = 50.0 * Seconds; // walks along +X: every frame is centred on its pelvis
        Character.Frames.push_back({Seconds, {{Forward, 0, 100}, {Forward, 0, 180}, {Forward, -20, 0}, {Forward, 20, 0}}});
    }
    return Character;
}
} // namespace

// Two characters, three moments each: one row per character, each moment a front and a side view of
// ViewSize pixels with a gap after them, the time below.
TEST(ContactSheet, DrawsFrontAndSideViewsWithTheTime)
{
    const FScratchFile File("sheet.png");
    FContactSheetLayout Layout;
    Layout.Moments = 3;
    Layout.ViewSize = 160;
    std::string Error;
    ASSERT_TRUE(WriteContactSheet(File.Path, {Figure(), Figure()}, Layout, Error)) << Error;
    const FDecoded Sheet = Decode(File.Path);
    ASSERT_FALSE(Sheet.Rgb.empty());

    const int CellWidth = Sheet.Width / Layout.Moments;
    const int RowHeight = Sheet.Height / 2;
    EXPECT_EQ(Sheet.Width, Layout.Moments * CellWidth);
    EXPECT_GE(CellWidth, 2 * Layout.ViewSize);
    EXPECT_LE(CellWidth, 2 * Layout.ViewSize + 40);
    EXPECT_EQ(Sheet.Height, 2 * RowHeight);
    EXPECT_GE(RowHeight, Layout.ViewSize + 10) << "room for the time";
    EXPECT_LE(RowHeight, Layout.ViewSize + 40);

    for (int Row = 0; Row < 2; ++Row)
    {
        for (int Moment = 0; Moment < Layout.Moments; ++Moment)
        {
            SCOPED_TRACE("row " + std::to_string(Row) + ", moment " + std::to_string(Moment));
            const int Top = Row * RowHeight;
            const int Front = Moment * CellWidth;
            const int Side = Front + Layout.ViewSize;
            const int Centre = Layout.ViewSize / 2;
            // The spine: inked down the middle of both views over the upper body.
            for (const int Left : {Front, Side})
            {
                const auto Spine = Sheet.InkColumns(Left + Centre - 4, Left + Centre + 4, Top + Layout.ViewSize / 5,
                                                    Top + Layout.ViewSize / 2);
                EXPECT_GE(Spine.first, 0) << "no spine in the view at x " << Left;
                // The corners, where no bone reaches, keep the background.
                for (const int Y : {Top + 2, Top + 12})
                {
                    EXPECT_TRUE(Sheet.White(Left + 3, Y));
                    EXPECT_TRUE(Sheet.White(Left + Layout.ViewSize - 4, Y));
                }
            }
            // Near the ground the front view shows the feet apart, the side view shows them together.
            const int FeetTop = Top + Layout.ViewSize * 3 / 4, FeetBottom = Top + Layout.ViewSize;
            const auto FrontFeet = Sheet.InkColumns(Front, Front + Layout.ViewSize, FeetTop, FeetBottom);
            const auto SideFeet = Sheet.InkColumns(Side, Side + Layout.ViewSize, FeetTop, FeetBottom);
            EXPECT_GT(FrontFeet.second - FrontFeet.first, Layout.ViewSize / 6);
            EXPECT_GE(SideFeet.first, 0);
            EXPECT_LT(SideFeet.second - SideFeet.first, 12);
            // The time sits under the moment; the strip beside it stays clear.
            const auto Text = Sheet.InkColumns(Front, Front + CellWidth, Top + Layout.ViewSize, Top + RowHeight);
            EXPECT_GT(Text.first, Front + Layout.ViewSize - 40);
            EXPECT_LT(Text.second, Front + Layout.ViewSize + 40);
        }
    }
}

struct FBadSheet
{
    const char* Name;
    std::function<void(std::vector<FStickFigureCharacter>&, FContactSheetLayout&, std::string&)> Break;
    std::string Expected; // after "PATH: "
};

void PrintTo(const FBadSheet& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class ContactSheetBad : public testing::TestWithParam<FBadSheet>
{
};

TEST_P(ContactSheetBad, RefusesWithOneLine)
{
    std::vector<FStickFigureCharacter> Characters = {Figure()};
    FContactSheetLayout Layout;
    const FScratchFile File("bad.png");
    std::string Path = File.Path;
    GetParam().Break(Characters, Layout, Path);
    std::string Error;
    EXPECT_FALSE(WriteContactSheet(Path, Characters, Layout, Error));
    EXPECT_EQ(Error, Path + ": " + GetParam().Expected);
    EXPECT_FALSE(std::filesystem::exists(File.Path));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContactSheetBad,
    testing::Values(
        FBadSheet{"ParentOutOfRange", [](auto& C, auto&, auto&) { C[0].ParentIndices[3] = 4; },
                  "character 0: joint 3 has a parent index out of range"},
        FBadSheet{"JointsMissing", [](auto& C, auto&, auto&) { C[0].Frames[1].Joints.pop_back(); },
                  "character 0 has a frame whose joints do not match its parent indices"},
        FBadSheet{"NotFinite", [](auto& C, auto&, auto&) { C[0].Frames[2].Joints[1].Z = INFINITY; },
                  "character 0 has a frame with a value that is not finite"},
        FBadSheet{"NoMoments", [](auto&, auto& L, auto&) { L.Moments = 0; }, "the layout makes a sheet too large or too small"},
        FBadSheet{"Unwritable", [](auto&, auto&, std::string& Path) { Path = "/nonexistent-folder/sheet.png"; },
                  "cannot write: No such file or directory"}),
    [](const testing::TestParamInfo<FBadSheet>& Info) { return std::string(Info.param.Name); });
} // namespace kivamot::host::test

namespace kivamot::host::test
{
namespace
{
FCharacterSkeleton Skeleton(const std::vector<std::pair<std::string, int>>& Bones)
{
    FCharacterSkeleton S;
    for (const auto& [Name, Parent] : Bones)
    {
        S.BoneNames.push_back(Name);
        S.ParentIndices.push_back(Parent);
        S.ReferenceLocal.push_back({});
    }
    return S;
}

std::vector<std::string> Names(const FCharacterSkeleton& S, const FStickFigureBones& Figure)
{
    std::vector<std::string> Out;
    for (const int Bone : Figure.Bones)
    {
        Out.push_back(S.BoneNames[Bone]);
    }
    return Out;
}
} // namespace

// The figure is the body hanging from the pelvis: mapped bones, the unmapped links between them and
// skinned bones. Helpers that move with nothing (an unskinned root, a pole target, an unskinned end
// of a chain, a skinned foot the rig parents to its root) are left out, and a shown joint hangs from
// its nearest shown ancestor.
TEST(KivamotStickFigure, ShowsTheBodyAndLeavesRigHelpersOut)
{
    const FCharacterSkeleton S = Skeleton({
        {"root", -1},     // 0 unskinned, above the pelvis
        {"pelvis", 0},    // 1 mapped
        {"spine", 1},     // 2 unmapped, unskinned, between two mapped bones
        {"chest", 2},     // 3 mapped
        {"pole", 1},      // 4 unskinned helper under the pelvis
        {"twist", 3},     // 5 unskinned, below the last mapped bone
        {"hand", 5},      // 6 skinned, below the helper
        {"ik_foot", 0},   // 7 skinned, parented to the root
    });
    const std::vector<bool> Skinned = {false, false, false, false, false, false, true, true};
    const FStickFigureBones Figure = ChooseStickFigureBones(S, Skinned, {1, 3}, 1);
    EXPECT_EQ(Names(S, Figure), (std::vector<std::string>{"pelvis", "spine", "chest", "hand"}));
    EXPECT_EQ(Figure.ParentIndices, (std::vector<int>{-1, 0, 1, 2}));
}

// The real character: its pole targets, its root and the feet its rig keeps under the root for IK are
// not drawn; everything between the mapped pelvis (Body) and the spine (Abdomen) is.
TEST(KivamotStickFigure, RobotFigureLeavesOutItsIkRig)
{
    const FCharacterReadResult Read = ReadGltfCharacter(RobotPath());
    ASSERT_TRUE(Read.Character) << Read.Error;
    const FCharacterSkeleton& S = Read.Character->Skeleton;
    std::vector<bool> Skinned(S.BoneNames.size(), false);
    for (const FCharacterSection& Section : Read.Character->Sections)
    {
        for (const FSkinnedVertex& V : Section.Vertices)
        {
            for (int I = 0; I < V.InfluenceCount; ++I)
            {
                Skinned[Section.BoneMap[V.Influences[I].Bone]] = Skinned[Section.BoneMap[V.Influences[I].Bone]] || V.Influences[I].Weight > 0.f;
            }
        }
    }
    std::vector<int> Mapped;
    for (const char* Name : {"Body", "UpperLegL", "UpperLegR", "Abdomen", "LowerLegL", "LowerLegR", "Torso_1", "FootL", "FootR", "Neck",
                             "ShoulderL", "ShoulderR", "Head", "UpperArmL", "UpperArmR", "LowerArmL", "LowerArmR", "Palm2L", "Palm2R", "Middle1L",
                             "Middle1R"})
    {
        ASSERT_GE(FindBone(S, Name), 0) << Name;
        Mapped.push_back(FindBone(S, Name));
    }
    const FStickFigureBones Figure = ChooseStickFigureBones(S, Skinned, Mapped, FindBone(S, "Body"));
    const std::vector<std::string> Shown = Names(S, Figure);
    ASSERT_FALSE(Shown.empty());
    EXPECT_EQ(Shown.front(), "Body");
    for (const char* Helper : {"PoleTargetL", "PoleTargetR", "Bone", "FootL", "FootR"})
    {
        EXPECT_EQ(std::count(Shown.begin(), Shown.end(), Helper), 0) << Helper;
    }
    for (const char* Body : {"Hips", "Abdomen", "Head", "LowerLegL", "Palm2R", "ThumbL", "Ring2R"})
    {
        EXPECT_EQ(std::count(Shown.begin(), Shown.end(), Body), 1) << Body;
    }
    // Every joint but the pelvis hangs from a joint drawn before it.
    for (size_t Joint = 1; Joint < Figure.ParentIndices.size(); ++Joint)
    {
        EXPECT_GE(Figure.ParentIndices[Joint], 0) << Shown[Joint];
        EXPECT_LT(Figure.ParentIndices[Joint], static_cast<int>(Joint)) << Shown[Joint];
    }
}
} // namespace kivamot::host::test
