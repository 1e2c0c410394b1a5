#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Asset.h"
#include "SheepValue.h"
#include "StringUtil.h"
#include "SheepProgram.h"
#include "SysFuncImport.h"

class BinaryReader;
class SheepScriptBuilder;

// One Sheep script ready to run: imports, string constants, variables with their
// initial values, the function table and the bytecode. Read-only once loaded.
class SheepScript : public Asset
{
    TYPEINFO_SUB(SheepScript, Asset);
public:
    // An unnamed script at the global scope with empty tables and no code.
    SheepScript() = default;
    SheepScript(const std::string& name, AssetScope scope);
    // A script at scope 2 (owned by the caller) holding copies of a compiler's output.
    SheepScript(const std::string& name, SheepScriptBuilder& builder);
    // Threads still running this script's code end with it (an unloaded scene's script
    // can go while a thread of another layer waits in it).
    ~SheepScript() override;

    // True when the bytes begin with the 8-byte magic "RQ3Sheep".
    static bool IsSheepDataCompiled(const unsigned char* data, unsigned length);

    // Loads a compiled image; anything else is Sheep source text. The caller keeps the bytes.
    void Load(const unsigned char* data, unsigned length);

    // Replaces the tables with copies of the builder's; string variables refer to
    // this script's own copies of their text.
    void Load(const SheepScriptBuilder& builder);

    // Reads a compiled image. Sizes, counts and offsets are checked against the
    // bytes present: a damaged image is refused as a whole and the script stays empty.
    void ParseFromData(const unsigned char* data, unsigned length);

    // The code as the machine runs it, checked when the script loaded; null when the
    // code was refused (GetRefusal says why; the tables stay readable) or never loaded.
    const SheepProgram* GetProgram() const { return mProgram.get(); }
    const std::string& GetRefusal() const { return mRefusal; }

    SysFuncImport* GetSysImport(int index);
    const std::string* GetStringConst(int offset) const;
    int GetFunctionOffset(const std::string& name) const;
    const std::string* GetFunctionAtOffset(int offset) const;

    // Announces the script on standard output.
    void Dump() const;

    // Writes the script back as Sheep source into the file at the path (created or emptied).
    void Decompile(const std::string& path) const;
    // The same into a file named like the script, refused when that name would leave the working directory.
    void Decompile() const;

    const uint8_t* GetCode() const { return mCode.get(); }
    int GetCodeSize() const { return mCodeSize; }
    const std::vector<SheepValue>& GetVariables() const { return mVariables; }
    const std::vector<SysFuncImport>& GetSysImports() const { return mSysImports; }
    const std::unordered_map<int32_t, std::string>& GetStringConsts() const { return mStringConsts; }
    const auto& GetFunctions() const { return mFunctions; }

    // Set on the main thread once a machine made an instance of the script.
    void MarkRun() { mRun = true; }

private:
    bool ParseSysImportsSection(BinaryReader& reader, unsigned length);
    bool ParseStringConstsSection(BinaryReader& reader, unsigned length);
    bool ParseVariablesSection(BinaryReader& reader, unsigned length);
    bool ParseFunctionsSection(BinaryReader& reader, unsigned length);
    bool ParseCodeSection(BinaryReader& reader, unsigned length);

    void ParseImage(const unsigned char* data, unsigned length);

    // Checks the code and builds what the machine runs; reports a refusal on the "Error" stream.
    void Prepare();

    void Clear();

    std::vector<SysFuncImport> mSysImports;
    std::unordered_map<int32_t, std::string> mStringConsts;
    std::vector<SheepValue> mVariables;
    std::unordered_map<std::string, int32_t, StringUtil::CaseInsensitiveHash, StringUtil::CaseInsensitiveCompare> mFunctions;
    std::unique_ptr<uint8_t[]> mCode;
    int32_t mCodeSize = 0;

    std::unique_ptr<SheepProgram> mProgram;
    std::string mRefusal;
    bool mRun = false;
};
