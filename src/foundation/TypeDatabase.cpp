/*
 * Keeps the registered type records both as a list and by id; a repeated id replaces only the
 * lookup entry.
 */
#include "TypeDatabase.h"

#include "TypeInfo.h"

TypeDatabase& TypeDatabase::Get()
{
    static TypeDatabase database;
    return database;
}

void TypeDatabase::RegisterType(GTypeInfo* type)
{
    mTypes.push_back(type);
    mTypesById[type->GetTypeId()] = type;
}

GTypeInfo* TypeDatabase::GetTypeInfo(uint32_t typeId) const
{
    auto it = mTypesById.find(typeId);
    return it != mTypesById.end() ? it->second : nullptr;
}
