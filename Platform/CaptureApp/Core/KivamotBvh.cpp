/*
 * Reads BVH motion text into an FBvhClip and evaluates one joint's local rotation and translation
 * for a frame. FBvhParser splits the text into line views, then reads tokens in order: HIERARCHY,
 * a single ROOT whose joint tree is parsed recursively into a flat joint list, then MOTION with
 * the frame count, frame time and one line of values per frame. Errors are thrown as
 * FParseFailure, which carries a line number, and ParseBvh catches them and returns them in
 * FBvhReadResult. Each joint's FirstChannel locates its values inside a frame, and the two Joint*
 * functions read those values.
 */
#include "KivamotBvh.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace kivamot::capture
{
namespace
{
// Text views the parser's input, so it is valid only while that text lives; Line is 1-based.
struct FToken
{
    std::string_view Text;
    int Line = 0;
};

struct FParseFailure
{
    // 0 when no line applies, which ErrorText leaves out.
    int Line;
    std::string Message;
};

bool IsBlank(char C)
{
    // Line breaks are not listed because the constructor has already split the text at them.
    return C == ' ' || C == '\t' || C == '\v' || C == '\f';
}

bool EqualsIgnoringCase(std::string_view A, std::string_view B)
{
    // Used only for channel names; keywords such as ROOT and OFFSET must match exactly.
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
           });
}

std::string Quote(std::string_view Text)
{
    constexpr size_t MaxShown = 40;
    // Long tokens are cut to 40 characters: a 50-character token shows its first 40 followed by
    // "...'".
    std::string Shown(Text.substr(0, MaxShown));
    // The text goes to a terminal: never pass control characters through.
    std::replace_if(Shown.begin(), Shown.end(), [](char C) { return static_cast<unsigned char>(C) < 0x20 || C == 0x7f; }, '?');
    return "'" + Shown + (Text.size() > MaxShown ? "...'" : "'");
}

// Meant for one Parse call, which moves the clip it built out of the parser.
class FBvhParser
{
public:
    // Breaks lines at "\n", "\r" or "\r\n": "a\r\nb" gives {"a","b"}, "a\n\nb" keeps the empty
    // middle line, and a final line break adds no empty last line.
    explicit FBvhParser(std::string_view Text)
    {
        size_t Start = 0;
        for (size_t Index = 0; Index < Text.size(); ++Index)
        {
            if (Text[Index] == '\n' || Text[Index] == '\r')
            {
                Lines.push_back(Text.substr(Start, Index - Start));
                if (Text[Index] == '\r' && Index + 1 < Text.size() && Text[Index + 1] == '\n')
                {
                    ++Index;
                }
                Start = Index + 1;
            }
        }
        if (Start < Text.size())
        {
            Lines.push_back(Text.substr(Start));
        }
    }

    FBvhClip Parse()
    {
        Expect("HIERARCHY");
        const FToken Root = NextOrFail("ROOT");
        if (Root.Text != "ROOT")
        {
            Fail(Root.Line, "expected ROOT, found " + Quote(Root.Text));
        }
        // The root gets parent -1; its keyword line is passed so its name must stand on the same
        // line.
        ParseJoint(-1, Root.Line);
        const FToken Motion = NextOrFail("MOTION");
        // A token ROOT here means a second root after the first one closed.
        if (Motion.Text == "ROOT")
        {
            Fail(Motion.Line, "only one ROOT is supported");
        }
        if (Motion.Text != "MOTION")
        {
            Fail(Motion.Line, "expected MOTION after the hierarchy, found " + Quote(Motion.Text));
        }
        ParseMotion();
        return std::move(Clip);
    }

private:
    [[noreturn]] static void Fail(int Line, std::string Message) { throw FParseFailure{Line, std::move(Message)}; }

    // Tokens are separated by blanks only, so "Hips{" is one token; LineIndex and Column carry the
    // position from one call to the next.
    std::optional<FToken> Next()
    {
        while (LineIndex < Lines.size())
        {
            const std::string_view Line = Lines[LineIndex];
            while (Column < Line.size() && IsBlank(Line[Column]))
            {
                ++Column;
            }
            if (Column == Line.size())
            {
                ++LineIndex;
                Column = 0;
                continue;
            }
            const size_t Start = Column;
            while (Column < Line.size() && !IsBlank(Line[Column]))
            {
                ++Column;
            }
            return FToken{Line.substr(Start, Column - Start), static_cast<int>(LineIndex) + 1};
        }
        return std::nullopt;
    }

