#include "KivamotFootSole.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace kivamot::sdk
{
namespace
{
// Joint-table indices the rule reads.
constexpr int PelvisJoint = 0;
constexpr int LeftAnkleJoint = 7;
constexpr int RightAnkleJoint = 8;
constexpr int LeftFootJoint = 10;
constexpr int RightFootJoint = 11;
constexpr int HeadJoint = 15;

// Sole band: vertices at most this far above the foot's lowest vertex can touch the ground. Metres.
constexpr double SoleBand = 0.02;
// A vertex whose normal points up more steeply than this is the top of a thin foot, not its sole.
constexpr double MaxSoleNormalUp = 0.5;
// Stations along the sole, as fractions of the heel-to-toe length, and the half-width of each.
constexpr double BallStation = 0.7;
constexpr double MidStation = 0.4;
constexpr double StationHalfWidth = 0.1;

enum EFrameAxis
{
    Lateral = 0,
    Up = 1,
    Forward = 2
};

struct FSoleFrame
{
    FAxisOrder Axes;
    std::array<double, 3> Signs; // flips up and forward so that larger means higher and further ahead

    static double Component(const KivamotFloat3& Point, int Index)
    {
        return Index == 0 ? Point.x : (Index == 1 ? Point.y : Point.z);
    }

    std::array<double, 3> ToFrame(const KivamotFloat3& Point) const
    {
        return {Component(Point, Axes[0]) * Signs[0], Component(Point, Axes[1]) * Signs[1],
                Component(Point, Axes[2]) * Signs[2]};
    }

    KivamotFloat3 FromFrame(const std::array<double, 3>& Frame) const
    {
        float Out[3] = {};
        for (int Axis = 0; Axis < 3; ++Axis)
        {
            Out[Axes[Axis]] = static_cast<float>(Frame[Axis] * Signs[Axis]);
        }
        return {Out[0], Out[1], Out[2]};
    }
};

struct FVertex
{
    std::array<double, 3> Position; // sole frame
    double NormalUp;
};

// Index of the first vertex among Candidates with the smallest Key.
template <typename FKey>
size_t ArgMin(const std::vector<FVertex>& Vertices, const std::vector<size_t>& Candidates, FKey Key)
{
    size_t Best = Candidates.front();
    for (size_t Index : Candidates)
    {
        if (Key(Vertices[Index]) < Key(Vertices[Best]))
        {
            Best = Index;
        }
    }
    return Best;
}

void ComputeFoot(const FSoleFrame& Frame, std::span<const KivamotFloat3> Positions,
                 std::span<const KivamotFloat3> Normals, const KivamotFloat3& AnkleJoint,
                 const KivamotFloat3& FootJoint, double MidlineLateral, KivamotFloat3* Out)
{
    std::vector<FVertex> Vertices;
    if (Positions.empty())
    {
        // A character whose feet have no skinned vertices still gets a sole: its ankle and foot joints,
        // both lowered to the lower one's height.
        FVertex Ankle{Frame.ToFrame(AnkleJoint), 0.0};
        FVertex Foot{Frame.ToFrame(FootJoint), 0.0};
        Ankle.Position[Up] = Foot.Position[Up] = std::min(Ankle.Position[Up], Foot.Position[Up]);
        Vertices = {Ankle, Foot};
    }
    else
    {
        Vertices.reserve(Positions.size());
        for (size_t Index = 0; Index < Positions.size(); ++Index)
        {
            Vertices.push_back({Frame.ToFrame(Positions[Index]), Frame.ToFrame(Normals[Index])[Up]});
        }
    }

    double Floor = Vertices.front().Position[Up];
    for (const FVertex& Vertex : Vertices)
    {
        Floor = std::min(Floor, Vertex.Position[Up]);
    }
    std::vector<size_t> Band;
    std::vector<size_t> Sole;
    for (size_t Index = 0; Index < Vertices.size(); ++Index)
    {
        if (Vertices[Index].Position[Up] <= Floor + SoleBand)
        {
            Band.push_back(Index);
            if (Vertices[Index].NormalUp <= MaxSoleNormalUp)
            {
                Sole.push_back(Index);
            }
        }
    }
    if (Sole.empty())
    {
        Sole = Band;
    }

    const auto ForwardOf = [](const FVertex& Vertex) { return Vertex.Position[Forward]; };
    const size_t Heel = ArgMin(Vertices, Sole, ForwardOf);
    const size_t Toe = ArgMin(Vertices, Sole, [](const FVertex& Vertex) { return -Vertex.Position[Forward]; });
    const double HeelForward = Vertices[Heel].Position[Forward];
    const double Length = Vertices[Toe].Position[Forward] - HeelForward;

    double CentroidLateral = 0.0;
    for (size_t Index : Sole)
    {
        CentroidLateral += Vertices[Index].Position[Lateral];
    }
    CentroidLateral /= static_cast<double>(Sole.size());
    // Outward is away from the pelvis; a foot exactly on the midline counts as lying on the + side.
    const double Outward = CentroidLateral >= MidlineLateral ? 1.0 : -1.0;

    const auto OnFloor = [&](size_t Index) {
        std::array<double, 3> Point = Vertices[Index].Position;
        Point[Up] = Floor;
        return Frame.FromFrame(Point);
    };
    Out[0] = OnFloor(Heel);
    Out[1] = OnFloor(Toe);
    int Slot = 2;
    for (double Station : {BallStation, MidStation})
    {
        const double Target = HeelForward + Station * Length;
        std::vector<size_t> Near;
        for (size_t Index : Sole)
        {
            if (std::abs(Vertices[Index].Position[Forward] - Target) <= StationHalfWidth * Length)
            {
                Near.push_back(Index);
            }
        }
        if (Near.empty())
        {
            Near.push_back(ArgMin(Vertices, Sole, [&](const FVertex& Vertex) {
                return std::abs(Vertex.Position[Forward] - Target);
            }));
        }
        const auto OutwardOf = [&](const FVertex& Vertex) { return Outward * Vertex.Position[Lateral]; };
        Out[Slot++] = OnFloor(ArgMin(Vertices, Near, OutwardOf));
        Out[Slot++] = OnFloor(ArgMin(Vertices, Near, [&](const FVertex& Vertex) { return -OutwardOf(Vertex); }));
    }
}
} // namespace

std::optional<FAxisOrder> ParseAxisOrder(const char* Text)
{
    if (Text == nullptr || std::strlen(Text) != 3)
    {
        return std::nullopt;
    }
    FAxisOrder Axes{};
    bool Seen[3] = {};
    for (int Index = 0; Index < 3; ++Index)
    {
        const int Axis = Text[Index] - 'x';
        if (Axis < 0 || Axis > 2 || Seen[Axis])
        {
            return std::nullopt;
        }
        Seen[Axis] = true;
        Axes[Index] = Axis;
    }
    return Axes;
}

FFootSolePoints ComputeFootSolePoints(const FFootSoleInput& Input)
{
    FSoleFrame Frame{Input.Axes, {1.0, 1.0, 1.0}};
    const auto& Joints = Input.Joints;
    // Which way is up and which way is forward comes from the skeleton itself, so a mesh facing -Y or
    // hanging upside down in its component space still gets heels at the back and soles at the bottom.
    const std::array<double, 3> Head = Frame.ToFrame(Joints[HeadJoint]);
    const std::array<double, 3> Pelvis = Frame.ToFrame(Joints[PelvisJoint]);
    Frame.Signs[Up] = Head[Up] >= Pelvis[Up] ? 1.0 : -1.0;
    const double ToeAhead = (Frame.ToFrame(Joints[LeftFootJoint])[Forward] - Frame.ToFrame(Joints[LeftAnkleJoint])[Forward]) +
                            (Frame.ToFrame(Joints[RightFootJoint])[Forward] - Frame.ToFrame(Joints[RightAnkleJoint])[Forward]);
    Frame.Signs[Forward] = ToeAhead >= 0.0 ? 1.0 : -1.0;
    const double MidlineLateral = Frame.ToFrame(Joints[PelvisJoint])[Lateral];

    FFootSolePoints Points{};
    ComputeFoot(Frame, Input.LeftPositions, Input.LeftNormals, Joints[LeftAnkleJoint], Joints[LeftFootJoint],
                MidlineLateral, Points.data());
    ComputeFoot(Frame, Input.RightPositions, Input.RightNormals, Joints[RightAnkleJoint], Joints[RightFootJoint],
                MidlineLateral, Points.data() + 6);
    return Points;
}
} // namespace kivamot::sdk
