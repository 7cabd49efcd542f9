// glTF 2.0 characters through Debian's tinygltf: it parses the JSON and the binary container; every
// index and byte range it leaves unchecked is checked here before it is used.
#include "KivamotHostIo.h"

#include "KivamotHostMath.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace kivamot::host
{
namespace
{
// Far beyond any character; a larger file is refused before it is read into memory.
constexpr uintmax_t MaxFileBytes = uintmax_t{1} << 30;
// The engine indexes bones with 16 bits.
constexpr size_t MaxJoints = 65535;

// Thrown by Fail from any depth of loading or extraction, and caught only in ReadGltfCharacter,
// which turns the message into the result's error.
struct FGltfFailure
{
    std::string Message;
};

[[noreturn]] void Fail(std::string Message)
{
    throw FGltfFailure{std::move(Message)};
}

// Shortens a name to 60 characters and replaces control bytes with '?'. A 70-character name
// becomes its first 60 characters followed by "...".
std::string QuoteName(const std::string& Name)
{
    std::string Text = Name.substr(0, 60);
    // Names come from the file and go to a terminal.
    std::replace_if(Text.begin(), Text.end(), [](char C) { return static_cast<unsigned char>(C) < 0x20 || C == 0x7f; }, '?');
    return "'" + Text + (Name.size() > 60 ? "...'" : "'");
}

// Column-major 4x4, as glTF stores matrices.
using FMat4 = std::array<double, 16>;

FMat4 Identity4()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Returns A·B in column-major storage. Element (Row, Column) sits at Column*4 + Row, so A(Row, K)
// is A[K*4 + Row] and B(K, Column) is B[Column*4 + K]. Callers pass the parent first so the
// child's local transform applies first.
FMat4 Multiply(const FMat4& A, const FMat4& B)
{
    FMat4 R{};
    for (int Column = 0; Column < 4; ++Column)
    {
        for (int Row = 0; Row < 4; ++Row)
        {
            double Sum = 0.0;
            for (int K = 0; K < 4; ++K)
            {
                Sum += A[K * 4 + Row] * B[Column * 4 + K];
            }
            R[Column * 4 + Row] = Sum;
        }
    }
    return R;
}

// P is treated as having w = 1, so the translation in M[12..14] applies. The bottom row is
// ignored.
FHostVec3 TransformPoint(const FMat4& M, const FHostVec3& P)
{
    return {M[0] * P.X + M[4] * P.Y + M[8] * P.Z + M[12], M[1] * P.X + M[5] * P.Y + M[9] * P.Z + M[13],
            M[2] * P.X + M[6] * P.Y + M[10] * P.Z + M[14]};
}


// Normals follow the inverse transpose of the linear part; its cofactor matrix is that up to a
// positive or negative factor, which normalising and the determinant's sign take care of.
FHostVec3 TransformNormal(const FMat4& M, const FHostVec3& N)
{
    // E reads M by row and column despite the column-major storage.
    const auto E = [&](int Row, int Column) { return M[Column * 4 + Row]; };
    const double C00 = E(1, 1) * E(2, 2) - E(1, 2) * E(2, 1), C01 = E(1, 2) * E(2, 0) - E(1, 0) * E(2, 2),
                 C02 = E(1, 0) * E(2, 1) - E(1, 1) * E(2, 0);
    const double C10 = E(0, 2) * E(2, 1) - E(0, 1) * E(2, 2), C11 = E(0, 0) * E(2, 2) - E(0, 2) * E(2, 0),
                 C12 = E(0, 1) * E(2, 0) - E(0, 0) * E(2, 1);
    const double C20 = E(0, 1) * E(1, 2) - E(0, 2) * E(1, 1), C21 = E(0, 2) * E(1, 0) - E(0, 0) * E(1, 2),
                 C22 = E(0, 0) * E(1, 1) - E(0, 1) * E(1, 0);
    // The determinant is expanded along the first row with the cofactors just computed. Only its
    // sign is used.
    const double Determinant = E(0, 0) * C00 + E(0, 1) * C01 + E(0, 2) * C02;
    FHostVec3 R{C00 * N.X + C01 * N.Y + C02 * N.Z, C10 * N.X + C11 * N.Y + C12 * N.Z, C20 * N.X + C21 * N.Y + C22 * N.Z};
    R = R * (Determinant < 0.0 ? -1.0 : 1.0);
    const double L = Length(R);
    // Example: a uniform scale s multiplies every cofactor by s² and the determinant is positive,
    // so normalising returns the plainly rotated normal. A zero-length input or result gives a
    // zero vector.
    return L > 0.0 ? R * (1.0 / L) : FHostVec3{};
}

// Returns the node's local transform. An explicit matrix is taken exactly as stored; otherwise
// translation, rotation and scale default to identity when absent and are composed as T·R·S.
FMat4 NodeLocalMatrix(const tinygltf::Node& Node, int Index)
{
    if (!Node.matrix.empty())
    {
        if (Node.matrix.size() != 16)
        {
            Fail("node " + std::to_string(Index) + " has a matrix of " + std::to_string(Node.matrix.size()) + " numbers");
        }
        FMat4 M;
        std::copy(Node.matrix.begin(), Node.matrix.end(), M.begin());
        return M;
    }
    if ((!Node.translation.empty() && Node.translation.size() != 3) || (!Node.rotation.empty() && Node.rotation.size() != 4) ||
        (!Node.scale.empty() && Node.scale.size() != 3))
    {
        Fail("node " + std::to_string(Index) + " has a malformed translation, rotation or scale");
    }
    const FHostVec3 T = Node.translation.empty() ? FHostVec3{} : FHostVec3{Node.translation[0], Node.translation[1], Node.translation[2]};
    const FHostQuat Q = Node.rotation.empty() ? FHostQuat{}
                                              : Normalized({Node.rotation[0], Node.rotation[1], Node.rotation[2], Node.rotation[3]});
    const FHostVec3 S = Node.scale.empty() ? FHostVec3{1, 1, 1} : FHostVec3{Node.scale[0], Node.scale[1], Node.scale[2]};
    const FMat3 R = ToMatrix(Q);
    FMat4 M = Identity4();
    const double Scales[3] = {S.X, S.Y, S.Z};
    for (int Column = 0; Column < 3; ++Column)
    {
        for (int Row = 0; Row < 3; ++Row)
        {
            // Scaling column c of the rotation by scale c applies the scale before the rotation,
            // which is the S in T·R·S.
            M[Column * 4 + Row] = R[Row][Column] * Scales[Column];
        }
    }
    M[12] = T.X;
    M[13] = T.Y;
    M[14] = T.Z;
    return M;
}

// An accessor's elements as doubles, normalised integers scaled as glTF says, after checking that
// every byte read lies inside its buffer.
std::vector<double> ReadAccessor(const tinygltf::Model& Model, int Index, int Type, std::string_view What)
{
    // The label is built once so that every failure below names both the use and the accessor
    // index.
    const std::string Name = std::string(What) + " (accessor " + std::to_string(Index) + ")";
    if (Index < 0 || Index >= static_cast<int>(Model.accessors.size()))
    {
        Fail(std::string(What) + " names accessor " + std::to_string(Index) + ", but the file has " +
             std::to_string(Model.accessors.size()));
    }
    const tinygltf::Accessor& Accessor = Model.accessors[Index];
    if (Accessor.sparse.isSparse)
    {
        Fail(Name + " is sparse, which this reader does not support");
    }
    if (Accessor.type != Type)
    {
        Fail(Name + " has the wrong element type");
    }
    // For example, VEC3 gives 3 components and MAT4 gives 16; float gives 4 bytes per component.
    const int Components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(Type));
    const int ComponentBytes = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(Accessor.componentType));
    if (Components <= 0 || ComponentBytes <= 0)
    {
        Fail(Name + " has an unknown component type");
    }
    // Beyond any character, and keeps the sizes below from overflowing.
    constexpr size_t MaxElements = size_t{1} << 26;
    // At most 2^26 elements × 16 components, so neither the vector size nor the byte offsets below
    // come close to overflowing size_t.
    if (Accessor.count > MaxElements)
    {
        Fail(Name + " has " + std::to_string(Accessor.count) + " elements, more than this reader takes");
    }
    std::vector<double> Values(Accessor.count * static_cast<size_t>(Components), 0.0);
    // A count of zero returns here, so the count - 1 in the range check below never wraps.
    if (Accessor.count == 0 || Accessor.bufferView < 0)
    {
        return Values; // no buffer view: all zeros, as glTF says
    }
    if (Accessor.bufferView >= static_cast<int>(Model.bufferViews.size()))
    {
        Fail(Name + " names buffer view " + std::to_string(Accessor.bufferView) + ", but the file has " +
             std::to_string(Model.bufferViews.size()));
    }
    const tinygltf::BufferView& View = Model.bufferViews[Accessor.bufferView];
    if (View.buffer < 0 || View.buffer >= static_cast<int>(Model.buffers.size()))
    {
        Fail("buffer view " + std::to_string(Accessor.bufferView) + " names a buffer the file does not have");
    }
    const std::vector<unsigned char>& Buffer = Model.buffers[View.buffer].data;
    const size_t ElementBytes = static_cast<size_t>(Components) * ComponentBytes;
    // A stride of zero means tightly packed elements.
    const size_t Stride = View.byteStride != 0 ? View.byteStride : ElementBytes;
    if (Stride < ElementBytes)
    {
        Fail(Name + " has a byte stride shorter than its elements");
    }
    // Each test relies on the ones before it, so no subtraction can wrap. Example: byteLength 100,
    // accessor offset 4, 12-byte elements, stride 16 gives (100 - 4 - 12) / 16 = 5, so at most 6
    // elements; the last starts at byte 84 and ends at 96.
    if (View.byteOffset > Buffer.size() || View.byteLength > Buffer.size() - View.byteOffset ||
        Accessor.byteOffset > View.byteLength || View.byteLength - Accessor.byteOffset < ElementBytes ||
        Accessor.count - 1 > (View.byteLength - Accessor.byteOffset - ElementBytes) / Stride)
    {
        Fail(Name + " reaches past the end of its buffer");
    }
    const unsigned char* Base = Buffer.data() + View.byteOffset + Accessor.byteOffset;
    for (size_t Element = 0; Element < Accessor.count; ++Element)
    {
        const unsigned char* At = Base + Element * Stride;
        for (int Component = 0; Component < Components; ++Component, At += ComponentBytes)
        {
            double Value = 0.0;
            switch (Accessor.componentType)
            {
            // memcpy reads the value from a possibly unaligned address in the buffer.
            case TINYGLTF_COMPONENT_TYPE_FLOAT: { float F; std::memcpy(&F, At, 4); Value = F; break; }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: Value = Accessor.normalized ? *At / 255.0 : *At; break;
            case TINYGLTF_COMPONENT_TYPE_BYTE:
            { const int8_t B = static_cast<int8_t>(*At); Value = Accessor.normalized ? std::max(B / 127.0, -1.0) : B; break; }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            { uint16_t S; std::memcpy(&S, At, 2); Value = Accessor.normalized ? S / 65535.0 : S; break; }
            case TINYGLTF_COMPONENT_TYPE_SHORT:
            { int16_t S; std::memcpy(&S, At, 2); Value = Accessor.normalized ? std::max(S / 32767.0, -1.0) : S; break; }
            // Unsigned 32-bit integers are never treated as normalised.
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: { uint32_t U; std::memcpy(&U, At, 4); Value = U; break; }
            // Fail does not return, so no case falls through with a stale Value.
            default: Fail(Name + " has a component type glTF does not allow here");
            }
            // Only floats can produce NaN or infinity here; integer types always convert to finite
            // values.
            if (!std::isfinite(Value))
            {
                Fail(Name + " holds a number that is not finite");
            }
            Values[Element * Components + Component] = Value;
        }
    }
    return Values;
}

