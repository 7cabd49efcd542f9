#include "KivamotFootSole.h"

#include "KivamotSdkTestSupport.h"

#include <gtest/gtest.h>

namespace kivamot::sdk
{
namespace
{
using test::FCharacterFixture;

FFootSolePoints Compute(const FCharacterFixture& Fixture, const char* AxisOrder = "xzy")
{
    const FFootSoleInput Input{Fixture.LeftPositions,
                               Fixture.LeftNormals,
                               Fixture.RightPositions,
                               Fixture.RightNormals,
                               std::span<const KivamotFloat3, KIVAMOT_WS_SDK_JOINT_COUNT>(Fixture.Joints.data(), 24),
                               *ParseAxisOrder(AxisOrder)};
    return ComputeFootSolePoints(Input);
}

void ExpectPoint(const KivamotFloat3& Actual, const KivamotFloat3& Expected, const std::string& What)
{
    EXPECT_FLOAT_EQ(Actual.x, Expected.x) << What;
    EXPECT_FLOAT_EQ(Actual.y, Expected.y) << What;
    EXPECT_FLOAT_EQ(Actual.z, Expected.z) << What;
}

const char* const PointNames[] = {"heel", "toe", "inner ball", "outer ball", "inner mid-foot", "outer mid-foot"};

void ExpectPoints(const FFootSolePoints& Actual, const FFootSolePoints& Expected)
{
    for (size_t Index = 0; Index < Actual.size(); ++Index)
    {
        ExpectPoint(Actual[Index], Expected[Index], std::string(Index < 6 ? "left " : "right ") + PointNames[Index % 6]);
    }
}

// Applies F to every point and normal of the fixture.
template <typename FMap>
FCharacterFixture Mapped(const FCharacterFixture& Fixture, FMap Map)
{
    FCharacterFixture Out = Fixture;
    for (auto* Points : {&Out.Joints, &Out.LeftPositions, &Out.RightPositions, &Out.LeftNormals, &Out.RightNormals})
    {
        for (KivamotFloat3& Point : *Points)
        {
            Point = Map(Point);
        }
    }
    return Out;
}
} // namespace

// Box feet 8 cm wide, heel at y = -0.05, toe at 0.20: the ball station (70 % from the heel) falls on
// the row y = 0.12, the mid-foot station (40 %) on y = 0.06; inner is the side towards the pelvis.
TEST(FootSole, FindsHeelToeBallAndMidFootOfBoxFeet)
{
    ExpectPoints(Compute(FCharacterFixture::Make()),
                 {{{0.06f, -0.05f, 0.0f},
                   {0.06f, 0.20f, 0.0f},
                   {0.06f, 0.12f, 0.0f},
                   {0.14f, 0.12f, 0.0f},
                   {0.06f, 0.06f, 0.0f},
                   {0.14f, 0.06f, 0.0f},
                   {-0.06f, -0.05f, 0.0f},
                   {-0.06f, 0.20f, 0.0f},
                   {-0.06f, 0.12f, 0.0f},
                   {-0.14f, 0.12f, 0.0f},
                   {-0.06f, 0.06f, 0.0f},
                   {-0.14f, 0.06f, 0.0f}}});
}

// The axis order only says which caller component is lateral, up and forward: the same character
// laid out in any of the six orders gets the same sole points, laid out the same way.
TEST(FootSole, GivesTheSamePointsInEveryAxisOrder)
{
    const FCharacterFixture Fixture = FCharacterFixture::Make();
    const FFootSolePoints Reference = Compute(Fixture);
    for (const char* Order : {"xyz", "xzy", "yxz", "yzx", "zxy", "zyx"})
    {
        SCOPED_TRACE(Order);
        const FAxisOrder Axes = *ParseAxisOrder(Order);
        // Fixture components: lateral x, up z, forward y. Put each where Order wants it.
        const auto Layout = [&](const KivamotFloat3& P) {
            float Out[3] = {};
            Out[Axes[0]] = P.x;
            Out[Axes[1]] = P.z;
            Out[Axes[2]] = P.y;
            return KivamotFloat3{Out[0], Out[1], Out[2]};
        };
        FFootSolePoints Expected = Reference;
        for (KivamotFloat3& Point : Expected)
        {
            Point = Layout(Point);
        }
        ExpectPoints(Compute(Mapped(Fixture, Layout), Order), Expected);
    }
}

// Facing -Y, or upside down in its component space: the skeleton says where the toes and the head
// are, so heels stay at the back and soles at the bottom.
TEST(FootSole, FollowsTheSkeletonsForwardAndUp)
{
    const FCharacterFixture Fixture = FCharacterFixture::Make();
    const FFootSolePoints Reference = Compute(Fixture);
    for (const auto& Flip : {std::function<KivamotFloat3(const KivamotFloat3&)>([](const KivamotFloat3& P) {
                                 return KivamotFloat3{P.x, -P.y, P.z};
                             }),
                             std::function<KivamotFloat3(const KivamotFloat3&)>([](const KivamotFloat3& P) {
                                 return KivamotFloat3{P.x, P.y, -P.z};
                             })})
    {
        FFootSolePoints Expected = Reference;
        for (KivamotFloat3& Point : Expected)
        {
            Point = Flip(Point);
        }
        ExpectPoints(Compute(Mapped(Fixture, Flip)), Expected);
    }
}

TEST(FootSole, IgnoresUpFacingVerticesNearTheGround)
{
    FCharacterFixture Fixture = FCharacterFixture::Make();
    // The top of a flat toe cap, 1.5 cm above the sole and further forward than the sole's tip.
    Fixture.LeftPositions.push_back({0.10f, 0.24f, 0.015f});
    Fixture.LeftNormals.push_back({0.0f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(Compute(Fixture)[1].y, 0.20f);
    // Facing forwards instead, it is the toe tip.
    Fixture.LeftNormals.back() = {0.0f, 1.0f, 0.0f};
    ExpectPoint(Compute(Fixture)[1], {0.10f, 0.24f, 0.0f}, "toe");
}

TEST(FootSole, UsesAnkleAndFootJointsForAFootWithoutVertices)
{
    FCharacterFixture Fixture = FCharacterFixture::Make();
    Fixture.LeftPositions.clear();
    Fixture.LeftNormals.clear();
    const FFootSolePoints Points = Compute(Fixture);
    // Ankle (0.10, 0, 0.08) and foot (0.10, 0.14, 0.02), on the floor of the lower one.
    const KivamotFloat3 Heel{0.10f, 0.0f, 0.02f};
    const KivamotFloat3 Toe{0.10f, 0.14f, 0.02f};
    const FFootSolePoints Expected = {{Heel, Toe, Toe, Toe, Heel, Heel}};
    for (int Index = 0; Index < 6; ++Index)
    {
        ExpectPoint(Points[Index], Expected[Index], PointNames[Index]);
    }
    ExpectPoint(Points[6], {-0.06f, -0.05f, 0.0f}, "right heel untouched");
}

TEST(FootSole, ParsesOnlyPermutationsOfXyz)
{
    EXPECT_EQ(ParseAxisOrder("xzy"), (FAxisOrder{0, 2, 1}));
    EXPECT_EQ(ParseAxisOrder("zyx"), (FAxisOrder{2, 1, 0}));
    for (const char* Bad : {"", "xy", "xyzx", "xxy", "XZY", "xzw", "x y"})
    {
        EXPECT_FALSE(ParseAxisOrder(Bad)) << Bad;
    }
    EXPECT_FALSE(ParseAxisOrder(nullptr));
}
} // namespace kivamot::sdk