    FToken NextOrFail(std::string_view Wanted)
    {
        std::optional<FToken> Token = Next();
        if (!Token)
        {
            // End of input is reported at the last line, or at 0 for an empty file.
            Fail(Lines.empty() ? 0 : static_cast<int>(Lines.size()),
                 "unexpected end of file, expected " + std::string(Wanted));
        }
        return *Token;
    }

    FToken Expect(std::string_view Keyword)
    {
        const FToken Token = NextOrFail(Keyword);
        if (Token.Text != Keyword)
        {
            Fail(Token.Line, "expected " + std::string(Keyword) + ", found " + Quote(Token.Text));
        }
        return Token;
    }

    static double ParseNumber(const FToken& Token)
    {
        // from_chars rejects a leading '+', so it is stripped first; "+-3" then reads as -3.
        std::string_view Text = Token.Text;
        if (!Text.empty() && Text.front() == '+')
        {
            Text.remove_prefix(1);
        }
        double Value = 0.0;
        const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
        if (Error != std::errc() || End != Text.data() + Text.size() || Text.empty())
        {
            Fail(Token.Line, Quote(Token.Text) + " is not a number");
        }
        // from_chars accepts "inf" and "nan", which this rejects; a value beyond double's range
        // already fails above.
        if (!std::isfinite(Value))
        {
            Fail(Token.Line, Quote(Token.Text) + " is not a finite number");
        }
        return Value;
    }

    static int ParseCount(const FToken& Token, int Max, std::string_view What)
    {
        int Value = 0;
        const auto [End, Error] = std::from_chars(Token.Text.data(), Token.Text.data() + Token.Text.size(), Value);
        // No sign is accepted, and the range is 0..Max, so "-1" and "7" fail as a channel count
        // (Max 6).
        if (Error != std::errc() || End != Token.Text.data() + Token.Text.size() || Value < 0 || Value > Max)
        {
            Fail(Token.Line, std::string(What) + " must be a whole number from 0 to " + std::to_string(Max) +
                                 ", found " + Quote(Token.Text));
        }
        return Value;
    }

    FVec3 ParseOffset()
    {
        Expect("OFFSET");
        const double X = ParseNumber(NextOrFail("an OFFSET value"));
        const double Y = ParseNumber(NextOrFail("an OFFSET value"));
        const double Z = ParseNumber(NextOrFail("an OFFSET value"));
        return {X, Y, Z};
    }

    void ParseJoint(int Parent, int KeywordLine)
    {
        const FToken Name = NextOrFail("a joint name");
        // "JOINT" followed by a line break, or "JOINT {", counts as a joint without a name.
        if (Name.Line != KeywordLine || Name.Text == "{")
        {
            Fail(KeywordLine, "joint without a name");
        }
        // Names must be unique across the whole clip, End Site entries included.
        if (Clip.FindJoint(Name.Text) >= 0)
        {
            Fail(Name.Line, "duplicate joint name " + Quote(Name.Text));
        }
        Expect("{");
        FBvhJoint Joint;
        Joint.Name = std::string(Name.Text);
        Joint.Parent = Parent;
        Joint.Offset = ParseOffset();
        Expect("CHANNELS");
        const int Count = ParseCount(NextOrFail("a channel count"), 6, "the channel count");
        // Channels are numbered across joints in file order: a root with 6 channels uses 0..5, and
        // the next joint starts at 6.
        Joint.FirstChannel = Clip.ChannelCount;
        for (int Index = 0; Index < Count; ++Index)
        {
            const FToken Channel = NextOrFail("a channel name");
            // Matched without case, so "XROTATION" is accepted.
            static constexpr std::pair<std::string_view, EBvhChannel> Names[] = {
                {"Xposition", EBvhChannel::XPosition}, {"Yposition", EBvhChannel::YPosition},
                {"Zposition", EBvhChannel::ZPosition}, {"Xrotation", EBvhChannel::XRotation},
                {"Yrotation", EBvhChannel::YRotation}, {"Zrotation", EBvhChannel::ZRotation}};
            const auto Found = std::find_if(std::begin(Names), std::end(Names),
                                            [&](const auto& Entry) { return EqualsIgnoringCase(Entry.first, Channel.Text); });
            if (Found == std::end(Names))
            {
                Fail(Channel.Line, "unknown channel " + Quote(Channel.Text));
            }
            if (std::find(Joint.Channels.begin(), Joint.Channels.end(), Found->second) != Joint.Channels.end())
            {
                Fail(Channel.Line, "channel " + Quote(Channel.Text) + " appears twice");
            }
            Joint.Channels.push_back(Found->second);
        }
        Clip.ChannelCount += Count;
        // The joint is stored before its children are read, so a parent's index is always lower
        // than its children's.
        const int Index = static_cast<int>(Clip.Joints.size());
        Clip.Joints.push_back(std::move(Joint));

        for (;;)
        {
            const std::optional<FToken> Token = Next();
            if (!Token)
            {
                Fail(static_cast<int>(Lines.size()), "unexpected end of file: joint " + Quote(Name.Text) + " is not closed by '}'");
            }
            if (Token->Text == "}")
            {
                return;
            }
            if (Token->Text == "JOINT")
            {
                ParseJoint(Index, Token->Line);
            }
            else if (Token->Text == "End")
            {
                Expect("Site");
                Expect("{");
                FBvhJoint EndSite;
                // An End Site becomes a joint with no channels, named after its parent with "/End"
                // appended.
                EndSite.Name = std::string(Name.Text) + "/End";
                EndSite.Parent = Index;
                EndSite.Offset = ParseOffset();
                EndSite.FirstChannel = Clip.ChannelCount;
                // An End Site block holds only an OFFSET before its closing brace.
                const FToken Close = NextOrFail("'}'");
                if (Close.Text != "}")
                {
                    Fail(Close.Line, "an End Site holds only an OFFSET, found " + Quote(Close.Text));
                }
                Clip.Joints.push_back(std::move(EndSite));
            }
            else
            {
                Fail(Token->Line, "unexpected " + Quote(Token->Text) + " in joint " + Quote(Name.Text));
            }
        }
    }

