// Writes the sample game's archive: every input file becomes one stored entry under its
// own file name. Usage: kelvane_sample_archive OUTPUT.brn INPUT...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BarnWriter.h"

int main(int argc, char** argv)
{
    if(argc < 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT.brn INPUT...\n", argv[0]);
        return 2;
    }
    BarnWriter writer;
    for(int i = 2; i < argc; ++i)
    {
        std::ifstream in(argv[i], std::ios::binary);
        if(!in)
        {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        writer.Add(std::filesystem::path(argv[i]).filename().string(), bytes.str());
    }
    const std::filesystem::path output(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(output.parent_path(), error);
    if(!writer.WriteTo(output.string()))
    {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
