#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

class GTypeInfo;

// Every type record of the program. Records register themselves while static
// initialisation runs; the database is created by the first of them, whatever
// the order of the source files. It does not own the records.
class TypeDatabase
{
public:
    static TypeDatabase& Get();

    void RegisterType(GTypeInfo* type);

    // Every record, in registration order.
    const std::vector<GTypeInfo*>& GetTypes() const { return mTypes; }

    // The record registered last under the id; null when none.
    GTypeInfo* GetTypeInfo(uint32_t typeId) const;

private:
    TypeDatabase() = default;

    std::vector<GTypeInfo*> mTypes;
    std::unordered_map<uint32_t, GTypeInfo*> mTypesById;
};
