#include "SequentialFilePathGenerator.h"

#include <climits>
#include <cstdlib>

#include "FileSystem.h"

namespace
{
    // The widest padding honoured; anything larger is a mistake in the template.
    const int kMaxWidth = 64;

    bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // Finds the first '%' + digits + 'd'/'i'. A '%' followed by anything else
    // ends the attempt and scanning resumes after that character, so "%%" never
    // starts a conversion. Returns the position of the '%' and of the 'd'/'i'.
    bool FindNumberConversion(const std::string& text, std::size_t& outPercent, std::size_t& outEnd)
    {
        std::size_t i = 0;
        while(i < text.size())
        {
            if(text[i] != '%')
            {
                ++i;
                continue;
            }
            std::size_t j = i + 1;
            while(j < text.size() && IsDigit(text[j])) { ++j; }
            if(j < text.size() && (text[j] == 'd' || text[j] == 'i'))
            {
                outPercent = i;
                outEnd = j;
                return true;
            }
            i = j + 1;
        }
        return false;
    }

    // What printf would print for the literal text: "%%" becomes "%".
    std::string Unescape(const std::string& text)
    {
        std::string result;
        for(std::size_t i = 0; i < text.size(); ++i)
        {
            result.push_back(text[i]);
            if(text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') { ++i; }
        }
        return result;
    }
}

SequentialFilePathGenerator::SequentialFilePathGenerator(const std::string& directory, const std::string& fileNameTemplate) :
    mDirectory(directory),
    mFileNameTemplate(fileNameTemplate)
{
    EnsureFileNameTemplateIsValid();
    if(!Directory::Exists(mDirectory))
    {
        Directory::CreateAll(mDirectory);
    }
}

void SequentialFilePathGenerator::EnsureFileNameTemplateIsValid()
{
    std::size_t percent = 0;
    std::size_t end = 0;
    if(!FindNumberConversion(mFileNameTemplate, percent, end))
    {
        mFileNameTemplate = Path::GetFileNameNoExtension(mFileNameTemplate) + "_%d" + Path::GetExtension(mFileNameTemplate, true);
        FindNumberConversion(mFileNameTemplate, percent, end);
    }

    mPrefix = Unescape(mFileNameTemplate.substr(0, percent));
    mSuffix = Unescape(mFileNameTemplate.substr(end + 1));

    // Digits between '%' and 'd': leading zeros are the zero-pad flag, the rest the width.
    std::size_t digit = percent + 1;
    mZeroPad = false;
    while(digit < end && mFileNameTemplate[digit] == '0')
    {
        mZeroPad = true;
        ++digit;
    }
    mWidth = 0;
    for(; digit < end; ++digit)
    {
        mWidth = mWidth * 10 + (mFileNameTemplate[digit] - '0');
        if(mWidth > kMaxWidth) { mWidth = kMaxWidth; }
    }
}

std::string SequentialFilePathGenerator::GeneratePath(int32_t index) const
{
    // Same text as printf's %0<w>d / %<w>d, without handing the template to printf.
    const bool negative = index < 0;
    std::string digits = std::to_string(std::llabs(static_cast<long long>(index)));
    const std::size_t length = digits.size() + (negative ? 1 : 0);
    const std::size_t padding = static_cast<std::size_t>(mWidth) > length ? mWidth - length : 0;

    std::string number;
    if(mZeroPad)
    {
        number = (negative ? "-" : "") + std::string(padding, '0') + digits;
    }
    else
    {
        number = std::string(padding, ' ') + (negative ? "-" : "") + digits;
    }
    return Path::Combine({ mDirectory, mPrefix + number + mSuffix });
}

std::string SequentialFilePathGenerator::GenerateFilePath(bool restart)
{
    if(!Directory::Exists(mDirectory))
    {
        return GeneratePath(0);
    }
    if(restart)
    {
        mCurrentIndex = mFirstIndex;
    }
    std::string path = GeneratePath(mCurrentIndex);
    while(File::Exists(path) && mCurrentIndex < INT32_MAX)
    {
        ++mCurrentIndex;
        path = GeneratePath(mCurrentIndex);
    }
    return path;
}