// Only what a character needs from the file system: its own file and files in its folder.
struct FFolderAccess
{
    std::filesystem::path Folder; // canonical
    std::string Refused;          // a file the model asked for outside Folder
};

bool FileExistsInFolder(const std::string& Path, void* User)
{
    std::error_code Error;
    // weakly_canonical resolves "..", "." and any symbolic links in the existing part of the path
    // before the folder comparison.
    const std::filesystem::path Canonical = std::filesystem::weakly_canonical(Path, Error);
    const std::filesystem::path& Folder = static_cast<FFolderAccess*>(User)->Folder;
    if (Error)
    {
        return false;
    }
    // The comparison is by path element, so /a/bc is not accepted as lying inside /a/b.
    const auto [FolderEnd, Unused] = std::mismatch(Folder.begin(), Folder.end(), Canonical.begin(), Canonical.end());
    if (FolderEnd != Folder.end())
    {
        // A refusal is recorded only for a file that actually exists outside the folder. A missing
        // file just reports false, leaving tinygltf's own error.
        if (std::filesystem::exists(Canonical, Error))
        {
            static_cast<FFolderAccess*>(User)->Refused = Path;
        }
        return false;
    }
    // Directories and other non-regular entries inside the folder also count as absent.
    return std::filesystem::is_regular_file(Canonical, Error);
}

