/*
 * Checks that script threads blocked in a wait survive a save and a load, and that bad save data
 * creates no threads. The fixture writes one assembled script into a game folder; the tests start
 * its functions, save through OnPersist, stop the threads and load again. A restored thread starts
 * over at its BeginWait with its saved stack, so its wait calls are issued anew and appear in
 * gSheepTestCalls.waits. Old callbacks must therefore be cleared before a load whose new callbacks
 * are picked by index.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AssetManager.h"
#include "PersistState.h"
#include "ReportManager.h"
#include "SheepManager.h"
#include "SheepTestSupport.h"
#include "SysFuncs.h"
#include "TestGameFolder.h"
#include "TestSupport.h"

namespace
{
    using I = SheepInstruction;

    // Lives outside the fixture because PersistRecord is a plain registered function with no
    // access to a test object. SetUp empties it.
    std::vector<std::string> sRecorded;

    Value PersistRecord(const Value& text, const Value& a, const Value& b)
    {
        // Joins the arguments into one line, so the stack \"abc\", 2, 9 is recorded as abc,2,9 and
        // a lost or reordered entry changes the text.
        sRecorded.push_back(text.GetString() + "," + std::to_string(a.GetInt()) + "," + std::to_string(b.GetInt()));
        return Value(0);
    }
    RegFunc3(PersistRecord, SheepVoid, SheepString, SheepInt, SheepInt, false, false);

    // Walk$ pushes a string and two ints, waits on TestWait, then records what it had pushed.
    // Talk$ waits twice in one block. Idle$ yields. The PushI 9 puts a BeginWait byte inside an operand.
    SheepAssembler WaiterScript()
    {
        SheepAssembler a;
        a.AddIntVariable("count$", 1);
        int wait = a.AddImport("TestWait", SheepVoid, {});
        int record = a.AddImport("PersistRecord", SheepVoid, { SheepString, SheepInt, SheepInt });
        int noArgs = a.AddImport("TestNoArgs", SheepInt, {});
        // These three values stay on the stack across the wait block and are consumed by
        // PersistRecord after it, so the function can finish properly only if the load brought
        // them back.
        a.Function("Walk$").PushString("abc").PushI(2).PushI(9);
        a.Label("walkWait").Op(I::BeginWait).Call(wait).Op(I::Pop).Op(I::EndWait);
        // Variable 0 is count$. It becomes 5 only after the wait, so a thread still blocked in
        // Walk$ has not changed it.
        a.Call(record).Op(I::Pop).PushI(5).Op(I::StoreI, 0).Op(I::ReturnV);
        // Both calls share one block, so two completions are needed before TestNoArgs runs.
        a.Function("Talk$").Label("talkWait").Op(I::BeginWait).Call(wait).Op(I::Pop).Call(wait).Op(I::Pop).Op(I::EndWait);
        a.Call(noArgs).Op(I::Pop).Op(I::ReturnV);
        a.Function("Idle$").Op(I::Yield).Op(I::ReturnV);
        return a;
    }

    class SheepVMPersistTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            gSheepTestCalls.Reset();
            sRecorded.clear();
            // With this stream off, starting and blocking threads print nothing, which lets the
            // tests compare the text of a save or load exactly.
            gReportManager.DisableStream("SheepMachine");
            const std::vector<uint8_t> image = WaiterScript().BuildImage();
            // Built from a pair of iterators because the image is binary: a zero byte inside it
            // does not end the string.
            game.Write("Assets/WAITER.SHP", std::string(image.begin(), image.end()));
            game.InitAssets();
            savePath = game.Path("save.rq3");
        }
        void TearDown() override
        {
            // Threads must end before their scripts are unloaded.
            for(const char* tag : { "SceneLayer", "InventoryLayer", "Other" })
            {
                // Stopping comes before the leftover callbacks are called, so those find their
                // threads ended and resume nothing.
                gSheepManager.vm.StopExecution(tag);
            }
            // Taken out of the shared record first: a callback that resumed a thread could reach
            // TestWait again and append to the list while the loop walks it.
            std::vector<std::function<void()>> waits = std::move(gSheepTestCalls.waits);
            for(auto& wait : waits) { wait(); }
            gSheepTestCalls.Reset();
            gReportManager.EnableStream("SheepMachine");
        }

        // Saves or loads the script system with the given save version; returns what it printed.
        std::string Persist(PersistMode mode, int version)
        {
            StdoutCapture capture;
            {
                // The inner scope destroys the state before the capture stops, so its destructor's
                // work is finished when the caller reads the text or the file.
                PersistState state(savePath.c_str(), PersistFormat::Binary, mode);
                // Must come before OnPersist, which decides by this number whether threads are
                // part of the save.
                state.SetSaveVersion(version);
                gSheepManager.OnPersist(state);
            }
            return capture.Stop();
        }
        std::string Save(int version = 4) { return Persist(PersistMode::Save, version); }
        std::string Load(int version = 4) { return Persist(PersistMode::Load, version); }

        // The running threads with the given tag.
        std::vector<SheepThread*> Running(const std::string& tag)
        {
            std::vector<SheepThread*> threads;
            for(SheepThread* thread : gSheepManager.vm.mThreads)
            {
                // Ended threads remain in mThreads for reuse, hence the test of mRunning. The tag
                // is compared exactly here, whereas StopExecution ignores case.
                if(thread->mRunning && thread->mTag == tag) { threads.push_back(thread); }
            }
            return threads;
        }

        TestGameFolder game;
        std::string savePath;
    };
}

TEST_F(SheepVMPersistTest, BlockedThreadsSurviveASaveAndLoad)
{
    // Scene scope puts the script in the cache and lets the UnloadAssets call below remove it, so
    // the load has to fetch it again.
    SheepScript* script = gAssetManager.LoadSheep("WAITER", AssetScope::Scene);
    ASSERT_NE(script, nullptr);
    // A second assembly of the same source gives the same offsets; it serves only to look up
    // labels.
    SheepAssembler layout = WaiterScript();

    int walkFinished = 0;
    gSheepManager.vm.Execute(script, "Walk$", [&]() { ++walkFinished; }, "SceneLayer");
    gSheepManager.vm.Execute(script, "Talk$", nullptr, "InventoryLayer");
    gSheepManager.vm.Execute(script, "Idle$", nullptr, "Other");
    // One wait from Walk$, two from Talk$ and none from Idle$.
    ASSERT_EQ(gSheepTestCalls.waits.size(), 3u);

    // Idle$ is running but not blocked, so it is neither listed nor restored.
    EXPECT_EQ(Save(), "Sheep thread WAITER:Walk$ is running and blocked\n"
                      "Sheep thread WAITER:Talk$ is running and blocked\n");

    // A new game: the old threads end, their operations never complete, the scene's scripts unload.
    gSheepManager.vm.StopExecution("SceneLayer");
    gSheepManager.vm.StopExecution("InventoryLayer");
    gSheepManager.vm.StopExecution("Other");
    // The stop itself ran the finish callback. The count is checked again after the restored
    // thread ends, where it must still be 1.
    EXPECT_EQ(walkFinished, 1);
    // Drops the old callbacks so that indices 0 to 2 after the load belong to the restored
    // threads.
    gSheepTestCalls.waits.clear();
    gAssetManager.UnloadAssets(AssetScope::Scene);
    ASSERT_TRUE(gAssetManager.mSheepCache.mCache.empty());

    EXPECT_EQ(Load(), "");
    // The script came back through the asset manager at its saved scope.
    ASSERT_EQ(gAssetManager.mSheepCache.mCache.count("WAITER.SHP"), 1u);
    SheepScript* reloaded = gAssetManager.mSheepCache.mCache["WAITER.SHP"];
    EXPECT_EQ(reloaded->GetScope(), AssetScope::Scene);

    std::vector<SheepThread*> walk = Running("SceneLayer");
    std::vector<SheepThread*> talk = Running("InventoryLayer");
    ASSERT_EQ(walk.size(), 1u);
    ASSERT_EQ(talk.size(), 1u);
    EXPECT_TRUE(Running("Other").empty());
    EXPECT_EQ(walk[0]->mFunctionName, "Walk$");
    EXPECT_EQ(walk[0]->mInstance->mScript, reloaded);
    EXPECT_TRUE(walk[0]->mBlocked);
    // The saved position is the BeginWait, not the point inside the block that the thread had
    // reached; that is why its calls are made again.
    EXPECT_EQ(walk[0]->mWaitStartOffset, layout.GetLabelOffset("walkWait"));
    // A C++ callback cannot be written to a file, so a restored thread has none and its end
    // notifies nobody.
    EXPECT_FALSE(walk[0]->mFinishCallback);
    ASSERT_EQ(walk[0]->mStack.mStackSize, 3);
    // Index 0 is the bottom of the stack, the value pushed first.
    EXPECT_STREQ(walk[0]->mStack.At(0).GetTextOrEmpty(), "abc");
    EXPECT_EQ(walk[0]->mStack.At(1).GetInt(), 2);
    EXPECT_EQ(walk[0]->mStack.At(2).GetInt(), 9);
    EXPECT_EQ(talk[0]->mFunctionName, "Talk$");
    EXPECT_EQ(talk[0]->mWaitCount, 2);

    // The wait blocks issued their calls again: one for Walk$, two for Talk$.
    ASSERT_EQ(gSheepTestCalls.waits.size(), 3u);
    // Walk$ was started and saved first, so callback 0 is its own. Calling it runs the rest of the
    // function before returning.
    gSheepTestCalls.waits[0]();
    EXPECT_EQ(sRecorded, std::vector<std::string>{ "abc,2,9" });
    EXPECT_FALSE(walk[0]->mRunning);
    EXPECT_EQ(walkFinished, 1);

    // Talk$ is completed in reverse order: the first completion leaves one wait pending, the
    // second releases the thread.
    gSheepTestCalls.waits[2]();
    EXPECT_TRUE(talk[0]->mRunning);
    gSheepTestCalls.waits[1]();
    EXPECT_FALSE(talk[0]->mRunning);
    EXPECT_EQ(gSheepTestCalls.noArgCalls, 1);
    // Emptied so that TearDown does not call used callbacks again.
    gSheepTestCalls.waits.clear();
}

TEST_F(SheepVMPersistTest, RestoredThreadsStartFromInitialVariables)
{
    SheepScript* script = gAssetManager.LoadSheep("WAITER", AssetScope::Global);
    ASSERT_NE(script, nullptr);
    gSheepManager.vm.Execute(script, "Walk$", nullptr, "SceneLayer");
    SheepThread* original = Running("SceneLayer").at(0);
    // Changes the live instance to a value that no code in the script stores, so a 42 after the
    // load could only come from the save.
    original->mInstance->mVariables[0].SetInt(42);
    Save();
    gSheepManager.vm.StopExecution("SceneLayer");
    gSheepTestCalls.waits.clear();

    // Logs nothing when it starts, and blocks as before.
    SheepLogToStdout log;
    // SetUp switched this stream off; here its output is what gets compared.
    gReportManager.EnableStream("SheepMachine");
    EXPECT_EQ(Load(), "Sheep WAITER:Walk$ is blocked at line -1\n");
    SheepThread* restored = Running("SceneLayer").at(0);
    // The initial value, not 42: variables are not part of the saved thread.
    EXPECT_EQ(restored->mInstance->mVariables[0].GetInt(), 1);
}

TEST_F(SheepVMPersistTest, NothingBeforeSaveVersionFour)
{
    SheepScript* script = gAssetManager.LoadSheep("WAITER", AssetScope::Scene);
    gSheepManager.vm.Execute(script, "Walk$", nullptr, "SceneLayer");
    EXPECT_EQ(Save(3), "");
    // The older version adds no bytes at all for the threads, not even a zero count.
    EXPECT_EQ(ReadFileBytes(savePath), "");

    // A version-3 load reads nothing, however the file goes on.
    Save(4);
    gSheepManager.vm.StopExecution("SceneLayer");
    EXPECT_EQ(Load(3), "");
    EXPECT_TRUE(Running("SceneLayer").empty());
}

TEST_F(SheepVMPersistTest, DamagedRecordsAreSkippedAndTheRestStillLoad)
{
    SheepScript* script = gAssetManager.LoadSheep("WAITER", AssetScope::Scene);
    ASSERT_NE(script, nullptr);
    SheepAssembler layout = WaiterScript();
    // PushI is one opcode byte followed by a four-byte operand with the low byte first. The
    // operand thus starts at walkWait - 4, and that byte is 9. A loader that looked at the byte
    // alone would take it for a BeginWait, so it has to respect instruction boundaries.
    const int32_t walkWait = layout.GetLabelOffset("walkWait");
    // The operand of PushI 9 just before the wait block holds a 9 byte.
    const int32_t insideOperand = walkWait - 4;
    ASSERT_EQ(script->GetCode()[insideOperand], 9);

    // One saved thread. The stack is a writer function rather than data, so a record can hold a
    // stack that the machine would not save itself.
    struct Record
    {
        std::string scriptName;
        int32_t scope;
        int32_t offset;
        std::string tag;
        std::function<void(PersistState&)> stack;
    };
    // Writes a size and then that many type and value pairs: ints(1) gives size 1, the int type
    // and 0. With -3 the loop body never runs, so the bad size stands alone.
    auto ints = [](int32_t count) {
        return [count](PersistState& s) {
            int32_t size = count;
            s.Xfer("mStackSize", size);
            for(int32_t i = 0; i < count; ++i)
            {
                int32_t type = SheepInt;
                int32_t value = i;
                s.Xfer("", type);
                s.Xfer("", value);
            }
        };
    };
    // The one good record comes last. It loads only if the reader consumes each bad record to its
    // exact end, including a stack of 1500 entries.
    const std::vector<Record> records = {
        { "NOPE.SHP", 1, walkWait, "missing script", ints(0) },
        { "", 0, walkWait, "no script", ints(1) },
        { "WAITER.SHP", 1, 1, "not a wait", ints(0) },
        { "WAITER.SHP", 1, insideOperand, "inside an operand", ints(0) },
        { "WAITER.SHP", 1, 100000, "beyond the code", ints(0) },
        { "WAITER.SHP", 1, -5, "negative offset", ints(0) },
        { "WAITER.SHP", 1, walkWait, "too deep", ints(1500) },
        { "WAITER.SHP", 1, walkWait, "negative stack", ints(-3) },
        { "WAITER.SHP", 1, walkWait, "odd entry", [](PersistState& s) {
              // The entry of type 7 has no value behind it; a string entry follows, which must
              // still be read past.
              int32_t size = 2, type = 7, string = SheepString;
              std::string text = "after";
              s.Xfer("mStackSize", size);
              s.Xfer("", type);
              s.Xfer("", string);
              s.Xfer("", text);
          } },
        { "../WAITER.SHP", 1, walkWait, "path out", ints(0) },
        { "waiter.shp", 1, walkWait, "SceneLayer", [](PersistState& s) {
              // The lower-case name still finds WAITER.SHP, and the stack is what Walk$ holds at
              // its wait, so this thread can run to its end.
              int32_t size = 3, string = SheepString, integer = SheepInt, two = 2, nine = 9;
              std::string text = "abc";
              s.Xfer("mStackSize", size);
              s.Xfer("", string);
              s.Xfer("", text);
              s.Xfer("", integer);
              s.Xfer("", two);
              s.Xfer("", integer);
              s.Xfer("", nine);
          } },
    };
    {
        PersistState state(savePath.c_str(), PersistFormat::Binary, PersistMode::Save);
        int32_t count = static_cast<int32_t>(records.size());
        state.Xfer("runningThreadCount", count);
        for(const Record& record : records)
        {
            // Xfer takes its value by reference, since the same call also reads, so the const
            // record is copied into locals first.
            std::string name = record.scriptName;
            int32_t scope = record.scope;
            int32_t offset = record.offset;
            std::string function = "Walk$";
            std::string tag = record.tag;
            // The order and types of these calls must match what OnPersist reads in binary format.
            state.Xfer("", name);
            state.Xfer("", scope);
            state.Xfer("codeOffset", offset);
            state.Xfer("functionName", function);
            state.Xfer("tag", tag);
            record.stack(state);
        }
    }

    const std::string printed = Load();
    // Eleven records give ten messages, in table order; the last record is silent because it
    // loads.
    EXPECT_EQ(printed, "Skipping saved Sheep thread Walk$: its script is not loaded\n"
                       "Skipping saved Sheep thread Walk$: its script is not loaded\n"
                       "Skipping saved Sheep thread Walk$: its code offset is not the start of a wait block\n"
                       "Skipping saved Sheep thread Walk$: its code offset is not the start of a wait block\n"
                       "Skipping saved Sheep thread Walk$: its code offset is not the start of a wait block\n"
                       "Skipping saved Sheep thread Walk$: its code offset is not the start of a wait block\n"
                       "Skipping saved Sheep thread Walk$: its stack is damaged\n"
                       "Skipping saved Sheep thread Walk$: its stack is damaged\n"
                       "Skipping saved Sheep thread Walk$: its stack is damaged\n"
                       "Skipping saved Sheep thread Walk$: its script is not loaded\n");
    for(const Record& record : records)
    {
        EXPECT_EQ(Running(record.tag).size(), record.tag == "SceneLayer" ? 1u : 0u) << record.tag;
    }
    // A single callback shows that the skipped records did not run any wait call.
    ASSERT_EQ(gSheepTestCalls.waits.size(), 1u);
    gSheepTestCalls.waits[0]();
    EXPECT_EQ(sRecorded, std::vector<std::string>{ "abc,2,9" });
}

TEST_F(SheepVMPersistTest, TruncatedSaveCreatesNoThread)
{
    SheepScript* script = gAssetManager.LoadSheep("WAITER", AssetScope::Scene);
    gSheepManager.vm.Execute(script, "Walk$", nullptr, "SceneLayer");
    Save();
    gSheepManager.vm.StopExecution("SceneLayer");
    gSheepTestCalls.waits.clear();

    const std::string whole = ReadFileBytes(savePath);
    // The cuts range from two bytes to the whole save less one byte. Even the last must give no
    // thread, so a partly read record is never started.
    for(size_t cut : { size_t(2), size_t(10), whole.size() / 2, whole.size() - 1 })
    {
        game.Write("save.rq3", whole.substr(0, cut));
        // The printed text is ignored; only the absence of threads and of new waits counts.
        Load();
        EXPECT_TRUE(Running("SceneLayer").empty()) << cut;
        EXPECT_TRUE(gSheepTestCalls.waits.empty()) << cut;
    }
}

TEST_F(SheepVMPersistTest, ScriptsOutsideTheCachesAreOwnedByTheMachine)
{
    // Saved at scope 2, the script is loaded again uncached; the machine keeps it alive.
    SheepScript* script = gAssetManager.LoadSheep("WAITER", AssetScope::Manual);
    ASSERT_NE(script, nullptr);
    // Talk$ starts first, so it is entry 0 of the restored threads below.
    gSheepManager.vm.Execute(script, "Talk$", nullptr, "SceneLayer");
    gSheepManager.vm.Execute(script, "Walk$", nullptr, "SceneLayer");
    Save();
    gSheepManager.vm.StopExecution("SceneLayer");
    gSheepTestCalls.waits.clear();
    // A Manual script belongs to the caller. It goes after its threads have ended, and the load
    // must then produce its own copy.
    delete script;

    EXPECT_EQ(Load(), "");
    std::vector<SheepThread*> talk = Running("SceneLayer");
    ASSERT_EQ(talk.size(), 2u);
    EXPECT_EQ(talk[0]->mInstance->mScript->GetScope(), AssetScope::Manual);
    // Both threads run on one copy and share its variables.
    EXPECT_EQ(talk[0]->mInstance, talk[1]->mInstance);
    EXPECT_TRUE(gAssetManager.mSheepCache.mCache.empty());
    // Neither function reaches TestWait after its wait block, so the list does not grow while it
    // is walked.
    for(auto& wait : gSheepTestCalls.waits) { wait(); }
    gSheepTestCalls.waits.clear();
    EXPECT_FALSE(talk[0]->mRunning);
}
