/*
 * Builds type records and looks up their members by name. A record settles its name and id first
 * and registers itself afterwards, because the database files it under that id.
 */
#include "TypeInfo.h"

#include <cstring>

#include "TypeDatabase.h"

TypeInfo<NoBaseClass, NoBaseClass> NoBaseClass::sTypeInfo("NoBaseClass", kNoBaseTypeId);

// The id may be hashed from mName, so mName has to stay declared before mTypeId.
GTypeInfo::GTypeInfo(const char* name, uint32_t typeId) :
    mName(name != nullptr ? name : ""),
    mTypeId(typeId != 0 ? typeId : HashName(mName.c_str()))
{
    // The derived record is not constructed yet, so registration must not call its virtual
    // functions.
    TypeDatabase::Get().RegisterType(this);
}

const VariableInfo* GTypeInfo::GetVariableByName(const char* name) const
{
    if(name == nullptr)
    {
        return nullptr;
    }
    for(const VariableInfo& variable : mVariables)
    {
        if(std::strcmp(variable.name, name) == 0)
        {
            return &variable;
        }
    }
    return nullptr;
}

void GTypeInfo::AddVariable(VariableType type, const char* name, uint64_t offset)
{
    // Only the name's pointer is stored, so the text must outlive the record.
    mVariables.push_back({ type, name, offset });
}

uint32_t GTypeInfo::HashName(const char* name)
{
    // Bytes count as signed chars: 0x80 and above are sign-extended before the XOR.
    uint32_t hash = 5381;
    for(const char* c = name; *c != '\0'; ++c)
    {
        hash = (hash * 33) ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*c)));
    }
    return hash;
}
