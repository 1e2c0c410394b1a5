/*
 * Fills a script's tables and bytecode either from a compiled image or from the output of a
 * compiler run on source text. Both routes end in Prepare, which hands the tables to
 * SheepProgram::Build and keeps either the runnable program or the reason it was refused. An image
 * is read component by component through one shared BinaryReader, and each read is preceded by a
 * check against the bytes left, so a component that does not fit empties the whole script. The
 * lookups at the end serve the loaded tables and answer a miss with null or -1.
 */
#include "SheepScript.h"
#include "SheepVM.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "BinaryReader.h"
#include "ReportManager.h"
#include "SheepCompiler.h"
#include "SheepScriptBuilder.h"

namespace
{
    const char kMagic[] = "RQ3Sheep";
    // The terminator of kMagic is not counted: the array holds 9 bytes, of which an image carries
    // 8.
    const unsigned kMagicLength = 8;

    // True when n more bytes can be read without leaving the image.
    bool Has(BinaryReader& reader, unsigned length, uint64_t n)
    {
        // The sum is made in 64 bits so that a large n from the data cannot wrap round and pass.
        // With length 12 and position 10, n = 2 passes and n = 3 does not.
        return reader.OK() && static_cast<uint64_t>(reader.GetPosition()) + n <= length;
    }

    // A name: uint16 length, that many bytes (cut at the first NUL), one terminator byte.
    bool ReadName(BinaryReader& reader, unsigned length, std::string& name)
    {
        if(!Has(reader, length, 2)) { return false; }
        unsigned nameLength = reader.ReadUShort();
        // The extra 1 is the terminator skipped below. The name "Foo" therefore takes 2 + 3 + 1 =
        // 6 bytes in all.
        if(!Has(reader, length, static_cast<uint64_t>(nameLength) + 1)) { return false; }
        name = reader.ReadString(nameLength);
        reader.Skip(1);
        return true;
    }

    // The rest of a component header after the label: 8 bytes, data size, entry count.
    // With checkOffsets, the entry offset table must fit the data too.
    bool ReadComponentHeader(BinaryReader& reader, unsigned length, int32_t& dataSize, int32_t& count,
                             bool checkOffsets = true)
    {
        // The 16 bytes are the 8 skipped ones and two 4-byte integers. On success the reader
        // stands at the entry offset table, which the caller must skip or read itself.
        if(!Has(reader, length, 16)) { return false; }
        reader.Skip(8);
        dataSize = reader.ReadInt();
        count = reader.ReadInt();
        return !checkOffsets || (count >= 0 && Has(reader, length, static_cast<uint64_t>(count) * 4));
    }

    void Damaged(const std::string& name, const char* what)
    {
        std::printf("Sheep image %s is damaged: %s\n", name.c_str(), what);
    }
}

TYPEINFO_INIT(SheepScript, Asset, 0);

void SheepScript::InitTypeInfo()
{
}

SheepScript::SheepScript(const std::string& name, AssetScope scope) :
    Asset(name, scope)
{
}

bool SheepScript::IsSheepDataCompiled(const unsigned char* data, unsigned length)
{
    // The null and length tests come first, so memcmp reads 8 bytes only where 8 exist. Shorter
    // data counts as source text.
    return data != nullptr && length >= kMagicLength && std::memcmp(data, kMagic, kMagicLength) == 0;
}

void SheepScript::Load(const unsigned char* data, unsigned length)
{
    if(IsSheepDataCompiled(data, length))
    {
        ParseFromData(data, length);
        return;
    }
    // Source text: compile it; on failure the script stays empty (the compiler reported why).
    std::string text;
    // Null data leaves the text empty, and the empty source still goes through the compiler.
    if(data != nullptr)
    {
        text.assign(reinterpret_cast<const char*>(data), length);
    }
    // A loose file's buffer counts the terminator it carries; it is not part of the source.
    if(!text.empty() && text.back() == '\0')
    {
        text.pop_back();
    }
    std::istringstream stream(text);
    SheepCompiler compiler;
    if(compiler.Compile(GetNameNoExtension(), stream))
    {
        // This picks the builder overload, which clears the old tables itself and ends in Prepare,
        // hence the return before the Clear below.
        Load(compiler.GetBuilder());
        return;
    }
    Clear();
    Prepare();
}

