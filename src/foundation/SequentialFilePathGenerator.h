#pragma once
#include <cstdint>
#include <string>

// Builds numbered file paths (such as screenshots) from a template with one
// integer conversion, e.g. "screenshot_%03d.png", and finds the first free one.
class SequentialFilePathGenerator
{
public:
    // Creates the directory when it does not exist; a failure there is ignored
    // and shows up as the writer's own error later.
    SequentialFilePathGenerator(const std::string& directory, const std::string& fileNameTemplate);

    // Adds "_%d" before the extension when the template has no %d/%i conversion.
    void EnsureFileNameTemplateIsValid();

    std::string GeneratePath(int32_t index) const;

    // The first number, from the start (restart) or from the last one handed
    // out, whose file does not exist yet.
    std::string GenerateFilePath(bool restart);

private:
    std::string mDirectory;
    std::string mFileNameTemplate;
    int32_t mFirstIndex = 0;
    int32_t mCurrentIndex = 0;

    // The template split at its number conversion. Only the number is ever
    // formatted; the text around it is used literally (after "%%" -> "%"), so
    // a stray conversion like "%s" in the template can't reach printf.
    std::string mPrefix;
    std::string mSuffix;
    bool mZeroPad = false;
    int mWidth = 0;
};
