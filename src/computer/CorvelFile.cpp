/*
 * Describes one file on the computer and transfers its fields to or from saved state. The shorter
 * constructors leave the item and score names empty, and hasBeenAnalyzed keeps its default until
 * changed elsewhere.
 */
#include "CorvelFile.h"

#include "PersistState.h"

CorvelFile::CorvelFile(int32_t id, CorvelFileType type, const std::string& name) :
    id(id), type(type), name(name)
{
}

CorvelFile::CorvelFile(int32_t id, CorvelFileType type, const std::string& name, const std::string& invItemName) :
    id(id), type(type), name(name), invItemName(invItemName)
{
}

CorvelFile::CorvelFile(int32_t id, CorvelFileType type, const std::string& name, const std::string& invItemName,
                       const std::string& scoreName) :
    id(id), type(type), name(name), invItemName(invItemName), scoreName(scoreName)
{
}

void CorvelFile::OnPersist(PersistState& ps)
{
    ps.Xfer("id", id);
    // The enum travels as a 32-bit integer; casting it back afterwards lets a loaded value reach
    // type, and changes nothing when saving.
    int32_t typeValue = static_cast<int32_t>(type);
    ps.Xfer("type", typeValue);
    type = static_cast<CorvelFileType>(typeValue);
    ps.Xfer("name", name);
    ps.Xfer("invItemName", invItemName);
    ps.Xfer("scoreName", scoreName);
    ps.Xfer("hasBeenAnalyzed", hasBeenAnalyzed);
}