SheepScript::~SheepScript()
{
    // Only a script that ran can have threads; scripts the loader discards never did.
    if(mRun)
    {
        SheepVM::ForgetScript(this);
    }
}

SheepScript::SheepScript(const std::string& name, SheepScriptBuilder& builder) :
    Asset(name, AssetScope::Manual)
{
    Load(builder);
}

// The builder may be destroyed afterwards, because the tables are copied and the string variables
// are pointed away from its memory.
void SheepScript::Load(const SheepScriptBuilder& builder)
{
    Clear();
    mSysImports = builder.GetSysImports();
    mStringConsts = builder.GetStringConsts();
    mVariables = builder.GetVariables();
    for(SheepValue& variable : mVariables)
    {
        // The copied variable still points at the builder's text. That text is looked up by
        // content to get its offset, and the offset finds this script's own string. The map must
        // be filled before this loop and stay unchanged afterwards, since the variables keep
        // pointers into it.
        if(variable.type == SheepString && variable.text != nullptr)
        {
            int offset = builder.GetStringConstOffset(variable.text);
            auto it = mStringConsts.find(offset);
            variable.SetConstString(it != mStringConsts.end() ? &it->second : nullptr);
        }
    }
    for(const auto& function : builder.GetFunctions())
    {
        mFunctions[function.first] = function.second;
    }
    const std::vector<uint8_t>& code = builder.GetBytecode();
    mCode.reset(new uint8_t[code.size()]);
    if(!code.empty())
    {
        std::memcpy(mCode.get(), code.data(), code.size());
    }
    mCodeSize = static_cast<int32_t>(code.size());
    Prepare();
}

void SheepScript::ParseFromData(const unsigned char* data, unsigned length)
{
    ParseImage(data, length);
    // Runs whether or not the image was accepted, so mProgram and mRefusal always describe the
    // tables as they now stand.
    Prepare();
}

// Must run after each change to the tables. A refusal leaves mProgram null and mRefusal set, but
// does not clear the tables.
void SheepScript::Prepare()
{
    mRefusal.clear();
    mProgram = SheepProgram::Build(*this, mRefusal);
    if(mProgram == nullptr)
    {
        gReportManager.Log("Error", "Sheep script " + GetName() + " refused: " + mRefusal);
    }
}

void SheepScript::ParseImage(const unsigned char* data, unsigned length)
{
    if(data == nullptr)
    {
        length = 0;
    }
    // Gives the reader a valid address when there is no data. With length 0 the magic check below
    // fails before any byte is read.
    static const unsigned char kNoData = 0;
    BinaryReader reader(data != nullptr ? data : &kNoData, length);

    std::string magic = Has(reader, length, kMagicLength) ? reader.ReadString(kMagicLength) : std::string();
    if(magic != kMagic)
    {
        std::printf("Not valid RQ3Sheep data!\n");
        return;
    }

    // The 20 bytes are 4 skipped, the data offset (4), 8 skipped and the component count (4).
    if(!Has(reader, length, 20))
    {
        Damaged(GetName(), "header is cut short");
        return;
    }
    reader.Skip(4);
    int32_t dataOffset = reader.ReadInt();
    reader.Skip(8);
    int32_t componentCount = reader.ReadInt();
    // Checking the count against the bytes left also bounds the vector below: a count of a billion
    // in a small image is turned away before memory is reserved.
    if(componentCount < 0 || !Has(reader, length, static_cast<uint64_t>(componentCount) * 4))
    {
        Damaged(GetName(), "component count exceeds the data");
        return;
    }
    std::vector<int32_t> componentOffsets(componentCount);
    for(int32_t& offset : componentOffsets)
    {
        offset = reader.ReadInt();
    }

    for(int32_t offset : componentOffsets)
    {
        // Component offsets are relative to dataOffset. Both are signed 32-bit values from the
        // image, so they are added in 64 bits: a negative sum is caught by the check instead of
        // turning into a large position.
        int64_t start = static_cast<int64_t>(dataOffset) + offset;
        if(start < 0 || start + 12 > static_cast<int64_t>(length))
        {
            Damaged(GetName(), "component offset outside the data");
            Clear();
            return;
        }
        reader.Seek(static_cast<unsigned>(start));
        // Labels fill a fixed 12-byte field, which "StringConsts" uses completely. Shorter ones
        // compare equal because the string is cut at the first NUL.
        std::string label = reader.ReadString(12);

        bool ok = true;
        if(label == "SysImports")
        {
            ok = ParseSysImportsSection(reader, length);
        }
        else if(label == "StringConsts")
        {
            ok = ParseStringConstsSection(reader, length);
        }
        else if(label == "Variables")
        {
            ok = ParseVariablesSection(reader, length);
        }
        else if(label == "Functions")
        {
            ok = ParseFunctionsSection(reader, length);
        }
        else if(label == "Code")
        {
            ok = ParseCodeSection(reader, length);
        }
        else
        {
            // An unknown label is only reported. ok stays true, and the next component is found by
            // its own offset.
            std::printf("Unknown component: %s\n", label.c_str());
        }

        if(!ok)
        {
            Damaged(GetName(), ("component " + label + " does not fit the data").c_str());
            // Components read before this one are dropped too, so a script never runs with half of
            // its tables.
            Clear();
            return;
        }
    }
}

