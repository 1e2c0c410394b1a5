#include "DemoGame.h"

#include <filesystem>

#include "BarnWriter.h"

bool WriteDemoArchive(const std::string& dataFolder)
{
    std::error_code error;
    std::filesystem::create_directories(dataFolder, error);
    BarnWriter writer;
    writer.Add("STRINGS.TXT", "[Demo]\nTitle=Rowan Quade 3 Demo\n");
    return writer.WriteTo(dataFolder + "/Rq3demo.brn");
}
