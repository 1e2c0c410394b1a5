#include "DemoGame.h"

#include <filesystem>

#include "BarnWriter.h"
#include "TestSupport.h"

bool WriteDemoArchive(const std::string& dataFolder)
{
    std::error_code error;
    std::filesystem::create_directories(dataFolder, error);
    BarnWriter writer;
    writer.Add("STRINGS.TXT", "[Demo]\nTitle=Rowan Quade 3 Demo\n");
    // The renderer compiles its shader variants from this text at start-up.
    writer.Add("Uber.glsl", ReadFileBytes(std::string(KELVANE_SOURCE_DIR) + "/Assets/Uber.glsl"));
    return writer.WriteTo(dataFolder + "/Rq3demo.brn");
}
