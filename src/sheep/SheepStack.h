#pragma once
#include <memory>
#include <string>

#include "SheepValue.h"

class PersistState;

// The value stack of one Sheep thread. Pushes beyond the limit and pops below
// the bottom change nothing; the machine checks depths before it executes an
// instruction and ends a thread whose code would go past either end.
class SheepStack
{
public:
    static constexpr int kMaxSize = 1024;

    bool CanPush(int count = 1) const { return mStackSize + count <= kMaxSize; }
    bool Holds(int count) const { return count >= 0 && mStackSize >= count; }
    int GetSize() const { return mStackSize; }
    bool IsEmpty() const { return mStackSize == 0; }

    bool PushInt(int value)
    {
        if(!CanPush()) { return false; }
        mStack[mStackSize++].SetInt(value);
        return true;
    }
    bool PushFloat(float value)
    {
        if(!CanPush()) { return false; }
        mStack[mStackSize++].SetFloat(value);
        return true;
    }
    bool PushString(const char* text, std::shared_ptr<std::string> owner = nullptr)
    {
        if(!CanPush()) { return false; }
        mStack[mStackSize++].SetString(text, std::move(owner));
        return true;
    }
    bool PushStringOffset(int offset)
    {
        if(!CanPush()) { return false; }
        mStack[mStackSize++].SetStringOffset(offset);
        return true;
    }
    bool Push(const SheepValue& value)
    {
        if(!CanPush()) { return false; }
        mStack[mStackSize++] = value;
        return true;
    }

    // Removes the top entry and returns it (readable until the next push). An
    // empty stack returns an int 0 entry and stays empty.
    const SheepValue& Pop()
    {
        if(mStackSize <= 0)
        {
            mEmptyEntry = SheepValue();
            return mEmptyEntry;
        }
        return mStack[--mStackSize];
    }

    void Pop(int count)
    {
        if(count <= 0) { return; }
        mStackSize = count >= mStackSize ? 0 : mStackSize - count;
    }

    // The entry at a depth below the top (0 = top); the caller checks Holds(depth + 1).
    SheepValue& Peek(int depth = 0) { return mStack[mStackSize - 1 - depth]; }
    const SheepValue& Peek(int depth = 0) const { return mStack[mStackSize - 1 - depth]; }

    // The entry at an absolute index from the bottom; the caller checks the index.
    SheepValue& At(int index) { return mStack[index]; }
    const SheepValue& At(int index) const { return mStack[index]; }

    // Saves the entries from the bottom up, or loads them. A load keeps at most
    // kMaxSize entries and reads past the rest; false when the saved stack held more
    // than that or an entry of an unknown type.
    bool OnPersist(PersistState& state);

    // Empties the stack and lets go of any text its entries kept alive.
    void Clear()
    {
        for(int i = 0; i < kMaxSize; ++i)
        {
            if(mStack[i].textOwner) { mStack[i].SetInt(0); }
        }
        mStackSize = 0;
    }

    int mStackSize = 0;
    SheepValue mStack[kMaxSize];

private:
    SheepValue mEmptyEntry;
};
