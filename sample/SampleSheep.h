#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Compiles the sample game's Sheep source with the engine's own compiler and lays the
// result out as a compiled script image. False when the text does not parse or calls a
// system function the engine does not have.
bool CompileSampleSheep(const std::string& name, const std::string& source, std::vector<uint8_t>& image);
