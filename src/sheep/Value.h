#pragma once
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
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
// int, float and std::string; those three live inside the value, so passing them
// costs no heap allocation (short strings none at all). Other types live on the heap.
class Value
{
public:
    Value() : Value(0) { }
    Value(int value) : mHandler(GetTypeHandler<int>()), mKind(Kind::Int) { mInt = value; }
    Value(float value) : mHandler(GetTypeHandler<float>()), mKind(Kind::Float) { mFloat = value; }
    Value(const std::string& value) : mHandler(GetTypeHandler<std::string>()), mKind(Kind::String)
    {
        new(&mString) std::string(value);
    }
    Value(std::string&& value) : mHandler(GetTypeHandler<std::string>()), mKind(Kind::String)
    {
        new(&mString) std::string(std::move(value));
    }
    Value(const char* value) : Value(std::string(value != nullptr ? value : "")) { }

    // A string value that refers to text it does not own, for passing arguments
    // without copying them; the text must outlive the value. A copy (or move) of
    // it owns its own text, so a function that keeps its argument keeps a copy.
    static Value Borrowed(const std::string& value) { return Value(&value); }

    // Any other copyable type.
    template<typename T>
    static Value Make(const T& value)
    {
        if constexpr(std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, std::string>)
        {
            return Value(value);
        }
        else
        {
            return Value(GetTypeHandler<T>(), new T(value));
        }
    }

    Value(const Value& other) : mHandler(other.mHandler), mKind(other.mKind)
    {
        switch(mKind)
        {
        case Kind::Int: mInt = other.mInt; break;
        case Kind::Float: mFloat = other.mFloat; break;
        case Kind::String: new(&mString) std::string(other.mString); break;
        case Kind::BorrowedString: new(&mString) std::string(*other.mBorrowed); mKind = Kind::String; break;
        case Kind::Heap: mObject = other.mObject != nullptr ? other.mHandler->CopyFrom(other.mObject) : nullptr; break;
        }
    }
    Value(Value&& other) noexcept : mHandler(other.mHandler), mKind(other.mKind)
    {
        switch(mKind)
        {
        case Kind::Int: mInt = other.mInt; break;
        case Kind::Float: mFloat = other.mFloat; break;
        case Kind::String: new(&mString) std::string(std::move(other.mString)); break;
        case Kind::BorrowedString: new(&mString) std::string(*other.mBorrowed); mKind = Kind::String; break;
        case Kind::Heap: mObject = other.mObject; other.mObject = nullptr; break;
        }
        other.Reset();
    }
    Value& operator=(const Value& other)
    {
        if(this != &other)
        {
            Value copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    Value& operator=(Value&& other) noexcept
    {
        if(this != &other)
        {
            this->~Value();
            new(this) Value(std::move(other));
        }
        return *this;
    }
    ~Value()
    {
        if(mKind == Kind::String)
        {
            mString.~basic_string();
        }
        else if(mKind == Kind::Heap && mHandler != nullptr && mObject != nullptr)
        {
            mHandler->Destroy(mObject);
        }
    }

    // True when the value holds an object of type T.
    template<typename T>
    bool Is() const { return mHandler == GetTypeHandler<T>() && (mKind != Kind::Heap || mObject != nullptr); }

    // The held object; null when the value holds another type.
    template<typename T>
    const T* As() const
    {
        if(!Is<T>()) { return nullptr; }
        if constexpr(std::is_same_v<T, int>) { return &mInt; }
        else if constexpr(std::is_same_v<T, float>) { return &mFloat; }
        else if constexpr(std::is_same_v<T, std::string>) { return mKind == Kind::BorrowedString ? mBorrowed : &mString; }
        else { return static_cast<const T*>(mObject); }
    }

    // The held int, float or string; 0, 0.0 or empty when the value holds another type.
    int GetInt() const { return mKind == Kind::Int && mHandler != nullptr ? mInt : 0; }
    float GetFloat() const { return mKind == Kind::Float && mHandler != nullptr ? mFloat : 0.0f; }
    const std::string& GetString() const
    {
        static const std::string empty;
        if(mHandler == nullptr) { return empty; }
        if(mKind == Kind::String) { return mString; }
        return mKind == Kind::BorrowedString ? *mBorrowed : empty;
    }

    const TypeHandler* GetHandler() const { return mHandler; }

private:
    enum class Kind : uint8_t { Heap, Int, Float, String, BorrowedString };

    explicit Value(const std::string* borrowed) : mHandler(GetTypeHandler<std::string>()), mKind(Kind::BorrowedString)
    {
        mBorrowed = borrowed;
    }

    Value(TypeHandler* handler, void* object) : mHandler(handler), mKind(Kind::Heap) { mObject = object; }

    // The state of a moved-from value: no type, no object.
    void Reset() noexcept
    {
        if(mKind == Kind::String) { mString.~basic_string(); }
        mHandler = nullptr;
        mKind = Kind::Heap;
        mObject = nullptr;
    }

    TypeHandler* mHandler = nullptr;
    Kind mKind = Kind::Heap;
    union
    {
        int mInt;
        float mFloat;
        std::string mString;
        const std::string* mBorrowed;
        void* mObject;
    };
};
