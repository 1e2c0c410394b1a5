// Writes the sample game's archive "Rq3demo.brn": every input file becomes one stored entry
// under its own file name, Sheep source (".SHP") compiled first, then the art and sound the
// generator makes by code. Usage: kelvane_sample_archive OUTPUT.brn INPUT...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BarnWriter.h"
#include "SampleArt.h"
#include "SampleSheep.h"
#include "GameScreenArt.h"
#include "ScreenArt.h"
#include "StringUtil.h"
#include "TravelArt.h"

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
        const std::string name = std::filesystem::path(argv[i]).filename().string();
        if(StringUtil::EndsWithIgnoreCase(name, ".SHP"))
        {
            std::vector<uint8_t> image;
            if(!CompileSampleSheep(name, bytes.str(), image))
            {
                std::fprintf(stderr, "%s: does not compile\n", argv[i]);
                return 1;
            }
            writer.Add(name, std::string(image.begin(), image.end()));
            continue;
        }
        writer.Add(name, bytes.str());
    }
    for(const SampleFiles& files : { SampleArt::MakeAll(), ScreenArt::MakeAll(), TravelArt::MakeAll(), GameScreenArt::MakeAll() })
    {
        for(const auto& [name, bytes] : files)
        {
            writer.Add(name, std::string(bytes.begin(), bytes.end()));
        }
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