std::string PathAsIs(const std::string& Path, void*)
{
    return Path; // no expansion of '~' or variables: a URI in the file is a plain relative path
}

bool ReadFileInFolder(std::vector<unsigned char>* Out, std::string* Error, const std::string& Path, void* User)
{
    // The folder check runs again here, so a read cannot skip the existence callback's test.
    // Messages are appended to tinygltf's error text.
    if (!FileExistsInFolder(Path, User))
    {
        *Error += "refused to read '" + Path + "': a .gltf reads its buffers only from its own folder\n";
        return false;
    }
    // The path is opened as given; the folder check above already resolved it.
    std::ifstream File(Path, std::ios::binary);
    if (!File)
    {
        *Error += "cannot open '" + Path + "'\n";
        return false;
    }
    Out->assign(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
    return true;
}

// Installed as the write callback; it always fails, so no file is written while loading.
bool RefuseWrite(std::string* Error, const std::string&, const std::vector<unsigned char>&, void*)
{
    *Error += "the reader writes nothing\n";
    return false;
}

// Images are not needed for a skeleton and its skin; they are left undecoded.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*)
{
    return true;
}

std::string FirstLine(const std::string& Text)
{
    // Text after the first newline is dropped and any remaining control characters become spaces.
    std::string Line = Text.substr(0, Text.find('\n'));
    std::replace_if(Line.begin(), Line.end(), [](char C) { return static_cast<unsigned char>(C) < 0x20; }, ' ');
    return Line.empty() ? "no reason given" : Line;
}

// Reads the whole file into memory once, after checking that it exists, is a regular file and is
// at most 1 GiB. It then parses it as binary or text by its extension, compared without regard to
// case. It returns the model or calls Fail.
tinygltf::Model Load(const std::string& Path)
{
    std::error_code Error;
    if (!std::filesystem::exists(Path, Error))
    {
        Fail("no such file");
    }
    if (!std::filesystem::is_regular_file(Path, Error))
    {
        Fail("not a regular file");
    }
    const uintmax_t Size = std::filesystem::file_size(Path, Error);
    if (Error || Size > MaxFileBytes)
    {
        Fail(Error ? "cannot read its size" : "larger than 1 GiB");
    }
    std::ifstream File(Path, std::ios::binary);
    // The size limit guarantees that the casts to size_t, streamsize and unsigned int below cannot
    // truncate.
    std::vector<unsigned char> Bytes(static_cast<size_t>(Size));
    if (!File || !File.read(reinterpret_cast<char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size())))
    {
        Fail("cannot read the file");
    }

    std::string Extension = std::filesystem::path(Path).extension().string();
    std::transform(Extension.begin(), Extension.end(), Extension.begin(), [](unsigned char C) { return std::tolower(C); });
    // The canonical parent folder both restricts external reads and serves as the base directory
    // for relative buffer URIs.
    FFolderAccess Access{std::filesystem::weakly_canonical(std::filesystem::absolute(Path)).parent_path(), {}};
    tinygltf::TinyGLTF Loader;
    Loader.SetImageLoader(&SkipImage, nullptr);
    // Access is a local of this function and lives through both load calls that use it.
    Loader.SetFsCallbacks({&FileExistsInFolder, &PathAsIs, &ReadFileInFolder, &RefuseWrite, &Access});
    tinygltf::Model Model;
    std::string LoadError, Warning;
    bool bLoaded = false;
    if (Extension == ".glb")
    {
        // The container header is checked here so that its faults get a plain name.
        if (Bytes.size() < 12)
        {
            Fail("truncated: " + std::to_string(Bytes.size()) + " bytes, shorter than a glTF binary header");
        }
        if (std::memcmp(Bytes.data(), "glTF", 4) != 0)
        {
            Fail("not a glTF binary file (wrong magic at the start)");
        }
        // The binary header is three little-endian 32-bit words: magic, version and total length.
        uint32_t Version = 0, Length = 0;
        std::memcpy(&Version, Bytes.data() + 4, 4);
        std::memcpy(&Length, Bytes.data() + 8, 4);
        if (Version != 2)
        {
            Fail("glTF binary version " + std::to_string(Version) + ", only version 2 is read");
        }
        // A file longer than its declared length is accepted; only Length bytes are handed to the
        // parser.
        if (Length > Bytes.size())
        {
            Fail("truncated: the header declares " + std::to_string(Length) + " bytes, the file has " +
                 std::to_string(Bytes.size()));
        }
        // tinygltf 2.7 checks the binary chunk's length without its 8-byte header and would read up to
        // 8 bytes past the end of the file: the chunks are checked here first.
        uint32_t JsonLength = 0;
        // The JSON chunk's length is at byte 12 and its type at 16, so its data start at byte 20.
        if (Length >= 20)
        {
            std::memcpy(&JsonLength, Bytes.data() + 12, 4);
        }
        // Computed in 64 bits so that a JsonLength near 2^32 cannot wrap. Example: Length 1000 and
        // JsonLength 500 put the binary chunk header at 520, so its data may be at most 472 bytes.
        const uint64_t BinaryStart = 20ull + JsonLength;
        if (Length < 20 || BinaryStart > Length)
        {
            Fail("truncated: the JSON chunk reaches past the " + std::to_string(Length) + " bytes of the file");
        }
        // A file that ends right after the JSON chunk has no binary chunk to check.
        if (BinaryStart < Length)
        {
            uint32_t BinaryLength = 0;
            if (BinaryStart + 8 <= Length)
            {
                std::memcpy(&BinaryLength, Bytes.data() + BinaryStart, 4);
            }
            if (BinaryStart + 8 > Length || BinaryStart + 8 + BinaryLength > Length)
            {
                Fail("truncated: the binary chunk reaches past the " + std::to_string(Length) + " bytes of the file");
            }
        }
        // Access.Folder is passed as the base directory for any external URIs.
        bLoaded = Loader.LoadBinaryFromMemory(&Model, &LoadError, &Warning, Bytes.data(), static_cast<unsigned int>(Length),
                                              Access.Folder.string());
    }
    else if (Extension == ".gltf")
    {
        bLoaded = Loader.LoadASCIIFromString(&Model, &LoadError, &Warning, reinterpret_cast<const char*>(Bytes.data()),
                                             static_cast<unsigned int>(Bytes.size()), Access.Folder.string());
    }
    else
    {
        Fail("not a .glb or .gltf file");
    }
    if (!bLoaded)
    {
        // The folder refusal is reported first because tinygltf's own message for it would only
        // say that a file could not be read.
        if (!Access.Refused.empty())
        {
            Fail("refused to read " + QuoteName(Access.Refused) + ": a .gltf reads its buffers only from its own folder");
        }
        Fail("not a valid glTF file: " + FirstLine(LoadError));
    }
    return Model;
}