bool SheepScript::ParseSysImportsSection(BinaryReader& reader, unsigned length)
{
    int32_t dataSize = 0;
    int32_t count = 0;
    if(!ReadComponentHeader(reader, length, dataSize, count)) { return false; }
    reader.Skip(static_cast<unsigned>(count) * 4);

    for(int32_t i = 0; i < count; ++i)
    {
        SysFuncImport import;
        if(!ReadName(reader, length, import.name)) { return false; }
        // One byte for the return type and one for the argument count, which is checked in turn
        // before the type bytes are read.
        if(!Has(reader, length, 2)) { return false; }
        import.returnType = static_cast<char>(reader.ReadSByte());
        int argumentCount = reader.ReadSByte();
        if(argumentCount < 0 || !Has(reader, length, static_cast<uint64_t>(argumentCount))) { return false; }
        for(int a = 0; a < argumentCount; ++a)
        {
            import.argumentTypes.push_back(static_cast<char>(reader.ReadSByte()));
        }
        mSysImports.push_back(std::move(import));
    }
    return true;
}

// Unlike the other sections this one reads its offset table, because the offsets are both the keys
// that code uses and the ends of the strings.
bool SheepScript::ParseStringConstsSection(BinaryReader& reader, unsigned length)
{
    int32_t dataSize = 0;
    int32_t count = 0;
    if(!ReadComponentHeader(reader, length, dataSize, count)) { return false; }
    std::vector<int32_t> offsets(count);
    for(int32_t& offset : offsets)
    {
        offset = reader.ReadInt();
    }

    // The strings lie back to back from base; string j ends where string j + 1 begins.
    const uint64_t base = reader.GetPosition();
    if(dataSize < 0 || base + static_cast<uint64_t>(dataSize) > length) { return false; }
    for(int32_t j = 0; j < count; ++j)
    {
        // The last string ends at dataSize. With offsets 0, 1, 7 and a dataSize of 12, the sizes
        // are 1, 6 and 5.
        int64_t end = j + 1 < count ? offsets[j + 1] : dataSize;
        int64_t position = reader.GetPosition();
        // An end before the current position means that the offsets run backwards, and the
        // unsigned size below would become huge.
        if(end < 0 || end > dataSize || static_cast<int64_t>(base) + end < position) { return false; }
        unsigned size = static_cast<unsigned>(static_cast<int64_t>(base) + end - position);
        mStringConsts[offsets[j]] = reader.ReadString(size);
    }
    return true;
}

