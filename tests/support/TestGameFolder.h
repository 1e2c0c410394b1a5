#pragma once
#include <string>

#include "BarnWriter.h"
#include "TestSupport.h"

// A temporary game folder as the working directory ("Assets", "Data", optional
// "RQ3.ini" and archives). The global asset manager is shut down and its search
// paths reset when the folder goes away.
class TestGameFolder
{
public:
    TestGameFolder();
    ~TestGameFolder();

    const TempDir& Dir() const { return mDir; }
    std::string Path(const std::string& relative) const { return (mDir.Path() / relative).string(); }

    void Write(const std::string& relativePath, const std::string& contents) const { mDir.Write(relativePath, contents); }
    void WriteBarn(const std::string& relativePath, const BarnWriter& writer) const { mDir.Write(relativePath, writer.Build()); }

    // Runs the asset manager's Init in this folder (its output is swallowed).
    void InitAssets() const;

private:
    TempDir mDir;
    WorkingDirGuard mCwd;
};