// Two vectors indexed by node number, filled by BuildNodeTree.
struct FNodeTree
{
    std::vector<int> Parents; // -1 for a scene root
    std::vector<FMat4> Globals; // file space, metres
};

// Records each node's parent from the children lists and computes every global transform, refusing
// out-of-range children, nodes with two parents and cycles.
FNodeTree BuildNodeTree(const tinygltf::Model& Model)
{
    const int Count = static_cast<int>(Model.nodes.size());
    FNodeTree Tree;
    Tree.Parents.assign(Count, -1);
    for (int Node = 0; Node < Count; ++Node)
    {
        for (const int Child : Model.nodes[Node].children)
        {
            if (Child < 0 || Child >= Count)
            {
                Fail("node " + std::to_string(Node) + " has child " + std::to_string(Child) + ", but the file has " +
                     std::to_string(Count) + " nodes");
            }
            // A direct self-reference is caught here; longer cycles are caught by the chain walk
            // below.
            if (Tree.Parents[Child] != -1 || Child == Node)
            {
                Fail("node " + std::to_string(Child) + " has more than one parent");
            }
            Tree.Parents[Child] = Node;
        }
    }
    Tree.Globals.resize(Count);
    // Parents first, without recursion: a file may chain any number of nodes.
    std::vector<bool> Done(Count, false);
    std::vector<int> Chain;
    for (int Node = 0; Node < Count; ++Node)
    {
        Chain.clear();
        // Climbs from Node until it reaches a node whose global is already known, or a root. In a
        // cycle neither ever comes, so the chain grows past Count and fails.
        for (int At = Node; At >= 0 && !Done[At]; At = Tree.Parents[At])
        {
            if (Chain.size() > static_cast<size_t>(Count))
            {
                Fail("the node hierarchy has a cycle through node " + std::to_string(Node));
            }
            Chain.push_back(At);
        }
        // Walking the chain in reverse computes each parent before its child, and every node is
        // computed exactly once.
        for (auto At = Chain.rbegin(); At != Chain.rend(); ++At)
        {
            const FMat4 Local = NodeLocalMatrix(Model.nodes[*At], *At);
            const int Parent = Tree.Parents[*At];
            Tree.Globals[*At] = Parent >= 0 ? Multiply(Tree.Globals[Parent], Local) : Local;
            Done[*At] = true;
        }
    }
    return Tree;
}

