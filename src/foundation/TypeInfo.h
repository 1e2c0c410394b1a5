#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "VariableInfo.h"

// The id that ends every chain of base records.
constexpr uint32_t kNoBaseTypeId = 0xFFFFFFFF;

// A class's run-time type record: name, 32-bit id, reflected members, base record and factory.
class GTypeInfo
{
public:
    // An id of 0 asks for the id to be computed from the name. The name is copied.
    GTypeInfo(const char* name, uint32_t typeId);
    virtual ~GTypeInfo() = default;
    GTypeInfo(const GTypeInfo&) = delete;
    GTypeInfo& operator=(const GTypeInfo&) = delete;

    virtual GTypeInfo* GetBaseType() const = 0;
    virtual bool IsTypeOf(uint32_t typeId) const = 0;
    virtual void* New() const = 0;

    const char* GetName() const { return mName.c_str(); }
    uint32_t GetTypeId() const { return mTypeId; }
    const std::vector<VariableInfo>& GetVariables() const { return mVariables; }

    // This record's own members only; the name must match exactly.
    const VariableInfo* GetVariableByName(const char* name) const;

    void AddVariable(VariableType type, const char* name, uint64_t offset);

    // The id a record gets for the given name when it fixes none.
    static uint32_t HashName(const char* name);

private:
    std::string mName;
    uint32_t mTypeId = 0;
    std::vector<VariableInfo> mVariables;
};

// Passed to the constructor that a type record's factory uses for classes whose ordinary
// constructors have side effects (an actor registers itself with the scene manager).
struct TypeInfoNewTag {};

template<typename T, typename Base>
class TypeInfo : public GTypeInfo
{
public:
    // The record registers itself, then lets the class add its reflected members.
    TypeInfo(const char* name, uint32_t typeId, void (*initTypeInfo)() = nullptr) :
        GTypeInfo(name, typeId)
    {
        if(initTypeInfo != nullptr)
        {
            initTypeInfo();
        }
    }

    GTypeInfo* GetBaseType() const override
    {
        if constexpr(std::is_same_v<T, Base>)
        {
            return nullptr;
        }
        else
        {
            // Read when asked, so records may be built in any order.
            GTypeInfo* base = &Base::sTypeInfo;
            return base->GetTypeId() == kNoBaseTypeId ? nullptr : base;
        }
    }

    bool IsTypeOf(uint32_t typeId) const override
    {
        if(typeId == GetTypeId())
        {
            return true;
        }
        if(GetTypeId() == kNoBaseTypeId)
        {
            return false;
        }
        if constexpr(std::is_same_v<T, Base>)
        {
            return false;
        }
        else
        {
            return Base::sTypeInfo.IsTypeOf(typeId);
        }
    }

    void* New() const override
    {
        if constexpr(std::is_abstract_v<T>)
        {
            return nullptr;
        }
        else if constexpr(std::is_constructible_v<T, TypeInfoNewTag>)
        {
            return new T(TypeInfoNewTag{});
        }
        else
        {
            return new T();
        }
    }
};

// Ends every chain of base records.
class NoBaseClass
{
public:
    static TypeInfo<NoBaseClass, NoBaseClass> sTypeInfo;
    static void InitTypeInfo() { }
};

// In the declaration of a reflected class without a reflected base.
#define TYPEINFO_BASE(T)                                    \
public:                                                     \
    static TypeInfo<T, NoBaseClass> sTypeInfo;              \
    static void InitTypeInfo();                             \
    virtual GTypeInfo& GetTypeInfo() const;

// In the declaration of a reflected class derived from another reflected class.
#define TYPEINFO_SUB(T, Base)                               \
public:                                                     \
    static TypeInfo<T, Base> sTypeInfo;                     \
    static void InitTypeInfo();                             \
    GTypeInfo& GetTypeInfo() const override;

// In the class's source file: builds the record before main (id 0: computed from the name).
#define TYPEINFO_INIT(T, Base, typeId)                      \
    TypeInfo<T, Base> T::sTypeInfo(#T, typeId, &T::InitTypeInfo); \
    GTypeInfo& T::GetTypeInfo() const { return sTypeInfo; }

// Inside T::InitTypeInfo: appends one reflected member.
#define TYPEINFO_VAR(T, kind, member)                                        \
    _Pragma("GCC diagnostic push")                                           \
    _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")                 \
    T::sTypeInfo.AddVariable(kind, #member, offsetof(T, member));            \
    _Pragma("GCC diagnostic pop")
