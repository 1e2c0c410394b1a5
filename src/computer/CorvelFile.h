#pragma once
#include <cstdint>
#include <string>

#include "CorvelFileType.h"

class PersistState;

// One record of the computer's fixed file catalogue. Screens keep pointers to records;
// the catalogue never moves once built.
struct CorvelFile
{
    CorvelFile() = default;
    CorvelFile(int32_t id, CorvelFileType type, const std::string& name);
    CorvelFile(int32_t id, CorvelFileType type, const std::string& name, const std::string& invItemName);
    CorvelFile(int32_t id, CorvelFileType type, const std::string& name, const std::string& invItemName,
               const std::string& scoreName);

    // Exchanges id, type, name, inventory item, score event and the analysed flag.
    void OnPersist(PersistState& ps);

    // Equal to the record's index in the catalogue.
    int32_t id = -1;
    CorvelFileType type = CorvelFileType::Image;
    // Key name, matched without regard to case; for a shape, the texture that shows it.
    std::string name;
    // The inventory item the file was scanned from; its picture stands for the file.
    std::string invItemName;
    // Score event granted when the file is first added; empty for none.
    std::string scoreName;
    bool hasBeenAnalyzed = false;
};
