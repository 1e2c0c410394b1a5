#pragma once
#include <string>
#include <utility>

// Copy and destruction of one held type, shared by every Value of that type
// (and by the typed vertex arrays of mesh definitions).
struct TypeHandler
{
    void* (*CopyFrom)(void* object);
    void (*Destroy)(void* object);
    void (*DestroyArray)(void* array);
};

template<typename T>
TypeHandler* GetTypeHandler()
{
    struct THandler
    {
        static void* CopyFrom(void* object) { return new T(*static_cast<T*>(object)); }
        static void Destroy(void* object) { delete static_cast<T*>(object); }
        static void DestroyArray(void* array) { delete[] static_cast<T*>(array); }
    };
    static TypeHandler handler = { &THandler::CopyFrom, &THandler::Destroy, &THandler::DestroyArray };
    return &handler;
}

// The type-erased argument or result of a system function. Sheep values travel as
// int, float and std::string.
class Value
{
public:
    Value() : Value(0) { }
    Value(int value) : mHandler(GetTypeHandler<int>()), mObject(new int(value)) { }
    Value(float value) : mHandler(GetTypeHandler<float>()), mObject(new float(value)) { }
    Value(const std::string& value) : mHandler(GetTypeHandler<std::string>()), mObject(new std::string(value)) { }
    Value(std::string&& value) : mHandler(GetTypeHandler<std::string>()), mObject(new std::string(std::move(value))) { }
    Value(const char* value) : Value(std::string(value != nullptr ? value : "")) { }

    // Any other copyable type.
    template<typename T>
    static Value Make(const T& value) { return Value(GetTypeHandler<T>(), new T(value)); }

    Value(const Value& other) :
        mHandler(other.mHandler),
        mObject(other.mObject != nullptr ? other.mHandler->CopyFrom(other.mObject) : nullptr) { }
    Value(Value&& other) noexcept : mHandler(other.mHandler), mObject(other.mObject)
    {
        other.mHandler = nullptr;
        other.mObject = nullptr;
    }
    Value& operator=(const Value& other)
    {
        if(this != &other)
        {
            Value copy(other);
            Swap(copy);
        }
        return *this;
    }
    Value& operator=(Value&& other) noexcept
    {
        if(this != &other)
        {
            Value moved(std::move(other));
            Swap(moved);
        }
        return *this;
    }
    ~Value()
    {
        if(mHandler != nullptr) { mHandler->Destroy(mObject); }
    }

    // True when the value holds an object of type T.
    template<typename T>
    bool Is() const { return mObject != nullptr && mHandler == GetTypeHandler<T>(); }

    // The held object; null when the value holds another type.
    template<typename T>
    const T* As() const { return Is<T>() ? static_cast<const T*>(mObject) : nullptr; }

    // The held int, float or string; 0, 0.0 or empty when the value holds another type.
    int GetInt() const { const int* v = As<int>(); return v != nullptr ? *v : 0; }
    float GetFloat() const { const float* v = As<float>(); return v != nullptr ? *v : 0.0f; }
    const std::string& GetString() const
    {
        static const std::string empty;
        const std::string* v = As<std::string>();
        return v != nullptr ? *v : empty;
    }

    const TypeHandler* GetHandler() const { return mHandler; }

private:
    Value(TypeHandler* handler, void* object) : mHandler(handler), mObject(object) { }

    void Swap(Value& other) noexcept
    {
        std::swap(mHandler, other.mHandler);
        std::swap(mObject, other.mObject);
    }

    TypeHandler* mHandler = nullptr;
    void* mObject = nullptr;
};
