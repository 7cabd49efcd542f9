// A three-second diagnostic recording of a real stream: the capture application on 7690, the SDK,
// the Live Link source and a character driven by the pose node, whose frames feed the recorder;
// started and ended through the Blueprint functions, and the report it writes.
#include "KivamotLivelinkBluePrintManager.h"

#include "kivamot_profiler.h"

#include "Misc/FileHelper.h"
#include "PoseNodeFixture.h"
#include "ReportTestHelpers.h"

#include <regex>

using namespace kivamot::test;

namespace
{
class FDiagnosticReportEndToEndTest : public FSourceFixture
{
protected:
    void SetUp() override
    {
        FSourceFixture::SetUp();
        UE::StandIn::CreateEngine();
    }
    void TearDown() override
    {
        Character.reset();
        FKivamotSource::SetInstance(nullptr);
        UE::StandIn::DestroyEngine();
        FSourceFixture::TearDown();
    }

    std::unique_ptr<FDrivenCharacter> Character;
};
using Manager = UKivamotLivelinkBluePrintManager;
}

TEST_F(FDiagnosticReportEndToEndTest, AThreeSecondRecordingOfALiveStream)
{
    // The source exists before the application does, so every frame the application sends it is
    // one the source can count.
    Manager::ConnectToKivamotLivelinkSource(7690);
    ASSERT_TRUE(FKivamotSource::GetInstance().IsValid());
    FLogCapture Capture;
    Manager::StartDiagnosticRecording(3.f);
    ASSERT_TRUE(Manager::IsDiagnosticRecording());
    // The stream pauses well inside the recording with the connection kept open, so the count the
    // application gives at the pause is the count of the whole recording.
    uint16 Port = 7690;
    auto App = StartApp(Port, {"--stall-after", "1.8", "--stall-for", "60"});
    ASSERT_EQ(Port, 7690);

    // A character whose pose node samples every game frame, at about 60 Hz, until the recording ends
    // by itself.
    Character = std::make_unique<FDrivenCharacter>(MakeSpine());
    Character->Install();
    auto Previous = std::chrono::steady_clock::now();
    const auto GiveUp = Previous + std::chrono::seconds(30);
    while (Manager::IsDiagnosticRecording() && std::chrono::steady_clock::now() < GiveUp)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        const auto Now = std::chrono::steady_clock::now();
        Character->Frame(std::chrono::duration<float>(Now - Previous).count());
        Previous = Now;
    }
    ASSERT_FALSE(Manager::IsDiagnosticRecording()) << "the recording never ended";
    EXPECT_TRUE(Manager::IsConnectedToKivamot()) << App->Output();

    const std::optional<std::string> SentLine = App->WaitForLine("pose frames sent before the stall", std::chrono::milliseconds(0));
    ASSERT_TRUE(SentLine.has_value()) << App->Output();
    std::smatch Sent;
    ASSERT_TRUE(std::regex_search(*SentLine, Sent, std::regex(R"(: (\d+) pose frames sent before the stall)"))) << *SentLine;
    const int Frames = std::stoi(Sent[1]);
    EXPECT_GT(Frames, 0);

    const FString Path = FKivamotProfiler::Get().GetLastReportFilePath();
    EXPECT_EQ(Capture.Count("[Kivamot Profiler] Deep diagnostic report successfully saved to: " + Utf8(Path), ELogVerbosity::Display), 1u);
    FString Report;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Report, *Path));
    const FReportParts Parts = SplitReport(Report);
    std::vector<std::string> Titles;
    for (const FReportSection& Section : Parts.Sections)
    {
        Titles.push_back(Section.Title);
        EXPECT_FALSE(Section.Lines.empty()) << Section.Title;
    }
    EXPECT_EQ(Titles, ReportTitles);
    EXPECT_EQ(Parts.Footer, (std::vector<std::string>{RuleE, "Report generation complete.", RuleE}));

    const std::vector<std::string> Packets = ReportSection(Report, 5);
    ASSERT_GE(Packets.size(), 7u) << Utf8(Report);
    EXPECT_EQ(Packets[0], "- WebSocket port: 7690 | link state: \u25CF Streaming normally");
    EXPECT_EQ(Packets[1], "- Mocap packets received during the 10 s sample: " + std::to_string(Frames));

    const std::vector<std::string> Rates = ReportSection(Report, 6);
    ASSERT_GE(Rates.size(), 5u) << Utf8(Report);
    EXPECT_EQ(Rates[3], "--- Sampling waveform (0.25 s buckets) ---");
    // Once the stream pauses the receive rate falls to 0 on a live link: the later buckets say so.
    EXPECT_NE(Rates.back().find("<< [host frame drop / jitter]"), std::string::npos) << Rates.back();

    EXPECT_EQ(ReportSection(Report, 7).at(0), "\u2713 Mocap link is connected and healthy.");
    // The node reports its character and its settings.
    const std::vector<std::string> CharacterLines = ReportSection(Report, 3);
    ASSERT_EQ(CharacterLines.size(), 30u) << Utf8(Report);
    EXPECT_EQ(CharacterLines[2], "- Total bones: 5 | current LOD: 0");
    EXPECT_EQ(CharacterLines[4], "- 24 core bone mappings:");
    EXPECT_EQ(ReportSection(Report, 4).at(0), "- Auto-connect mocap (Connect Kivamot): On");
}
