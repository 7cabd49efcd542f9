// Stick figures on a white sheet, written with Debian's libpng.
#include "KivamotHostIo.h"

#include "KivamotHostMath.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace kivamot::host
{
namespace
{
// An 8-bit RGB colour, laid out in the same byte order as the canvas pixels.
struct FColor
{
    uint8_t R, G, B;
};

constexpr FColor Background{255, 255, 255};
constexpr FColor BoneColor{40, 70, 160};
constexpr FColor JointColor{200, 40, 40};
constexpr FColor TextColor{20, 20, 20};
constexpr FColor GroundColor{205, 205, 205};

// Glyphs of 3x5 pixels, one row per entry, the top row first and bit 2 the leftmost pixel. Only what a
// time needs: digits, '.', 's' and '-'.
struct FGlyph
{
    char Character;
    uint8_t Rows[5];
};

constexpr FGlyph Glyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'.', {0, 0, 0, 0, 2}}, {'s', {0, 3, 6, 1, 6}},
    {'-', {0, 0, 7, 0, 0}},
};
constexpr int GlyphScale = 2;                   // screen pixels per glyph pixel
constexpr int GlyphAdvance = 4 * GlyphScale;    // 3 pixels and a gap
constexpr int TextHeight = 5 * GlyphScale + 8;  // the text and its margins under a moment

// Each moment is a cell of two square views side by side, with a gap after it.
constexpr int CellGap = 12;

// An in-memory RGB image, filled with Background at construction. All drawing goes through Set,
// which drops pixels that fall off the canvas.
class FCanvas
{
public:
    // The size_t cast makes the multiplication happen in size_t rather than int. Validate caps
    // each side at 16384 pixels, so the buffer is at most 16384 × 16384 × 3 bytes.
    FCanvas(int InWidth, int InHeight) : Width(InWidth), Height(InHeight), Pixels(static_cast<size_t>(InWidth) * InHeight * 3)
    {
        for (size_t Index = 0; Index < Pixels.size(); Index += 3)
        {
            Pixels[Index] = Background.R;
            Pixels[Index + 1] = Background.G;
            Pixels[Index + 2] = Background.B;
        }
    }

    // Points outside the canvas are ignored rather than clamped, which lets callers draw shapes
    // that are partly off the sheet.
    void Set(int X, int Y, FColor Color)
    {
        if (X >= 0 && Y >= 0 && X < Width && Y < Height)
        {
            uint8_t* P = &Pixels[(static_cast<size_t>(Y) * Width + X) * 3];
            P[0] = Color.R;
            P[1] = Color.G;
            P[2] = Color.B;
        }
    }

    // A line two pixels wide, clipped to [ClipX0, ClipX1) so that a figure stays in its view.
    void Line(double X0, double Y0, double X1, double Y1, FColor Color, int ClipX0, int ClipX1)
    {
        // One more step than the longer axis spans in pixels keeps samples at most one pixel
        // apart. From (0, 0) to (10, 3) that is 11 steps and 12 samples. A zero-length line still
        // gets Steps = 1, so T never divides by zero.
        const int Steps = static_cast<int>(std::ceil(std::max(std::abs(X1 - X0), std::abs(Y1 - Y0)))) + 1;
        for (int Step = 0; Step <= Steps; ++Step)
        {
            const double T = static_cast<double>(Step) / Steps;
            const int X = static_cast<int>(std::lround(X0 + (X1 - X0) * T));
            const int Y = static_cast<int>(std::lround(Y0 + (Y1 - Y0) * T));
            // Each sample paints a 2×2 block extending right and down, which gives the line its
            // two-pixel width.
            for (int DX = 0; DX < 2; ++DX)
            {
                for (int DY = 0; DY < 2; ++DY)
                {
                    // Only X is clipped to the view. Y is limited just by Set's canvas bounds.
                    if (X + DX >= ClipX0 && X + DX < ClipX1)
                    {
                        Set(X + DX, Y + DY, Color);
                    }
                }
            }
        }
    }