    void ParseMotion()
    {
        // "Frames:" is one token with its colon, while "Frame Time:" is read as two.
        const FToken FramesKeyword = Expect("Frames:");
        const int DeclaredFrames = ParseCount(NextOrFail("the frame count"), 100'000'000, "the frame count");
        if (DeclaredFrames == 0)
        {
            Fail(FramesKeyword.Line, "the clip has no frames");
        }
        Expect("Frame");
        Expect("Time:");
        const FToken FrameTime = NextOrFail("the frame time");
        Clip.FrameSeconds = ParseNumber(FrameTime);
        if (Clip.FrameSeconds <= 0.0)
        {
            Fail(FrameTime.Line, "the frame time must be positive, found " + Quote(FrameTime.Text));
        }
        // Frame values start on the line after the frame time, so the rest of that line must be
        // blank.
        if (Column < Lines[LineIndex].size() &&
            !std::all_of(Lines[LineIndex].begin() + Column, Lines[LineIndex].end(), IsBlank))
        {
            Fail(FrameTime.Line, "unexpected text after the frame time");
        }

        // The reservation is capped by the file's line count: 100000000 declared frames in a
        // 10-line file with 6 channels reserves only 60 values.
        Clip.Values.reserve(std::min<size_t>(static_cast<size_t>(DeclaredFrames), Lines.size()) * Clip.ChannelCount);
        // Each following line that holds any token is one whole frame; a frame cannot span lines,
        // and blank lines are skipped.
        for (size_t Index = LineIndex + 1; Index < Lines.size(); ++Index)
        {
            LineIndex = Index;
            Column = 0;
            int Found = 0;
            while (const std::optional<FToken> Token = NextOnLine())
            {
                if (Found == Clip.ChannelCount)
                {
                    Fail(Token->Line, "frame " + std::to_string(Clip.FrameCount + 1) + " has more than " +
                                          std::to_string(Clip.ChannelCount) + " values");
                }
                // Values are stored flat, frame by frame, so channel c of frame f sits at f *
                // ChannelCount + c.
                Clip.Values.push_back(ParseNumber(*Token));
                ++Found;
            }
            if (Found == 0)
            {
                continue;
            }
            if (Found != Clip.ChannelCount)
            {
                Fail(static_cast<int>(Index) + 1, "frame " + std::to_string(Clip.FrameCount + 1) + " has " +
                                                      std::to_string(Found) + " values, expected " +
                                                      std::to_string(Clip.ChannelCount));
            }
            // Extra frames are rejected as soon as one goes past the declared count.
            if (++Clip.FrameCount > DeclaredFrames)
            {
                Fail(static_cast<int>(Index) + 1,
                     "more frames than the " + std::to_string(DeclaredFrames) + " that Frames declares");
            }
        }
        if (Clip.FrameCount < DeclaredFrames)
        {
            Fail(FramesKeyword.Line, "Frames declares " + std::to_string(DeclaredFrames) + " frames but the file has " +
                                         std::to_string(Clip.FrameCount));
        }
    }

