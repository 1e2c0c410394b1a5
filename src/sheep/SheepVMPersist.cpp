// Saving and restoring the machine's waiting threads with a save game.
#include "SheepVM.h"

#include <cstdio>
#include <memory>

#include "BinaryReader.h"
#include "PersistState.h"
#include "SheepInstruction.h"
#include "SheepScript.h"
#include "StringUtil.h"

namespace
{
    // True when the offset is a BeginWait that starts an instruction of the script's code.
    bool IsWaitBlockStart(const SheepScript& script, int offset)
    {
        const uint8_t* code = script.GetCode();
        const int size = code != nullptr ? script.GetCodeSize() : 0;
        int pos = 0;
        while(pos < size && pos <= offset)
        {
            const uint8_t opcode = code[pos];
            if(pos == offset)
            {
                return opcode == static_cast<uint8_t>(SheepInstruction::BeginWait);
            }
            pos += SheepInstructionHasOperand(opcode) ? 5 : 1;
        }
        return false;
    }

    bool LoadFailed(PersistState& state)
    {
        const BinaryReader* reader = state.GetBinaryReader();
        return reader != nullptr && !reader->OK();
    }
}

bool SheepStack::OnPersist(PersistState& state)
{
    int32_t size = mStackSize;
    state.Xfer("mStackSize", size);

    if(!state.IsLoading())
    {
        for(int i = 0; i < mStackSize; ++i)
        {
            SheepValue& entry = mStack[i];
            int32_t type = entry.type;
            state.Xfer("", type);
            if(type == SheepInt)
            {
                int32_t value = entry.GetInt();
                state.Xfer("", value);
            }
            else if(type == SheepFloat)
            {
                float value = entry.GetFloat();
                state.Xfer("", value);
            }
            else if(type == SheepString)
            {
                std::string text = entry.GetTextOrEmpty();
                state.Xfer("", text);
            }
        }
        return true;
    }

    Clear();
    bool valid = size >= 0 && size <= kMaxSize;
    // Every entry takes at least four bytes, so a damaged count ends with the file.
    for(int32_t i = 0; i < size && !LoadFailed(state); ++i)
    {
        int32_t type = 0;
        state.Xfer("", type);
        SheepValue value;
        if(type == SheepInt)
        {
            int32_t number = 0;
            state.Xfer("", number);
            value.SetInt(number);
        }
        else if(type == SheepFloat)
        {
            float number = 0.0f;
            state.Xfer("", number);
            value.SetFloat(number);
        }
        else if(type == SheepString)
        {
            auto text = std::make_shared<std::string>();
            state.Xfer("", *text);
            const char* chars = text->c_str();
            value.SetString(chars, std::move(text));
        }
        else
        {
            // Nothing more was saved for it; the machine never holds such an entry.
            valid = false;
            value.SetBits(type, 0);
        }
        if(mStackSize < kMaxSize)
        {
            mStack[mStackSize++] = std::move(value);
        }
    }
    return valid && !LoadFailed(state);
}

void SheepVM::OnPersist(PersistState& state)
{
    if(!state.IsLoading())
    {
        int32_t count = 0;
        for(SheepThread* thread : mThreads)
        {
            if(thread->mRunning && thread->mBlocked)
            {
                std::printf("Sheep thread %s is running and blocked\n", thread->GetName().c_str());
                ++count;
            }
        }
        state.Xfer("runningThreadCount", count);
        for(SheepThread* thread : mThreads)
        {
            if(!thread->mRunning || !thread->mBlocked)
            {
                continue;
            }
            SheepScript* script = thread->mInstance != nullptr ? thread->mInstance->mScript : nullptr;
            state.Xfer("", script);
            int32_t offset = thread->mWaitStartOffset;
            state.Xfer("codeOffset", offset);
            state.Xfer("functionName", thread->mFunctionName);
            state.Xfer("tag", thread->mTag);
            thread->mStack.OnPersist(state);
        }
        return;
    }

    int32_t count = 0;
    state.Xfer("runningThreadCount", count);
    // A record is read into this stack first, so that a refused one creates no thread.
    auto stack = std::make_unique<SheepStack>();
    for(int32_t i = 0; i < count && !LoadFailed(state); ++i)
    {
        LoadThread(state, *stack);
    }
}

bool SheepVM::LoadThread(PersistState& state, SheepStack& stack)
{
    SheepScript* script = nullptr;
    state.Xfer("", script);
    // A script loaded outside the caches belongs to nobody else; threads of one
    // such script share the copy that was restored first.
    std::unique_ptr<SheepScript> uncached;
    if(script != nullptr && script->GetScope() == AssetScope::Manual)
    {
        uncached.reset(script);
        for(const std::unique_ptr<SheepScript>& restored : mRestoredScripts)
        {
            if(StringUtil::EqualsIgnoreCase(restored->GetName(), script->GetName()))
            {
                script = restored.get();
                uncached.reset();
                break;
            }
        }
    }
    int32_t offset = 0;
    std::string functionName;
    std::string tag;
    state.Xfer("codeOffset", offset);
    state.Xfer("functionName", functionName);
    state.Xfer("tag", tag);
    const bool stackValid = stack.OnPersist(state);
    if(LoadFailed(state))
    {
        return false;
    }

    // The save is outside input: the thread must resume at a wait block of a script we have.
    const char* problem = nullptr;
    if(script == nullptr)
    {
        problem = "its script is not loaded";
    }
    else if(!IsWaitBlockStart(*script, offset))
    {
        problem = "its code offset is not the start of a wait block";
    }
    else if(!stackValid)
    {
        problem = "its stack is damaged";
    }
    if(problem != nullptr)
    {
        std::printf("Skipping saved Sheep thread %s: %s\n", functionName.c_str(), problem);
        stack.Clear();
        return false;
    }

    if(uncached != nullptr)
    {
        mRestoredScripts.push_back(std::move(uncached));
    }
    SheepThread* thread = CreateThread(GetInstance(script), offset, functionName, nullptr, tag);
    for(int i = 0; i < stack.mStackSize; ++i)
    {
        thread->mStack.mStack[i] = stack.mStack[i];
    }
    thread->mStack.mStackSize = stack.mStackSize;
    stack.Clear();

    // Outside its wait block, the first pass logs no start and issues the block's calls again.
    thread->mRunning = true;
    ContinueExecution(thread);
    return true;
}