    // Paints a filled disc. The test DX² + DY² ≤ r² + r rounds the edge: radius 1 fills the full
    // 3×3 block, and radius 2 fills the 5×5 block minus its four corners (21 pixels).
    void Dot(double CX, double CY, int Radius, FColor Color, int ClipX0, int ClipX1)
    {
        const int X0 = static_cast<int>(std::lround(CX)), Y0 = static_cast<int>(std::lround(CY));
        for (int DY = -Radius; DY <= Radius; ++DY)
        {
            for (int DX = -Radius; DX <= Radius; ++DX)
            {
                if (DX * DX + DY * DY <= Radius * Radius + Radius && X0 + DX >= ClipX0 && X0 + DX < ClipX1)
                {
                    Set(X0 + DX, Y0 + DY, Color);
                }
            }
        }
    }

    void Text(int X, int Y, const std::string& Text, FColor Color)
    {
        for (const char C : Text)
        {
            // Linear search of the small table. A character with no glyph draws nothing but still
            // advances X by GlyphAdvance, leaving a gap.
            const FGlyph* Glyph = std::find_if(std::begin(Glyphs), std::end(Glyphs), [&](const FGlyph& G) { return G.Character == C; });
            if (Glyph != std::end(Glyphs))
            {
                for (int Row = 0; Row < 5; ++Row)
                {
                    for (int Column = 0; Column < 3; ++Column)
                    {
                        if (Glyph->Rows[Row] & (4 >> Column))
                        {
                            // S walks the GlyphScale × GlyphScale block for one glyph pixel: S %
                            // GlyphScale is the column offset and S / GlyphScale the row offset.
                            for (int S = 0; S < GlyphScale * GlyphScale; ++S)
                            {
                                Set(X + Column * GlyphScale + S % GlyphScale, Y + Row * GlyphScale + S / GlyphScale, Color);
                            }
                        }
                    }
                }
            }
            X += GlyphAdvance;
        }
    }

    int Width, Height;
    std::vector<uint8_t> Pixels; // RGB rows, top first
};

// Two decimals and an 's', for example 1.234 gives "1.23s" and -0.5 gives "-0.50s". Every
// character produced is one of the glyphs above.
std::string TimeText(double Seconds)
{
    char Text[32];
    std::snprintf(Text, sizeof(Text), "%.2fs", Seconds);
    return Text;
}

// Screen axes of a view: horizontal and vertical (up) directions in component space.
struct FView
{
    // Screen up is always world Z (ToScreen uses P.Z directly), so a view only needs its
    // horizontal axis.
    FHostVec3 Right; // what appears to the right on screen
};

// Seen from the front the character faces the viewer, so its right (+Y) is on the viewer's left.
// Seen from its left side (the viewer at -Y), it faces to the right of the picture.
constexpr FView Views[2] = {{{0.0, -1.0, 0.0}}, {{1.0, 0.0, 0.0}}};

// Returns an empty string when the sheet can be drawn, or else the first problem.
// WriteContactSheet reads Frames[...].Joints[0] and every parent index without further checks,
// relying on these.
std::string Validate(const std::vector<FStickFigureCharacter>& Characters, const FContactSheetLayout& Layout)
{
    if (Characters.empty())
    {
        return "no characters to draw";
    }
    // A sheet wider or taller than this is a mistake in the layout, not a picture anyone opens.
    constexpr int MaxSide = 16384;
    // Sizes are computed in long long so that large counts cannot overflow int. For example,
    // ViewSize 256 with 8 moments gives 8 × (512 + 12) = 4192 pixels wide, within the limit.
    if (Layout.Moments < 1 || Layout.ViewSize < 32 || Layout.ViewSize > 2048 ||
        static_cast<long long>(Layout.Moments) * (2 * Layout.ViewSize + CellGap) > MaxSide ||
        static_cast<long long>(Characters.size()) * (Layout.ViewSize + TextHeight) > MaxSide)
    {
        return "the layout makes a sheet too large or too small";
    }
    for (size_t Index = 0; Index < Characters.size(); ++Index)
    {
        const FStickFigureCharacter& Character = Characters[Index];
        const std::string Which = "character " + std::to_string(Index);
        if (Character.Frames.empty())
        {
            return Which + " has no frames";
        }
        for (size_t Joint = 0; Joint < Character.ParentIndices.size(); ++Joint)
        {
            // Parent indices only need to lie in [-1, count): drawing just looks parents up and
            // does not depend on their order.
            if (Character.ParentIndices[Joint] >= static_cast<int>(Character.ParentIndices.size()) ||
                Character.ParentIndices[Joint] < -1)
            {
                return Which + ": joint " + std::to_string(Joint) + " has a parent index out of range";
            }
        }
        for (const FStickFigureFrame& Frame : Character.Frames)
        {
            // An empty frame is refused because the layout measures reach and places each figure
            // by joint 0.
            if (Frame.Joints.size() != Character.ParentIndices.size() || Frame.Joints.empty())
            {
                return Which + " has a frame whose joints do not match its parent indices";
            }
            if (!std::isfinite(Frame.Seconds) ||
                !std::all_of(Frame.Joints.begin(), Frame.Joints.end(), [](const FHostVec3& P) { return IsFinite(P); }))
            {
                return Which + " has a frame with a value that is not finite";
            }
        }
    }
    return {};
}