// A node's global transform in engine space: position (cm), rotation, scale along its own axes.
struct FEngineGlobal
{
    FHostVec3 Position;
    FHostQuat Rotation;
    FHostVec3 Scale;
};

// Splits the linear part into one scale per axis and a rotation, in engine axes, with the position
// converted to centimetres.
FEngineGlobal ToEngineGlobal(const FMat4& M)
{
    FHostVec3 Axes[3];
    for (int Column = 0; Column < 3; ++Column)
    {
        Axes[Column] = FileToEngine(FHostVec3{M[Column * 4], M[Column * 4 + 1], M[Column * 4 + 2]});
    }
    // File axis X, Y, Z become engine axes -Y, Z, X: column k of the engine matrix is the mapped
    // column of the file axis that lands on engine axis k.
    FHostVec3 Columns[3] = {Axes[2], Axes[0] * -1.0, Axes[1]};
    // The length of each mapped column is the scale along that axis.
    FHostVec3 Scale{Length(Columns[0]), Length(Columns[1]), Length(Columns[2])};
    // A zero scale would divide by zero when the column is normalised below.
    if (Scale.X <= 0.0 || Scale.Y <= 0.0 || Scale.Z <= 0.0)
    {
        Fail("a joint has a zero scale");
    }
    // A negative triple product means the three axes form a mirrored basis. Negating one scale
    // flips column 0, so R has determinant +1 and can be expressed as a quaternion.
    if (Dot(Cross(Columns[0], Columns[1]), Columns[2]) < 0.0)
    {
        Scale.X = -Scale.X; // a mirrored joint: its rotation is kept proper
    }
    FMat3 R;
    const double Scales[3] = {Scale.X, Scale.Y, Scale.Z};
    for (int Column = 0; Column < 3; ++Column)
    {
        const FHostVec3 C = Columns[Column] * (1.0 / Scales[Column]);
        R[0][Column] = C.X;
        R[1][Column] = C.Y;
        R[2][Column] = C.Z;
    }
    const FHostVec3 Position = FileToEngine(FHostVec3{M[12], M[13], M[14]}) * CentimetresPerMetre;
    return {Position, FromMatrix(R), Scale};
}

// Positions are converted from metres to centimetres; normals only change axes, since they are
// directions.
FSkinnedVertex MakeVertex(const FHostVec3& FilePosition, const FHostVec3& FileNormal)
{
    FSkinnedVertex Vertex;
    Vertex.Position = FileToEngine(FilePosition) * CentimetresPerMetre;
    Vertex.Normal = FileToEngine(FileNormal);
    return Vertex;
}

// Returns vertex indices three per triangle. It checks that each index is a whole number below
// VertexCount and uses 0..VertexCount-1 when the primitive has no indices.
std::vector<uint32_t> ReadTriangles(const tinygltf::Model& Model, const tinygltf::Primitive& Primitive, size_t VertexCount,
                                    const std::string& Section)
{
    std::vector<uint32_t> Order;
    if (Primitive.indices >= 0)
    {
        for (const double Index : ReadAccessor(Model, Primitive.indices, TINYGLTF_TYPE_SCALAR, Section + " indices"))
        {
            if (Index < 0.0 || Index >= static_cast<double>(VertexCount) || Index != std::floor(Index))
            {
                Fail(Section + ": index " + std::to_string(Index) + " is not one of its " + std::to_string(VertexCount) +
                     " vertices");
            }
            Order.push_back(static_cast<uint32_t>(Index));
        }
    }
    else
    {
        for (size_t Index = 0; Index < VertexCount; ++Index)
        {
            Order.push_back(static_cast<uint32_t>(Index));
        }
    }
    std::vector<uint32_t> Triangles;
    // A missing mode means triangles.
    const int Mode = Primitive.mode < 0 ? TINYGLTF_MODE_TRIANGLES : Primitive.mode;
    if (Mode == TINYGLTF_MODE_TRIANGLES)
    {
        // One or two leftover indices that do not complete a triangle are dropped.
        Triangles.assign(Order.begin(), Order.begin() + (Order.size() / 3) * 3);
    }
    else if (Mode == TINYGLTF_MODE_TRIANGLE_STRIP)
    {
        for (size_t I = 2; I < Order.size(); ++I)
        {
            const bool bOdd = I % 2 == 1;
            // Every other triangle swaps its last two corners so all keep the same winding: strip
            // 0, 1, 2, 3 gives (0, 1, 2) and (1, 3, 2).
            Triangles.insert(Triangles.end(), {Order[I - 2], Order[bOdd ? I : I - 1], Order[bOdd ? I - 1 : I]});
        }
    }
    else if (Mode == TINYGLTF_MODE_TRIANGLE_FAN)
    {
        for (size_t I = 2; I < Order.size(); ++I)
        {
            // Every triangle shares the first vertex: fan 0, 1, 2, 3 gives (0, 1, 2) and (0, 2,
            // 3).
            Triangles.insert(Triangles.end(), {Order[0], Order[I - 1], Order[I]});
        }
    }
    return Triangles; // points and lines have no surface: no triangles
}

