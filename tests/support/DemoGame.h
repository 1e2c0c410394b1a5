#pragma once
#include <string>

// The smallest demo archive the engine starts on: "Rq3demo.brn" with a localized
// string table, written into the given folder.
bool WriteDemoArchive(const std::string& dataFolder);
