#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

// Sheep type codes, the same in compiled scripts, the registry, the stack and the compiler.
enum SheepType : char
{
    SheepVoid = 0,
    SheepInt = 1,
    SheepFloat = 2,
    SheepString = 3
};

// One typed Sheep value: an element of script variables and thread stacks.
// Int and float share one 32-bit payload that instructions read as the type they
// name, whatever the type code says. String text is kept apart from that payload,
// so that reading a string as a number, or a number as a string, can never turn
// into a wild pointer.
struct SheepValue
{
    int32_t type = SheepInt;

    // The 32-bit payload: an int (type 1), a float (type 2), or for a type-3 entry
    // pushed by PushS the offset of a string constant. A string entry with text has
    // a payload of 1 (so branches see it as "not zero"), without text 0.
    uint32_t bits = 0;

    // String text, not owned; null when the value holds none. Read only while the type is string.
    const char* text = nullptr;

    // The string object whose characters `text` is, when there is one (a script's
    // string constant or the owner's text), so the text can be lent out as a
    // std::string without a copy; null when unknown.
    const std::string* textString = nullptr;

    // Keeps text alive that belongs to nobody else (strings returned by system
    // functions or read from a save); null for text owned by a script's string
    // constants. Changed in place only while this entry is its one holder.
    std::shared_ptr<std::string> textOwner;

    int32_t GetInt() const { int32_t v; std::memcpy(&v, &bits, sizeof(v)); return v; }
    float GetFloat() const { float v; std::memcpy(&v, &bits, sizeof(v)); return v; }

    void SetInt(int32_t v) { type = SheepInt; std::memcpy(&bits, &v, sizeof(v)); ClearText(); }
    void SetFloat(float v) { type = SheepFloat; std::memcpy(&bits, &v, sizeof(v)); ClearText(); }

    // Stores string text; the owner, when given, keeps the text alive.
    void SetString(const char* value, std::shared_ptr<std::string> owner = nullptr)
    {
        type = SheepString;
        text = value;
        bits = value != nullptr ? 1 : 0;
        textString = owner != nullptr && value == owner->c_str() ? owner.get() : nullptr;
        textOwner = std::move(owner);
    }

    // Stores the text of a string that outlives the entry (a script's string constant); null: no text.
    void SetConstString(const std::string* value)
    {
        type = SheepString;
        text = value != nullptr ? value->c_str() : nullptr;
        bits = value != nullptr ? 1 : 0;
        textString = value;
        if(textOwner) { textOwner.reset(); }
    }

    // Takes the text of another entry (none when that entry is no string) and becomes a string.
    void SetTextFrom(const SheepValue& other)
    {
        if(other.type != SheepString)
        {
            SetString(nullptr);
            return;
        }
        type = SheepString;
        text = other.text;
        bits = other.text != nullptr ? 1 : 0;
        textString = other.textString;
        if(textOwner != other.textOwner) { textOwner = other.textOwner; }
    }

    // Stores a copy of the text that this entry keeps alive. The entry's previous
    // text storage is reused when nothing else refers to it, so a stack cell that
    // receives one string result after another does not allocate each time.
    void SetOwnedString(const std::string& value)
    {
        if(textOwner != nullptr && textOwner.use_count() == 1)
        {
            *textOwner = value;
        }
        else
        {
            textOwner = std::make_shared<std::string>(value);
        }
        type = SheepString;
        text = textOwner->c_str();
        textString = textOwner.get();
        bits = 1;
    }

    // A type-3 entry holding a string-constant offset and no text yet.
    void SetStringOffset(int32_t offset)
    {
        type = SheepString;
        std::memcpy(&bits, &offset, sizeof(offset));
        ClearText();
    }

    // Writes the payload bits with a number type code (int or float). The text
    // fields are left as they are: they mean something only while the type is
    // string, and leaving them makes the machine's hot path cheaper; whatever they
    // refer to stays alive through textOwner until the entry next holds a string.
    void SetBits(int32_t newType, uint32_t newBits) { type = newType; bits = newBits; }

    // The text of a value: an int in decimal, a float as "%f", string text (empty without any).
    std::string GetString() const
    {
        switch(type)
        {
        case SheepInt: return std::to_string(GetInt());
        case SheepFloat:
        {
            char buffer[64];
            std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(GetFloat()));
            return buffer;
        }
        case SheepString: return GetTextOrEmpty();
        default:
            std::printf("Warning: converting unexpected SheepValue type to string.\n");
            return GetTextOrEmpty();
        }
    }

    // The text of a string value; empty for a value without text.
    const char* GetTextOrEmpty() const { return text != nullptr ? text : ""; }

private:
    void ClearText()
    {
        text = nullptr;
        textString = nullptr;
        if(textOwner) { textOwner.reset(); }
    }
};