// Builds the skeleton from all skins' joints, the reference local transforms from the node
// globals, and one section per mesh primitive. Vertices are baked into the reference pose by
// blending the skinning matrices, so each vertex's position is where the file's bind places it.
FCharacter Extract(const tinygltf::Model& Model)
{
    const int NodeCount = static_cast<int>(Model.nodes.size());
    const FNodeTree Tree = BuildNodeTree(Model);

    // The skeleton: every skin's joints, in order of first appearance, parents moved before children.
    std::vector<int> Joints;
    std::vector<bool> Listed(NodeCount, false);
    std::vector<int> BoneOfNode(NodeCount, -1);
    for (size_t Skin = 0; Skin < Model.skins.size(); ++Skin)
    {
        // Joints shared by several skins are listed once, at their first appearance.
        for (const int Node : Model.skins[Skin].joints)
        {
            if (Node < 0 || Node >= NodeCount)
            {
                Fail("skin " + std::to_string(Skin) + " names joint node " + std::to_string(Node) + ", but the file has " +
                     std::to_string(NodeCount) + " nodes");
            }
            if (!Listed[Node])
            {
                Listed[Node] = true;
                Joints.push_back(Node);
            }
        }
    }
    if (Joints.empty())
    {
        Fail("the file has no skin, so no skeleton");
    }
    if (Joints.size() > MaxJoints)
    {
        Fail("the skins have " + std::to_string(Joints.size()) + " joints, more than a skeleton holds");
    }
    std::vector<bool> IsJoint(NodeCount, false);
    for (const int Node : Joints)
    {
        IsJoint[Node] = true;
    }
    // Returns the nearest ancestor node that is itself a joint, skipping any non-joint nodes
    // between, or -1. Several top joints therefore give several roots.
    const auto JointParentNode = [&](int Node) {
        for (int Parent = Tree.Parents[Node]; Parent >= 0; Parent = Tree.Parents[Parent])
        {
            if (IsJoint[Parent])
            {
                return Parent;
            }
        }
        return -1;
    };
    std::vector<int> JointParents(NodeCount, -1);
    for (const int Node : Joints)
    {
        JointParents[Node] = JointParentNode(Node);
    }
    // Skin order where it already has parents first; a joint listed before its parent follows it.
    std::vector<int> Ordered;
    std::vector<int> Pending;
    for (const int Node : Joints)
    {
        Pending.clear();
        // Climbs from the joint to the first ancestor already ordered, then numbers the pending
        // chain from the top down. With skin order hand, arm, shoulder, the chain from hand
        // numbers shoulder 0, arm 1, hand 2, so each parent index is below its child's.
        for (int At = Node; At >= 0 && BoneOfNode[At] < 0; At = JointParents[At])
        {
            Pending.push_back(At);
        }
        for (auto At = Pending.rbegin(); At != Pending.rend(); ++At)
        {
            BoneOfNode[*At] = static_cast<int>(Ordered.size());
            Ordered.push_back(*At);
        }
    }

    FCharacter Character;
    FCharacterSkeleton& Skeleton = Character.Skeleton;
    std::vector<FEngineGlobal> Globals;
    for (const int Node : Ordered)
    {
        // An unnamed joint is called "node" followed by its node index. Duplicates are refused
        // just below.
        Skeleton.BoneNames.push_back(Model.nodes[Node].name.empty() ? "node" + std::to_string(Node) : Model.nodes[Node].name);
        const int ParentNode = JointParents[Node];
        Skeleton.ParentIndices.push_back(ParentNode < 0 ? -1 : BoneOfNode[ParentNode]);
        Globals.push_back(ToEngineGlobal(Tree.Globals[Node]));
    }
    std::set<std::string> Names;
    for (const std::string& Name : Skeleton.BoneNames)
    {
        if (!Names.insert(Name).second)
        {
            Fail("two joints are named " + QuoteName(Name));
        }
    }
    // Reference locals: rotation and translation relative to the parent's global frame, so that the
    // joints land exactly where the file puts them. A root's own scale (an armature's unit scale, often
    // 100) is baked into the distances below it; below the root, scale is kept relative to the parent.
    std::vector<FHostVec3> Cumulative(Ordered.size());
    // Bones are ordered parents first, so Cumulative[Parent] and the parent's reference are
    // already set when a child is reached.
    for (size_t Bone = 0; Bone < Ordered.size(); ++Bone)
    {
        const int Parent = Skeleton.ParentIndices[Bone];
        const FEngineGlobal& G = Globals[Bone];
        FHostTransform Local;
        if (Parent < 0)
        {
            Local.Translation = G.Position;
            Local.Rotation = G.Rotation;
            // A root's scale is not carried into Cumulative; it is left in the global positions,
            // which are already in centimetres.
            Cumulative[Bone] = {1.0, 1.0, 1.0};
        }
        else
        {
            const FEngineGlobal& P = Globals[Parent];
            int Root = Parent;
            while (Skeleton.ParentIndices[Root] >= 0)
            {
                Root = Skeleton.ParentIndices[Root];
            }
            const FHostVec3& RootScale = Globals[Root].Scale;
            // Cumulative is the bone's global scale divided by its root's. With an armature root
            // of scale 100 and joints of global scale 100, every joint has 1 and translations keep
            // the full global centimetres.
            Cumulative[Bone] = {G.Scale.X / RootScale.X, G.Scale.Y / RootScale.Y, G.Scale.Z / RootScale.Z};
            const FHostVec3& ParentScale = Cumulative[Parent];
            const FHostVec3 Offset = Rotate(Inverse(P.Rotation), G.Position - P.Position);
            // Dividing by the parent's cumulative scale undoes that scale once it is applied
            // again. A parent with relative scale 2 and a child 10 cm away gives a translation of
            // 5.
            Local.Translation = {Offset.X / ParentScale.X, Offset.Y / ParentScale.Y, Offset.Z / ParentScale.Z};
            Local.Rotation = Normalized(Inverse(P.Rotation) * G.Rotation);
            Local.Scale = {Cumulative[Bone].X / ParentScale.X, Cumulative[Bone].Y / ParentScale.Y,
                           Cumulative[Bone].Z / ParentScale.Z};
        }
        if (!IsFinite(Local.Translation) || !IsFinite(Local.Rotation) || !IsFinite(Local.Scale))
        {
            Fail("joint " + QuoteName(Skeleton.BoneNames[Bone]) + " has a transform that is not finite");
        }
        Skeleton.ReferenceLocal.push_back(Local);
    }

    // Skinning matrices in the reference pose: joint global times inverse bind matrix, per skin.
    std::vector<std::vector<FMat4>> SkinMatrices(Model.skins.size());
    for (size_t Skin = 0; Skin < Model.skins.size(); ++Skin)
    {
        const tinygltf::Skin& S = Model.skins[Skin];
        std::vector<double> InverseBinds;
        if (S.inverseBindMatrices >= 0)
        {
            InverseBinds = ReadAccessor(Model, S.inverseBindMatrices, TINYGLTF_TYPE_MAT4,
                                        "skin " + std::to_string(Skin) + " inverse bind matrices");
            // Extra inverse bind matrices beyond the joint count are ignored. Without an accessor,
            // every inverse bind is the identity.
            if (InverseBinds.size() < S.joints.size() * 16)
            {
                Fail("skin " + std::to_string(Skin) + " has fewer inverse bind matrices than joints");
            }
        }
        for (size_t Joint = 0; Joint < S.joints.size(); ++Joint)
        {
            FMat4 InverseBind = Identity4();
            if (!InverseBinds.empty())
            {
                std::copy_n(InverseBinds.begin() + Joint * 16, 16, InverseBind.begin());
            }
            SkinMatrices[Skin].push_back(Multiply(Tree.Globals[S.joints[Joint]], InverseBind));
        }
    }

    for (int Node = 0; Node < NodeCount; ++Node)
    {
        const tinygltf::Node& N = Model.nodes[Node];
        if (N.mesh < 0)
        {
            continue;
        }
        if (N.mesh >= static_cast<int>(Model.meshes.size()))
        {
            Fail("node " + std::to_string(Node) + " names mesh " + std::to_string(N.mesh) + ", but the file has " +
                 std::to_string(Model.meshes.size()));
        }
        // A negative skin index means the mesh is not skinned.
        if (N.skin >= static_cast<int>(Model.skins.size()))
        {
            Fail("node " + std::to_string(Node) + " names skin " + std::to_string(N.skin) + ", but the file has " +
                 std::to_string(Model.skins.size()));
        }
        int RigidBone = -1;
        if (N.skin < 0)
        {
            // An unskinned mesh follows its own node if that node is a joint, or else its nearest
            // joint ancestor.
            const int JointNode = BoneOfNode[Node] >= 0 ? Node : JointParentNode(Node);
            if (JointNode < 0)
            {
                continue; // neither skinned nor carried by a joint: not part of the character
            }
            RigidBone = BoneOfNode[JointNode];
        }
        const tinygltf::Mesh& Mesh = Model.meshes[N.mesh];
        for (size_t PrimitiveIndex = 0; PrimitiveIndex < Mesh.primitives.size(); ++PrimitiveIndex)
        {
            const tinygltf::Primitive& Primitive = Mesh.primitives[PrimitiveIndex];
            FCharacterSection Section;
            // Named after the node and the primitive's position in the mesh, for example "Body#0".
            Section.Name = (N.name.empty() ? "node" + std::to_string(Node) : N.name) + "#" + std::to_string(PrimitiveIndex);
            const std::string Shown = "mesh " + QuoteName(Section.Name);
            const auto Attribute = [&](const char* Name) {
                const auto Found = Primitive.attributes.find(Name);
                return Found == Primitive.attributes.end() ? -1 : Found->second;
            };
            if (Attribute("POSITION") < 0)
            {
                Fail(Shown + " has no POSITION");
            }
            const std::vector<double> Positions = ReadAccessor(Model, Attribute("POSITION"), TINYGLTF_TYPE_VEC3, Shown + " POSITION");
            const size_t VertexCount = Positions.size() / 3;
            // Missing normals stay zero, which TransformNormal turns back into zero vectors.
            std::vector<double> Normals(VertexCount * 3, 0.0);
            if (Attribute("NORMAL") >= 0)
            {
                Normals = ReadAccessor(Model, Attribute("NORMAL"), TINYGLTF_TYPE_VEC3, Shown + " NORMAL");
                if (Normals.size() != Positions.size())
                {
                    Fail(Shown + " has " + std::to_string(Normals.size() / 3) + " normals for " + std::to_string(VertexCount) + " vertices");
                }
            }
            Section.Indices = ReadTriangles(Model, Primitive, VertexCount, Shown);

            std::vector<std::vector<double>> JointSets, WeightSets;
            if (N.skin >= 0)
            {
                const tinygltf::Skin& Skin = Model.skins[N.skin];
                for (const int Joint : Skin.joints)
                {
                    // Maps the skin's joint slot to its bone index. Every joint of every skin was
                    // given a bone above, so no entry is -1.
                    Section.BoneMap.push_back(BoneOfNode[Joint]);
                }
                // Sets are read in order up to MaxInfluences / 4, stopping at the first set where
                // both attributes are missing.
                for (int Set = 0; Set < MaxInfluences / 4; ++Set)
                {
                    const int JointsAccessor = Attribute(("JOINTS_" + std::to_string(Set)).c_str());
                    const int WeightsAccessor = Attribute(("WEIGHTS_" + std::to_string(Set)).c_str());
                    if (JointsAccessor < 0 && WeightsAccessor < 0)
                    {
                        break;
                    }
                    if (JointsAccessor < 0 || WeightsAccessor < 0)
                    {
                        Fail(Shown + " has JOINTS_" + std::to_string(Set) + " and WEIGHTS_" + std::to_string(Set) + " unpaired");
                    }
                    JointSets.push_back(ReadAccessor(Model, JointsAccessor, TINYGLTF_TYPE_VEC4, Shown + " JOINTS"));
                    WeightSets.push_back(ReadAccessor(Model, WeightsAccessor, TINYGLTF_TYPE_VEC4, Shown + " WEIGHTS"));
                    // Four joints and four weights per vertex.
                    if (JointSets.back().size() != Positions.size() / 3 * 4 || WeightSets.back().size() != JointSets.back().size())
                    {
                        Fail(Shown + " has joints or weights for a different number of vertices");
                    }
                }
                if (JointSets.empty())
                {
                    Fail(Shown + " is skinned but has no JOINTS_0 and WEIGHTS_0");
                }
            }
            else
            {
                Section.BoneMap = {RigidBone};
            }

            for (size_t V = 0; V < VertexCount; ++V)
            {
                const FHostVec3 P{Positions[V * 3], Positions[V * 3 + 1], Positions[V * 3 + 2]};
                const FHostVec3 Nm{Normals[V * 3], Normals[V * 3 + 1], Normals[V * 3 + 2]};
                if (N.skin < 0)
                {
                    FSkinnedVertex Vertex = MakeVertex(TransformPoint(Tree.Globals[Node], P), TransformNormal(Tree.Globals[Node], Nm));
                    // A rigid vertex is baked with its node's global transform and has one
                    // influence: slot 0 of the BoneMap {RigidBone}, with weight 1.
                    Vertex.Influences[0] = {0, 1.0f};
                    Vertex.InfluenceCount = 1;
                    Section.Vertices.push_back(Vertex);
                    continue;
                }
                std::vector<std::pair<double, int>> Influences;
                for (size_t Set = 0; Set < JointSets.size(); ++Set)
                {
                    for (int K = 0; K < 4; ++K)
                    {
                        const double Weight = WeightSets[Set][V * 4 + K];
                        const double Joint = JointSets[Set][V * 4 + K];
                        // Zero-weight slots are skipped, so padding joints in unused slots are
                        // neither validated nor counted.
                        if (Weight == 0.0)
                        {
                            continue;
                        }
                        if (Weight < 0.0)
                        {
                            Fail(Shown + ": vertex " + std::to_string(V) + " has a negative weight");
                        }
                        if (Joint < 0.0 || Joint != std::floor(Joint))
                        {
                            Fail(Shown + ": vertex " + std::to_string(V) + " names a joint that is not a whole number");
                        }
                        // A joint index refers to a slot in the node's skin, not to a bone.
                        if (Joint >= static_cast<double>(Section.BoneMap.size()))
                        {
                            Fail(Shown + ": vertex " + std::to_string(V) + " uses joint " +
                                 std::to_string(static_cast<uint64_t>(Joint)) + " of skin " + std::to_string(N.skin) +
                                 ", which has " + std::to_string(Section.BoneMap.size()) + " joints");
                        }
                        Influences.push_back({Weight, static_cast<int>(Joint)});
                    }
                }
                double Sum = 0.0;
                for (const auto& Influence : Influences)
                {
                    Sum += Influence.first;
                }
                // Weights are divided by their sum, so weights of 0.6 and 0.6 become 0.5 each; a
                // sum of zero has nothing to divide by.
                if (Sum <= 0.0)
                {
                    Fail(Shown + ": vertex " + std::to_string(V) + " has no joint weight");
                }
                // Influences are sorted by descending weight, and stable sorting keeps equal
                // weights in set-and-slot order.
                std::stable_sort(Influences.begin(), Influences.end(), [](const auto& A, const auto& B) { return A.first > B.first; });
                FMat4 Blend{};
                for (const auto& [Weight, Joint] : Influences)
                {
                    const FMat4& M = SkinMatrices[N.skin][Joint];
                    for (int E = 0; E < 16; ++E)
                    {
                        // The normalised weighted sum of the joints' skinning matrices carries the
                        // vertex from its bind space into the reference pose.
                        Blend[E] += M[E] * (Weight / Sum);
                    }
                }
                FSkinnedVertex Vertex = MakeVertex(TransformPoint(Blend, P), TransformNormal(Blend, Nm));
                for (size_t K = 0; K < Influences.size(); ++K)
                {
                    // Each influence stores its skin slot (read through BoneMap) and its
                    // normalised weight.
                    Vertex.Influences[K] = {Influences[K].second, static_cast<float>(Influences[K].first / Sum)};
                }
                Vertex.InfluenceCount = static_cast<int>(Influences.size());
                Section.Vertices.push_back(Vertex);
            }
            Character.Sections.push_back(std::move(Section));
        }
    }
    return Character;
}
} // namespace

// Turns both reader failures and exceptions from the JSON library into Result.Error prefixed with
// the path. Result.Character is set only when loading and extraction both finish.
FCharacterReadResult ReadGltfCharacter(const std::string& Path)
{
    FCharacterReadResult Result;
    try
    {
        Result.Character = Extract(Load(Path));
    }
    catch (const FGltfFailure& Failure)
    {
        Result.Error = Path + ": " + Failure.Message;
    }
    catch (const std::exception& Exception)
    {
        // tinygltf's JSON library throws on some malformed input.
        Result.Error = Path + ": not a valid glTF file (" + FirstLine(Exception.what()) + ")";
    }
    return Result;
}
} // namespace kivamot::host