bool SheepScript::ParseVariablesSection(BinaryReader& reader, unsigned length)
{
    int32_t dataSize = 0;
    int32_t count = 0;
    if(!ReadComponentHeader(reader, length, dataSize, count)) { return false; }
    reader.Skip(static_cast<unsigned>(count) * 4);

    for(int32_t i = 0; i < count; ++i)
    {
        std::string name;
        if(!ReadName(reader, length, name)) { return false; }
        if(!Has(reader, length, 4)) { return false; }
        int32_t type = reader.ReadInt();

        SheepValue variable;
        if(type == SheepInt || type == SheepFloat || type == SheepString)
        {
            if(!Has(reader, length, 4)) { return false; }
            if(type == SheepInt)
            {
                variable.SetInt(reader.ReadInt());
            }
            else if(type == SheepFloat)
            {
                variable.SetFloat(reader.ReadFloat());
            }
            else
            {
                // The stored 4 bytes are not used for a string variable, which starts with null
                // text.
                reader.Skip(4);
                variable.SetString(nullptr);
            }
        }
        else
        {
            std::printf("Unknown type: %d\n", type);
            // The entry still takes a slot, because code refers to variables by index and the
            // later ones must keep theirs.
            variable.SetInt(0);
        }
        mVariables.push_back(variable);
    }
    return true;
}

bool SheepScript::ParseFunctionsSection(BinaryReader& reader, unsigned length)
{
    int32_t dataSize = 0;
    int32_t count = 0;
    if(!ReadComponentHeader(reader, length, dataSize, count)) { return false; }
    reader.Skip(static_cast<unsigned>(count) * 4);

    for(int32_t i = 0; i < count; ++i)
    {
        std::string name;
        if(!ReadName(reader, length, name)) { return false; }
        // Two skipped bytes and the 4-byte code offset.
        if(!Has(reader, length, 6)) { return false; }
        reader.Skip(2);
        int32_t offset = reader.ReadInt();
        // A later entry of the same name (ignoring case) replaces the earlier one.
        mFunctions.erase(name);
        mFunctions.emplace(name, offset);
    }
    return true;
}

bool SheepScript::ParseCodeSection(BinaryReader& reader, unsigned length)
{
    int32_t dataSize = 0;
    int32_t count = 0;
    // The offset table check is switched off because the count is tested here and a count other
    // than 1 is tolerated.
    if(!ReadComponentHeader(reader, length, dataSize, count, false)) { return false; }
    if(count != 1)
    {
        std::printf("Expected one!\n");
        mCode.reset();
        mCodeSize = 0;
        // The component is accepted without code, so the remaining tables of the image still load.
        return true;
    }
    if(!Has(reader, length, 4)) { return false; }
    reader.Skip(4);
    if(dataSize < 0 || !Has(reader, length, static_cast<uint64_t>(dataSize))) { return false; }
    mCode.reset(new uint8_t[dataSize > 0 ? dataSize : 1]);
    mCodeSize = dataSize;
    // A short read leaves a partly filled buffer with its size already set; returning false makes
    // ParseImage clear both.
    if(dataSize > 0 && reader.Read(mCode.get(), static_cast<unsigned>(dataSize)) != static_cast<unsigned>(dataSize))
    {
        return false;
    }
    return true;
}

// mRun is left alone: a script that has run must still tell the machine when it is destroyed, even
// if it was emptied or reloaded since.
void SheepScript::Clear()
{
    mSysImports.clear();
    mStringConsts.clear();
    mVariables.clear();
    mFunctions.clear();
    mCode.reset();
    mCodeSize = 0;
    mProgram.reset();
    mRefusal.clear();
}

// The pointer leads into the vector and is good only until the tables are next changed.
SysFuncImport* SheepScript::GetSysImport(int index)
{
    if(index < 0 || index >= static_cast<int>(mSysImports.size())) { return nullptr; }
    return &mSysImports[index];
}

// Only the exact start of a constant is found; an offset into the middle of a string gives null.
const std::string* SheepScript::GetStringConst(int offset) const
{
    auto it = mStringConsts.find(offset);
    return it != mStringConsts.end() ? &it->second : nullptr;
}

// The map ignores case, so any spelling of the name finds the function. -1 cannot be mistaken for
// a function's position in the code.
int SheepScript::GetFunctionOffset(const std::string& name) const
{
    auto it = mFunctions.find(name);
    return it != mFunctions.end() ? it->second : -1;
}

// A linear search, as the table is keyed by name. If several functions share an offset, the map's
// order decides which name comes back.
const std::string* SheepScript::GetFunctionAtOffset(int offset) const
{
    for(const auto& entry : mFunctions)
    {
        if(entry.second == offset) { return &entry.first; }
    }
    return nullptr;
}