// Encodes the canvas as an 8-bit RGB PNG. It returns false with Error set if the file cannot be
// opened, libpng cannot start, libpng reports an error, or the close fails.
bool WritePng(const std::string& Path, const FCanvas& Canvas, std::string& Error)
{
    std::FILE* File = std::fopen(Path.c_str(), "wb");
    if (!File)
    {
        Error = Path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    // Passing null handlers leaves libpng's defaults in place, which report errors by longjmp to
    // png_jmpbuf(Png).
    png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
    if (!Png || !Info)
    {
        png_destroy_write_struct(&Png, nullptr);
        std::fclose(File);
        Error = Path + ": cannot start the PNG encoder";
        return false;
    }
    // Row pointers point straight into the canvas pixels with no copy. The const_cast is needed
    // because libpng's row type is non-const.
    std::vector<png_bytep> Rows(Canvas.Height);
    for (int Row = 0; Row < Canvas.Height; ++Row)
    {
        Rows[Row] = const_cast<png_bytep>(&Canvas.Pixels[static_cast<size_t>(Row) * Canvas.Width * 3]);
    }
    // libpng reports its errors by longjmp: nothing with a destructor may live between here and there.
    if (setjmp(png_jmpbuf(Png)))
    {
        png_destroy_write_struct(&Png, &Info);
        std::fclose(File);
        Error = Path + ": cannot write the PNG";
        return false;
    }
    png_init_io(Png, File);
    // Bit depth 8 and RGB colour match the canvas's three bytes per pixel.
    png_set_IHDR(Png, Info, static_cast<png_uint_32>(Canvas.Width), static_cast<png_uint_32>(Canvas.Height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(Png, Info);
    png_write_image(Png, Rows.data());
    png_write_end(Png, nullptr);
    png_destroy_write_struct(&Png, &Info);
    // Buffered data reach the file at fclose, so its result is checked and reported separately.
    if (std::fclose(File) != 0)
    {
        Error = Path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    return true;
}
} // namespace

// Picks the bones for a stick figure: every mapped or skinned bone, plus the unmapped links
// between mapped bones, restricted to bones under the pelvis. Parent indices are re-expressed as
// positions in Figure.Bones, with -1 for the first.
FStickFigureBones ChooseStickFigureBones(const FCharacterSkeleton& Skeleton, const std::vector<bool>& Skinned,
                                         const std::vector<int>& Mapped, int Pelvis)
{
    const int Count = static_cast<int>(Skeleton.ParentIndices.size());
    const std::vector<int>& Parents = Skeleton.ParentIndices;
    FStickFigureBones Figure;
    if (Count == 0)
    {
        return Figure;
    }
    std::vector<bool> IsMapped(Count, false);
    for (const int Bone : Mapped)
    {
        // Entries outside the skeleton, such as -1 for an unmapped slot, are ignored.
        if (Bone >= 0 && Bone < Count)
        {
            IsMapped[Bone] = true;
        }
    }
    std::vector<bool> Shown(Count, false);
    for (int Bone = 0; Bone < Count; ++Bone)
    {
        Shown[Bone] = IsMapped[Bone] || (Bone < static_cast<int>(Skinned.size()) && Skinned[Bone]);
        if (!IsMapped[Bone])
        {
            continue;
        }
        // The chain up to the nearest mapped ancestor, when there is one.
        int Up = Parents[Bone];
        // Climbs to the nearest mapped ancestor. If there is none, Up ends at -1 and the loop
        // below marks nothing.
        while (Up >= 0 && !IsMapped[Up])
        {
            Up = Parents[Up];
        }
        // Marks the bones strictly between Bone and Up. With pelvis 0 mapped, spine 1 unmapped and
        // chest 2 mapped, bone 1 becomes shown so that chest still connects to pelvis.
        for (int Link = Parents[Bone]; Up >= 0 && Link != Up; Link = Parents[Link])
        {
            Shown[Link] = true;
        }
    }
    // A pelvis index outside the skeleton falls back to bone 0.
    const int First = Pelvis >= 0 && Pelvis < Count ? Pelvis : 0;
    // Climbs parent links until it meets First or runs off a root, reporting whether First is on
    // the chain. First itself counts as hanging from itself.
    auto HangsFromPelvis = [&](int Bone) {
        while (Bone >= 0 && Bone != First)
        {
            Bone = Parents[Bone];
        }
        return Bone == First;
    };
    // First is placed at position 0 so it becomes the figure's root. The other bones follow in
    // skeleton order.
    Figure.Bones = {First};
    for (int Bone = 0; Bone < Count; ++Bone)
    {
        if (Bone != First && Shown[Bone] && HangsFromPelvis(Bone))
        {
            Figure.Bones.push_back(Bone);
        }
    }
    std::vector<int> Position(Count, -1);
    for (size_t Index = 0; Index < Figure.Bones.size(); ++Index)
    {
        Position[Figure.Bones[Index]] = static_cast<int>(Index);
    }
    for (const int Bone : Figure.Bones)
    {
        // Each kept bone takes its nearest kept ancestor as parent. Every bone other than First
        // hangs from First, so the climb always stops at a kept bone, and only First gets -1.
        int Up = Bone == First ? -1 : Parents[Bone];
        while (Up >= 0 && Position[Up] < 0)
        {
            Up = Parents[Up];
        }
        Figure.ParentIndices.push_back(Up < 0 ? -1 : Position[Up]);
    }
    return Figure;
}

// Draws one row per character and one cell per moment. Each cell holds a front view and a side
// view of the same frame, with its time written underneath, and the finished canvas is then
// written as a PNG.
bool WriteContactSheet(const std::string& Path, const std::vector<FStickFigureCharacter>& Characters,
                       const FContactSheetLayout& Layout, std::string& Error)
{
    if (std::string Invalid = Validate(Characters, Layout); !Invalid.empty())
    {
        Error = Path + ": " + Invalid;
        return false;
    }
    const int View = Layout.ViewSize;
    const int CellWidth = 2 * View + CellGap;
    const int RowHeight = View + TextHeight;
    FCanvas Canvas(Layout.Moments * CellWidth, static_cast<int>(Characters.size()) * RowHeight);
    // The margin is a sixteenth of the view, at least 4 pixels: a 256-pixel view gets 16, a
    // 32-pixel view gets 4.
    const int Margin = std::max(4, View / 16);

    for (size_t Row = 0; Row < Characters.size(); ++Row)
    {
        const FStickFigureCharacter& Character = Characters[Row];
        std::vector<size_t> Picked;
        for (int Moment = 0; Moment < Layout.Moments; ++Moment)
        {
            const size_t Last = Character.Frames.size() - 1;
            // Moments are spread evenly from the first to the last frame. 10 frames and 4 moments
            // pick 0, 3, 6, 9; 2 frames and 4 moments pick 0, 0, 1, 1; a single moment picks frame
            // 0.
            Picked.push_back(Layout.Moments == 1 ? 0 : static_cast<size_t>(std::lround(static_cast<double>(Last) * Moment / (Layout.Moments - 1))));
        }
        // One scale for the row: the tallest figure and the widest reach from joint 0 across the
        // drawn frames fit their views. The ground (Z = 0) stays in view below the lowest joint.
        double Low = 0.0, High = 0.0, Reach = 0.0;
        bool bFirst = true;
        for (const size_t Frame : Picked)
        {
            const std::vector<FHostVec3>& Joints = Character.Frames[Frame].Joints;
            for (const FHostVec3& P : Joints)
            {
                // The first point seeds Low with min(Z, 0), so the ground at Z = 0 is always
                // inside the range. High is seeded with that point's Z.
                Low = bFirst ? std::min(P.Z, 0.0) : std::min(Low, P.Z);
                High = bFirst ? P.Z : std::max(High, P.Z);
                bFirst = false;
                for (const FView& V : Views)
                {
                    // Reach is measured from joint 0 of the same frame along both views'
                    // horizontal axes, since joint 0 is what gets centred.
                    Reach = std::max(Reach, std::abs(Dot(P - Joints[0], V.Right)));
                }
            }
        }
        // Twice the reach covers both sides of the centre, and the floor of 1 keeps the scale
        // finite. For example, Low 0, High 180 and Reach 60 give Span 180; with View 256 and
        // Margin 16 the scale is 224 / 180 ≈ 1.24 pixels per unit.
        const double Span = std::max({High - Low, 2.0 * Reach, 1.0});
        const double Scale = (View - 2.0 * Margin) / Span;
        const int Top = static_cast<int>(Row) * RowHeight;
        // Z = Low lands on the bottom margin at Top + View - Margin. The ground therefore sits (0
        // - Low) × Scale pixels above that line, and exactly on it when nothing goes below zero.
        const double GroundY = Top + View - Margin - (0.0 - Low) * Scale;

        for (int Moment = 0; Moment < Layout.Moments; ++Moment)
        {
            const FStickFigureFrame& Frame = Character.Frames[Picked[Moment]];
            for (int ViewIndex = 0; ViewIndex < 2; ++ViewIndex)
            {
                const FView& V = Views[ViewIndex];
                const int Left = Moment * CellWidth + ViewIndex * View;
                const double CentreX = Left + View / 2.0;
                // Subtracting this frame's joint 0 along the view axis centres every figure
                // horizontally in its own view, even when the character travels.
                const double Origin = Dot(Frame.Joints[0], V.Right);
                const auto ToScreen = [&](const FHostVec3& P) {
                    // Screen Y grows downward, so height is subtracted from the ground line.
                    return std::pair{CentreX + (Dot(P, V.Right) - Origin) * Scale, GroundY - P.Z * Scale};
                };
                // The ground is inset 2 pixels at the left and 3 at the right, because the
                // two-pixel line extends one pixel further right.
                Canvas.Line(Left + 2, GroundY, Left + View - 3, GroundY, GroundColor, Left, Left + View);
                for (size_t Joint = 0; Joint < Frame.Joints.size(); ++Joint)
                {
                    if (const int Parent = Character.ParentIndices[Joint]; Parent >= 0)
                    {
                        const auto [X0, Y0] = ToScreen(Frame.Joints[Parent]);
                        const auto [X1, Y1] = ToScreen(Frame.Joints[Joint]);
                        Canvas.Line(X0, Y0, X1, Y1, BoneColor, Left, Left + View);
                    }
                }
                // Joint dots grow with the view: radius 3 at 256 pixels, and 1 for views under
                // 160.
                const int Radius = std::max(1, View / 80);
                for (const FHostVec3& P : Frame.Joints)
                {
                    const auto [X, Y] = ToScreen(P);
                    Canvas.Dot(X, Y, Radius, JointColor, Left, Left + View);
                }
            }
            const std::string Time = TimeText(Frame.Seconds);
            const int TextWidth = static_cast<int>(Time.size()) * GlyphAdvance;
            // The label is centred on the boundary between the cell's two views. TextWidth
            // includes one trailing gap, so the centring is off by half a gap.
            Canvas.Text(Moment * CellWidth + View - TextWidth / 2, Top + View + 4, Time, TextColor);
        }
    }
    // Drawing is complete before the file is opened, so an invalid layout or character never
    // creates a file.
    return WritePng(Path, Canvas, Error);
}
} // namespace kivamot::host
