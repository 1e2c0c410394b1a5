#pragma once
#include <fstream>
#include <string>

// A text file opened for writing; the file is complete once the writer is destroyed.
class TextWriter
{
public:
    explicit TextWriter(const char* filePath);
    explicit TextWriter(const std::string& filePath) : TextWriter(filePath.c_str()) { }

    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    std::ofstream& GetStream() { return mStream; }

    template<typename T>
    TextWriter& operator<<(const T& value)
    {
        mStream << value;
        return *this;
    }

private:
    std::ofstream mStream;
};
