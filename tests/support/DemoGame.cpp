/*
 * Packs a small string table and the shader source from the source tree into one archive on disk.
 */
#include "DemoGame.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BarnWriter.h"

bool WriteDemoArchive(const std::string& dataFolder)
{
    std::error_code error;
    // With an error_code the call does not throw; the function's result comes from WriteTo alone.
    std::filesystem::create_directories(dataFolder, error);
    BarnWriter writer;
    writer.Add("ESTRINGS.TXT", "[Demo]\nTitle=Rowan Quade 3 Demo\n");
    // The renderer compiles its shader variants from this text at start-up.
    std::ifstream uber(std::string(KELVANE_SOURCE_DIR) + "/Assets/Uber.glsl", std::ios::binary);
    std::ostringstream text;
    text << uber.rdbuf();
    writer.Add("Uber.glsl", text.str());
    return writer.WriteTo(dataFolder + "/Rq3demo.brn");
}