    // The next token on the current line only.
    std::optional<FToken> NextOnLine()
    {
        // Unlike Next, this stops at the end of the current line instead of moving to the next
        // one.
        const std::string_view Line = Lines[LineIndex];
        while (Column < Line.size() && IsBlank(Line[Column]))
        {
            ++Column;
        }
        if (Column == Line.size())
        {
            return std::nullopt;
        }
        const size_t Start = Column;
        while (Column < Line.size() && !IsBlank(Line[Column]))
        {
            ++Column;
        }
        return FToken{Line.substr(Start, Column - Start), static_cast<int>(LineIndex) + 1};
    }

    // Views into the text passed to the constructor.
    std::vector<std::string_view> Lines;
    size_t LineIndex = 0;
    // The read position shared by Next and NextOnLine.
    size_t Column = 0;
    FBvhClip Clip;
};

// A position channel and a rotation channel on the same letter share one unit axis.
FVec3 ChannelAxis(EBvhChannel Channel)
{
    switch (Channel)
    {
    case EBvhChannel::XPosition:
    case EBvhChannel::XRotation:
        return {1.0, 0.0, 0.0};
    case EBvhChannel::YPosition:
    case EBvhChannel::YRotation:
        return {0.0, 1.0, 0.0};
    case EBvhChannel::ZPosition:
    case EBvhChannel::ZRotation:
        return {0.0, 0.0, 1.0};
    }
    return {};
}

bool IsRotation(EBvhChannel Channel)
{
    return Channel == EBvhChannel::XRotation || Channel == EBvhChannel::YRotation || Channel == EBvhChannel::ZRotation;
}
} // namespace

// Linear search for the first joint with exactly this name, End Site entries included; -1 when
// none matches.
int FBvhClip::FindJoint(std::string_view Name) const
{
    for (size_t Index = 0; Index < Joints.size(); ++Index)
    {
        if (Joints[Index].Name == Name)
        {
            return static_cast<int>(Index);
        }
    }
    return -1;
}

// Gives "source:12: message", or "source: message" when the line is 0, as for a file that cannot
// be opened.
std::string FBvhReadResult::ErrorText(std::string_view Source) const
{
    std::string Text(Source);
    if (Error.Line > 0)
    {
        Text += ":" + std::to_string(Error.Line);
    }
    return Text + ": " + Error.Message;
}

// Only FParseFailure is caught here; the parser throws it from every failed check.
FBvhReadResult ParseBvh(std::string_view Text)
{
    FBvhReadResult Result;
    try
    {
        Result.Clip = FBvhParser(Text).Parse();
    }
    catch (const FParseFailure& Failure)
    {
        Result.Error = {Failure.Line, Failure.Message};
    }
    return Result;
}

FBvhReadResult ReadBvhFile(const std::string& Path)
{
    // Opened in binary mode so "\r\n" reaches the parser unchanged, and the parser splits lines
    // itself.
    std::ifstream File(Path, std::ios::binary);
    if (!File)
    {
        FBvhReadResult Result;
        Result.Error = {0, "cannot open the file"};
        return Result;
    }
    std::ostringstream Contents;
    Contents << File.rdbuf();
    // The clip copies joint names into strings, so the temporary text need not outlive this call.
    return ParseBvh(Contents.str());
}

// FrameValues is one frame's values; the joint's rotation channels are multiplied left to right in
// file order starting from FQuat's default, so Zrotation Xrotation Yrotation gives Rz * Rx * Ry
// from degrees turned into radians.
FQuat JointLocalRotation(const FBvhJoint& Joint, std::span<const double> FrameValues)
{
    FQuat Rotation;
    for (size_t Index = 0; Index < Joint.Channels.size(); ++Index)
    {
        if (IsRotation(Joint.Channels[Index]))
        {
            const double Degrees = FrameValues[Joint.FirstChannel + Index];
            Rotation = Rotation * FQuat::FromAxisAngle(ChannelAxis(Joint.Channels[Index]), DegreesToRadians(Degrees));
        }
    }
    return Rotation;
}

// Position channels add to the joint's OFFSET instead of replacing it: offset (0, 90, 0) with
// Yposition 5 gives (0, 95, 0).
FVec3 JointLocalTranslation(const FBvhJoint& Joint, std::span<const double> FrameValues)
{
    FVec3 Translation = Joint.Offset;
    for (size_t Index = 0; Index < Joint.Channels.size(); ++Index)
    {
        if (!IsRotation(Joint.Channels[Index]))
        {
            Translation = Translation + ChannelAxis(Joint.Channels[Index]) * FrameValues[Joint.FirstChannel + Index];
        }
    }
    return Translation;
}
} // namespace kivamot::capture
