/*
 * Builds a table of actions keyed by noun, verb and case label from the loaded action sets, picks
 * the action whose case currently holds, and plays its Sheep script. A query goes from GetActions
 * or GetAction to GetHighestPriorityAction, which asks IsCaseMet about each label and ranks those
 * that hold. Playing goes through ExecuteActionInternal and ends in OnActionExecuteFinished, which
 * updates the topic and chat counts, runs the finish callback and may open a topic bar or start a
 * follow-up action. mCurrentAction is the shared lock: while it is set, further actions are
 * refused and waiting callbacks are queued. Action sets have to be loaded before a query can find
 * anything, and Init has to run before a bar can appear.
 */
#include "ActionManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "ActionBar.h"
#include "AssetManager.h"
#include "AudioManager.h"
#include "BinaryReader.h"
#include "BinaryWriter.h"
#include "DialogueManager.h"
#include "GameCamera.h"
#include "GameProgress.h"
#include "Kelvane.h"
#include "PersistState.h"
#include "ReportManager.h"
#include "RQ3UI.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SheepManager.h"
#include "SheepScript.h"
#include "Stopwatch.h"
#include "Timeblock.h"

ActionManager gActionManager;

// The timeblocks a set applies to are parsed from its name. Sets load in array order and
// AddActionSet keeps the first action it meets for a noun, verb and case, so moving a name can
// change which action wins. The size must equal the number of names: a spare slot would be a null
// pointer, from which the loading loop would build a std::string.
const char* const ActionManager::mGlobalActionSets[12] = {
    "GLB_ALL.NVC", "GLB_23ALL.NVC", "GLB102P.NVC", "GLB202A.NVC", "GLB210A.NVC", "GLB212P.NVC",
    "GLB202P.NVC", "GLB205P.NVC", "GLB307A.NVC", "GLB310A.NVC", "GLB312P.NVC", "GLB306P.NVC"
};

// The same rules of order and size apply here as for the global sets.
const char* const ActionManager::mInventoryActionSets[16] = {
    "INV_ALL.NVC", "INV_1ALL.NVC", "INV_23ALL.NVC", "INV_3ALL.NVC", "INV110A.NVC", "INV102P.NVC",
    "INV104P.NVC", "INV202A.NVC", "INV207A.NVC", "INV210A.NVC", "INV212P.NVC", "INV202P.NVC",
    "INV205P.NVC", "INV307A.NVC", "INV312P.NVC", "INV303P.NVC"
};

namespace
{
    // GetNoun and GetVerb return references, so their empty result has to be an object that
    // outlives the call.
    const std::string kEmpty;

    // Compares whole strings without regard to letter case. This overload takes brace lists
    // written at the call; the vector one below serves the alias table.
    bool IsAnyOf(const std::string& text, std::initializer_list<const char*> names)
    {
        for(const char* name : names)
        {
            if(StringUtil::EqualsIgnoreCase(text, name)) { return true; }
        }
        return false;
    }

    bool IsAnyOf(const std::string& text, const std::vector<const char*>& names)
    {
        for(const char* name : names)
        {
            if(StringUtil::EqualsIgnoreCase(text, name)) { return true; }
        }
        return false;
    }

    // Order of competing expression cases: digits before '_', '_' before anything else,
    // the rest by character code; a label that ends first sorts first.
    int CaseCharRank(char c)
    {
        // Upper-casing makes the order ignore letter case. The cast to unsigned char is needed
        // because std::isdigit is undefined for negative values, which a plain char may hold.
        const unsigned char u = static_cast<unsigned char>(StringUtil::ToUpperChar(c));
        if(std::isdigit(u)) { return u - '0'; }
        if(u == '_') { return 10; }
        // The offset 11 keeps other characters behind the digits (0 to 9) and the underscore (10):
        // 'A' has code 65 and ranks 76.
        return 11 + u;
    }

    // The first differing rank decides: "10" sorts before "1_X" because '0' ranks 0 and '_' ranks
    // 10. When one label is the start of the other, the shorter comes first. Labels that differ
    // just in letter case count as equal, so neither sorts before the other.
    bool CaseLabelSortsBefore(const std::string& a, const std::string& b)
    {
        const size_t length = std::min(a.size(), b.size());
        for(size_t i = 0; i < length; ++i)
        {
            const int ra = CaseCharRank(a[i]);
            const int rb = CaseCharRank(b[i]);
            if(ra != rb) { return ra < rb; }
        }
        return a.size() < b.size();
    }

    // A name that may stand inside a Sheep string literal and be read back as one word.
    bool IsSheepIdentifier(const std::string& name, bool allowDollar)
    {
        if(name.empty()) { return false; }
        for(size_t i = 0; i < name.size(); ++i)
        {
            const unsigned char c = static_cast<unsigned char>(name[i]);
            // A '$' passes only as the last character and only with allowDollar: "Foo$" is then
            // accepted, "F$oo" is not. Quotes, blanks and brackets fail, so the name cannot end
            // the string literal it is pasted into.
            const bool ok = std::isalnum(c) || c == '_' || (allowDollar && c == '$' && i + 1 == name.size());
            if(!ok) { return false; }
        }
        return true;
    }

    // Null both without a scene and when the scene has no camera, so callers test the one result.
    GameCamera* GetSceneCamera()
    {
        Scene* scene = gSceneManager.GetScene();
        return scene != nullptr ? scene->GetCamera() : nullptr;
    }

    // Nouns whose verb bar also offers the actions of a group noun, in this order.
    struct AliasGroup
    {
        // Matched against the whole noun, while prefixes match its beginning; one hit in either
        // list is enough to add the group.
        std::vector<const char*> equals;
        std::vector<const char*> prefixes;
        const char* group;
    };
}

ActionManager::ActionManager()
{
    mCustomAction.noun = "SHEEP_COMMAND";
    mCustomAction.verb = "NONE";
    mCustomAction.caseLabel = "NONE";
}

// A compiled custom script is either in mCustomAction or in the retired list, never in both,
// because ResetCustomAction clears the pointer after moving it. That is why nothing is deleted
// twice here.
ActionManager::~ActionManager()
{
    // At exit no thread runs any more.
    delete mCustomAction.script;
    for(SheepScript* script : mRetiredScripts)
    {
        delete script;
    }
}

void ActionManager::Init()
{
    // The test makes repeated calls harmless: a second one keeps the existing bar.
    if(mActionBar == nullptr)
    {
        mActionBar = new ActionBar();
        mActionBar->SetIsDestroyOnLoad(false);
    }
}

// IsCaseMet does not hold the played cases of these topics against them, so they can be offered
// again with a case that was already used.
bool ActionManager::IsIgnoredImplicitTopic(const std::string& topic)
{
    return IsAnyOf(topic, { "T_HANDSHAKE_A", "T_HANDSHAKE_B", "T_HANDSHAKE_C", "T_HANDSHAKE_D",
                            "T_HANDSHAKE_E", "T_DEAD_GUYS_X" });
}

// ---------------------------------------------------------------------------------------------
// Tables

void ActionManager::AddActionSet(const std::string& name)
{
    // A set that cannot be loaded is skipped without a message. The table stores the Action
    // pointers handed out by the asset rather than copies, so they are good only as long as those
    // actions exist.
    NVC* nvc = gAssetManager.LoadNVC(name, AssetScope::Scene);
    if(nvc == nullptr)
    {
        return;
    }
    gReportManager.Log("Generic", "Reading NVC file: " + name);
    for(const Action* action : nvc->GetAllActions())
    {
        CaseMap& cases = mActions[action->noun][action->verb];
        // The first action loaded for a noun, verb and case stays; a later duplicate is ignored.
        if(cases.find(action->caseLabel) != cases.end())
        {
            continue;
        }
        cases[action->caseLabel] = action;
        // A new noun gets the next free index, starting at 0, and is appended in the same step, so
        // mNouns[mNounIndex[noun]] is the noun again. Verbs below work alike. Case expressions are
        // evaluated with these indices, so list and map must not drift apart.
        if(mNounIndex.find(action->noun) == mNounIndex.end())
        {
            mNounIndex[action->noun] = static_cast<int32_t>(mNouns.size());
            mNouns.push_back(action->noun);
        }
        if(mVerbIndex.find(action->verb) == mVerbIndex.end())
        {
            mVerbIndex[action->verb] = static_cast<int32_t>(mVerbs.size());
            mVerbs.push_back(action->verb);
        }
    }
    for(const auto& [caseName, logic] : nvc->GetCaseLogic())
    {
        // emplace does not overwrite, so here too the logic loaded first for a case name is kept.
        mCaseLogic.emplace(caseName, logic);
    }
}

bool ActionManager::IsActionSetForTimeblock(const std::string& name, const Timeblock& timeblock) const
{
    // Both ends start out equal, so if the parser leaves them untouched the range is just this one
    // block.
    Timeblock first(1, 10);
    Timeblock last(1, 10);
    Timeblock::ParseTimeblockRange(name, first, last);
    // Both ends belong to the range: a set whose range ends at the given timeblock is still
    // loaded.
    return first <= timeblock && timeblock <= last;
}

void ActionManager::AddActionSetIfForTimeblock(const std::string& name, const Timeblock& timeblock)
{
    if(IsActionSetForTimeblock(name, timeblock))
    {
        AddActionSet(name);
    }
}

void ActionManager::AddGlobalActionSets(const Timeblock& timeblock)
{
    for(const char* name : mGlobalActionSets)
    {
        AddActionSetIfForTimeblock(name, timeblock);
    }
}

void ActionManager::AddInventoryActionSets(const Timeblock& timeblock)
{
    for(const char* name : mInventoryActionSets)
    {
        AddActionSetIfForTimeblock(name, timeblock);
    }
}

// Lists and index maps are emptied together, so numbering restarts at 0 with the next set.
// mUsedTopicCases is left alone: which topic cases were played outlasts a change of sets.
void ActionManager::ClearActionSets()
{
    mActions.clear();
    mCaseLogic.clear();
    mNouns.clear();
    mNounIndex.clear();
    mVerbs.clear();
    mVerbIndex.clear();
}

const std::string& ActionManager::GetNoun(int index) const
{
    // This test must come first: with no nouns the upper bound below would be -1, and std::clamp
    // is undefined when the upper bound is less than the lower.
    if(mNouns.empty()) { return kEmpty; }
    // An index out of range gives the nearest entry: with 5 nouns, -3 yields entry 0 and 9 yields
    // entry 4.
    return mNouns[std::clamp(index, 0, static_cast<int>(mNouns.size()) - 1)];
}

const std::string& ActionManager::GetVerb(int index) const
{
    if(mVerbs.empty()) { return kEmpty; }
    return mVerbs[std::clamp(index, 0, static_cast<int>(mVerbs.size()) - 1)];
}

// Uses find instead of operator[], so asking about an unknown noun or verb adds no empty entry to
// the table.
const ActionManager::CaseMap* ActionManager::FindCases(const std::string& noun, const std::string& verb) const
{
    auto nounIt = mActions.find(noun);
    if(nounIt == mActions.end()) { return nullptr; }
    auto verbIt = nounIt->second.find(verb);
    return verbIt != nounIt->second.end() ? &verbIt->second : nullptr;
}

// Tests run in a fixed order: an empty label holds, then logic loaded from the sets is consulted,
// then the built-in labels. Loaded logic therefore takes precedence over a built-in label of the
// same name.
bool ActionManager::IsCaseMet(const std::string& noun, const std::string& verb, const std::string& caseLabel,
                              VerbType verbType) const
{
    if(caseLabel.empty())
    {
        return true;
    }

    auto logicIt = mCaseLogic.find(caseLabel);
    if(logicIt != mCaseLogic.end())
    {
        // A topic case that has been played no longer holds, whatever its expression would say.
        // OnActionExecuteFinished records the played cases.
        if(verbType == VerbType::Topic && !IsIgnoredImplicitTopic(verb))
        {
            auto nounIt = mUsedTopicCases.find(noun);
            if(nounIt != mUsedTopicCases.end())
            {
                auto topicIt = nounIt->second.find(verb);
                if(topicIt != nounIt->second.end() && topicIt->second.count(caseLabel) > 0)
                {
                    return false;
                }
            }
        }
        // A case with an entry but no script has no condition to fail, so it holds.
        if(logicIt->second.script == nullptr)
        {
            return true;
        }
        // An expression needs both indices; names that no loaded action uses have none.
        auto nounIndex = mNounIndex.find(noun);
        auto verbIndex = mVerbIndex.find(verb);
        if(nounIndex == mNounIndex.end() || verbIndex == mVerbIndex.end())
        {
            return false;
        }
        return gSheepManager.Evaluate(logicIt->second.script, nounIndex->second, verbIndex->second);
    }

    if(IsAnyOf(caseLabel, { "ALL", "ROWIE_ALL", "NADIA_ALL" }))
    {
        // For a topic, ALL comes last, after as many plays as there are other cases. With 3 cases
        // in all, others is 2: it holds at a topic count of 2 and fails again at 3. With ALL
        // alone, others is 0 and it holds until the first play. If the topic has no cases, -1
        // matches no play count. The two character labels follow the same rule for topics, without
        // looking at who is being played.
        if(verbType == VerbType::Topic)
        {
            const CaseMap* cases = FindCases(noun, verb);
            const int others = cases != nullptr ? static_cast<int>(cases->size()) - 1 : -1;
            return others == gGameProgress.GetTopicCount(noun, verb);
        }
        if(StringUtil::EqualsIgnoreCase(caseLabel, "ALL")) { return true; }
        if(StringUtil::EqualsIgnoreCase(caseLabel, "ROWIE_ALL"))
        {
            return StringUtil::EqualsIgnoreCase(Scene::GetEgoName(), "Rowan");
        }
        return StringUtil::EqualsIgnoreCase(Scene::GetEgoName(), "Nadia");
    }

    if(IsAnyOf(caseLabel, { "1ST_TIME", "2CD_TIME", "2ND_TIME", "3RD_TIME", "OTR_TIME" }))
    {
        int count = 0;
        // Topics and chats have counters of their own, so the count must come from the one that
        // belongs to the kind of verb.
        if(verbType == VerbType::Topic)
        {
            count = gGameProgress.GetTopicCount(noun, verb);
        }
        else if(StringUtil::EqualsIgnoreCase(verb, "Z_CHAT"))
        {
            count = gGameProgress.GetChatCount(noun);
        }
        else
        {
            count = gGameProgress.GetNounVerbCount(noun, verb);
        }
        // The count is of earlier plays, so the first time is 0 and the third is 2. OTR_TIME also
        // holds at counts where 2ND_TIME or 3RD_TIME does; the ranking in GetHighestPriorityAction
        // settles that. The last return serves both 2CD_TIME and 2ND_TIME.
        if(StringUtil::EqualsIgnoreCase(caseLabel, "1ST_TIME")) { return count == 0; }
        if(StringUtil::EqualsIgnoreCase(caseLabel, "3RD_TIME")) { return count == 2; }
        if(StringUtil::EqualsIgnoreCase(caseLabel, "OTR_TIME")) { return count > 0; }
        return count == 1;
    }

    // HasTopicsLeft gathers the noun's topics and so comes back into this method with
    // VerbType::Topic for each of their cases.
    if(StringUtil::EqualsIgnoreCase(caseLabel, "DIALOGUE_TOPICS_LEFT")) { return HasTopicsLeft(noun); }
    if(StringUtil::EqualsIgnoreCase(caseLabel, "NOT_DIALOGUE_TOPICS_LEFT")) { return !HasTopicsLeft(noun); }
    // No check is needed here: for the sets named in the two tables, the timeblock was already
    // tested before loading.
    if(IsAnyOf(caseLabel, { "TIME_BLOCK", "TIME_BLOCK_OVERRIDE" })) { return true; }
    if(StringUtil::EqualsIgnoreCase(caseLabel, "EGG")) { return false; }

    std::printf("Unknown NVC case %s\n", caseLabel.c_str());
    // An unknown label counts as not met, so its action is not offered.
    return false;
}

// Returns null when the pair is unknown or when none of its cases holds. This looks at the exact
// noun and verb; wildcards and noun groups are left to GetAction and GetActions.
const Action* ActionManager::GetHighestPriorityAction(const std::string& noun, const std::string& verb,
                                                      VerbType verbType) const
{
    const CaseMap* cases = FindCases(noun, verb);
    if(cases == nullptr)
    {
        return nullptr;
    }

    const Action* best = nullptr;
    // Zero lies below every rank given out below, so the first ranked action is always taken and
    // best is set before it is dereferenced.
    int bestPriority = 0;
    for(const auto& [label, action] : *cases)
    {
        if(!IsCaseMet(noun, verb, label, verbType))
        {
            continue;
        }
        // The more specific the label, the higher its rank. On a first use both ALL (1) and
        // 1ST_TIME (8) hold and 1ST_TIME wins; after one play OTR_TIME (4) loses to 2ND_TIME (8).
        int priority = 0;
        if(IsAnyOf(label, { "ALL", "ALL_INV" })) { priority = 1; }
        else if(IsAnyOf(label, { "ROWIE_ALL", "NADIA_ALL", "ROWIE_ALL_INV", "NADIA_ALL_INV" })) { priority = 2; }
        else if(StringUtil::EqualsIgnoreCase(label, "TIME_BLOCK")) { priority = 3; }
        else if(StringUtil::EqualsIgnoreCase(label, "OTR_TIME")) { priority = 4; }
        else if(IsAnyOf(label, { "DIALOGUE_TOPICS_LEFT", "NOT_DIALOGUE_TOPICS_LEFT" })) { priority = 5; }
        else if(StringUtil::EqualsIgnoreCase(label, "TIME_BLOCK_OVERRIDE")) { priority = 6; }
        else if(StringUtil::StartsWithIgnoreCase(label, "1ST_TIME") || StringUtil::StartsWithIgnoreCase(label, "2CD_TIME") ||
                StringUtil::StartsWithIgnoreCase(label, "2ND_TIME") || StringUtil::StartsWithIgnoreCase(label, "3RD_TIME"))
        {
            // Tested by prefix and ahead of the loaded logic, so a longer label such as
            // 1ST_TIME_X, which needs logic of its own to hold, ranks 8 and not 7.
            priority = 8;
        }
        else if(mCaseLogic.find(label) != mCaseLogic.end()) { priority = 7; }
        else
        {
            std::printf("Unaccounted for case label %s!\n", label.c_str());
            // A label without a rank is left out even though its case holds.
            continue;
        }

        // Being strictly greater, this keeps the action found first on a tie, except for rank 7,
        // which has its own tie-break below.
        if(priority > bestPriority)
        {
            best = action;
            bestPriority = priority;
        }
        else if(priority == 7 && bestPriority == 7)
        {
            // Several expression cases can hold at once. The larger rangeKind wins, and with equal
            // kinds the label that sorts first, so the choice does not hang on the order in which
            // the map is walked.
            if(action->rangeKind > best->rangeKind ||
               (action->rangeKind == best->rangeKind && CaseLabelSortsBefore(label, best->caseLabel)))
            {
                best = action;
            }
        }
    }
    return best;
}

// Tries the exact pair, then the noun with any item, then any object with the verb, then any
// object with any item; the first hit wins. The two item steps apply only if the verb is an
// inventory item. A specific noun with a generic item thus beats a generic noun with the specific
// item.
const Action* ActionManager::GetAction(const std::string& noun, const std::string& verb) const
{
    if(const Action* action = GetHighestPriorityAction(noun, verb, VerbType::Verb))
    {
        return action;
    }
    const bool isItem = gVerbManager.IsInventoryItem(verb);
    if(isItem)
    {
        if(const Action* action = GetHighestPriorityAction(noun, "ANY_INV_ITEM", VerbType::Verb))
        {
            return action;
        }
    }
    if(const Action* action = GetHighestPriorityAction("ANY_OBJECT", verb, VerbType::Verb))
    {
        return action;
    }
    if(isItem)
    {
        return GetHighestPriorityAction("ANY_OBJECT", "ANY_INV_ITEM", VerbType::Verb);
    }
    return nullptr;
}

void ActionManager::AddActionsToMap(const std::string& noun, VerbType verbType,
                                    std::unordered_map<std::string, const Action*>& map) const
{
    auto nounIt = mActions.find(noun);
    if(nounIt == mActions.end())
    {
        return;
    }
    for(const auto& [verb, cases] : nounIt->second)
    {
        // ANY_INV_ITEM is a wildcard that GetAction resolves, not an item that could have a
        // button.
        if(StringUtil::EqualsIgnoreCase(verb, "ANY_INV_ITEM"))
        {
            continue;
        }
        bool ofType = false;
        switch(verbType)
        {
        case VerbType::Verb: ofType = gVerbManager.IsVerb(verb); break;
        case VerbType::InventoryItem: ofType = gVerbManager.IsInventoryItem(verb); break;
        case VerbType::Topic: ofType = gVerbManager.IsTopic(verb); break;
        }
        if(!ofType)
        {
            continue;
        }
        if(const Action* action = GetHighestPriorityAction(noun, verb, verbType))
        {
            // Overwrites what an earlier call stored for this verb. If no case holds, the earlier
            // entry stays, so a more general action still shows through.
            map[verb] = action;
        }
    }
}

// Collects at most one action per verb. Sources are added from weak to strong: ANY_OBJECT, the
// noun itself, then the matching groups in table order, each replacing earlier entries for the
// same verb. TULLEY, for example, matches three groups, and SORREL_TULL_VARGA, the last of them,
// wins where they share a verb.
std::vector<const Action*> ActionManager::GetActions(const std::string& noun, VerbType verbType) const
{
    static const AliasGroup kGroups[] = {
        { { "LADY_ASHCOMBE", "ILSA" }, {}, "LADY_A_ILSA" },
        { { "NADIA", "TULLEY" }, {}, "NADIA_N_TULL" },
        { { "ROWAN", "TULLEY" }, {}, "ROWIE_N_TULL" },
        { { "PENROD", "VARGA" }, {}, "PENROD_N_VARGA" },
        { { "FENWICK", "STRATHEY" }, {}, "TWO_MEN" },
        { { "TULLEY", "SORREL", "VARGA" }, {}, "SORREL_TULL_VARGA" },
        { { "DEAD_CLOTHES_HE1", "DEAD_CLOTHES_HE2" }, {}, "DEAD_CLOTHES" },
        { { "DEAD_THROAT_HE1", "DEAD_THROAT_HE2" }, {}, "DEAD_THROATS" },
        { { "DEAD_FACES_HE1", "DEAD_FACES_HE2" }, {}, "DEAD_FACES" },
        { { "FOUR_ANGELS1", "FOUR_ANGELS2", "FOUR_ANGELS3", "FOUR_ANGELS4" }, {}, "FOUR_ANGELS" },
        { {}, { "LSR_" }, "LSR" },
        { {}, { "SORREL" }, "CORINNE" },
        { { "ILSA", "TOMAS", "VARGA" }, { "LADY_ASHCOMBE" }, "BRIDGE_PLAYERS" },
    };

    std::unordered_map<std::string, const Action*> map;
    AddActionsToMap("ANY_OBJECT", verbType, map);
    AddActionsToMap(noun, verbType, map);
    for(const AliasGroup& group : kGroups)
    {
        bool matches = IsAnyOf(noun, group.equals);
        for(const char* prefix : group.prefixes)
        {
            matches = matches || StringUtil::StartsWithIgnoreCase(noun, prefix);
        }
        if(matches)
        {
            AddActionsToMap(group.group, verbType, map);
        }
    }
    // TALK and Z_CHAT are not offered together; while TALK is available, the chat is dropped.
    if(map.count("TALK") > 0)
    {
        map.erase("Z_CHAT");
    }

    // The order of the result follows the hash map and means nothing; the bar sorts the actions
    // when it shows them.
    std::vector<const Action*> actions;
    actions.reserve(map.size());
    for(const auto& [verb, action] : map)
    {
        actions.push_back(action);
    }
    return actions;
}

// Topics from ANY_OBJECT and from matching groups count too, so this can be true for a noun that
// has no topics of its own.
bool ActionManager::HasTopicsLeft(const std::string& noun) const
{
    return !GetActions(noun, VerbType::Topic).empty();
}

// ---------------------------------------------------------------------------------------------
// Running actions

bool ActionManager::RefuseWhilePlaying(const Action& action)
{
    if(mCurrentAction == nullptr)
    {
        return false;
    }
    // A refused action leaves just this log entry: its finish callback is not called, so a caller
    // must not rely on hearing back.
    gReportManager.Log("Actions", "Skipping NVC " + action.ToString() + " - another action is in progress");
    return true;
}

void ActionManager::ExecuteAction(const Action* action, const std::function<void(const Action*)>& finish, bool log)
{
    ExecuteActionInternal(action, finish, true, log);
}

bool ActionManager::ExecuteAction(const std::string& noun, const std::string& verb,
                                  const std::function<void(const Action*)>& finish)
{
    const Action* action = GetHighestPriorityAction(noun, verb, VerbType::Verb);
    ExecuteActionInternal(action, finish, true, true);
    // True means an action was found, not that it played: one refused because another is running
    // still returns true.
    return action != nullptr;
}

// Differs from the normal start in that no topic bar or talk follows at the end. It still occupies
// mCurrentAction and so blocks other actions.
bool ActionManager::ExecuteBackgroundAction(const std::string& noun, const std::string& verb)
{
    const Action* action = GetHighestPriorityAction(noun, verb, VerbType::Verb);
    ExecuteActionInternal(action, nullptr, false, true);
    return action != nullptr;
}

bool ActionManager::IsScriptRunning(SheepScript* script)
{
    for(const SheepInstance* instance : gSheepManager.vm.mInstances)
    {
        // An instance may outlast its run, so matching the script is not enough; only a positive
        // reference count means it is in use.
        if(instance->mScript == script && instance->mRefCount > 0)
        {
            return true;
        }
    }
    return false;
}

void ActionManager::FreeRetiredScripts()
{
    // Running scripts move to the front, and the tail is freed and cut off. std::partition keeps
    // each pointer exactly once, whereas std::remove_if would leave unspecified values in the
    // tail, which must not be deleted.
    auto unused = std::partition(mRetiredScripts.begin(), mRetiredScripts.end(),
                                 [](SheepScript* script) { return IsScriptRunning(script); });
    for(auto it = unused; it != mRetiredScripts.end(); ++it)
    {
        delete *it;
    }
    mRetiredScripts.erase(unused, mRetiredScripts.end());
}

void ActionManager::ResetCustomAction(const std::string& noun, const std::string& verb, const std::string& caseLabel,
                                      const std::string& text)
{
    // The last custom script may still be unwinding (its thread calls back before it lets
    // go of the script), so it is only freed once no thread runs it.
    if(mCustomAction.script != nullptr)
    {
        mRetiredScripts.push_back(mCustomAction.script);
        mCustomAction.script = nullptr;
    }
    // Comes after the push above, so a script that is already idle is freed in this same call.
    FreeRetiredScripts();
    mCustomAction.noun = noun;
    mCustomAction.verb = verb;
    mCustomAction.caseLabel = caseLabel;
    mCustomAction.scriptText = text;
    // ExecuteActionInternal takes a non-empty function name as the sign to call a function, so a
    // leftover name would make it ignore newly compiled text.
    mCustomFunctionScript = nullptr;
    mCustomFunctionName.clear();
}

void ActionManager::ExecuteCustomAction(const std::string& noun, const std::string& verb, const std::string& caseLabel,
                                        const std::string& sheepText,
                                        const std::function<void(const Action*)>& finish)
{
    // The check uses a separate record because the running action may be mCustomAction itself;
    // filling that in before the refusal would change the action being played.
    Action request;
    request.noun = noun;
    request.verb = verb;
    request.caseLabel = caseLabel;
    request.scriptText = sheepText;
    if(RefuseWhilePlaying(request))
    {
        return;
    }
    ResetCustomAction(noun, verb, caseLabel, sheepText);
    // The braces make the text a block, so "wait X()" is compiled as "{ wait X() }". If this
    // yields a null script, the action ends as soon as it starts.
    mCustomAction.script = gSheepManager.Compile("ActionSheep", "{ " + sheepText + " }");
    ExecuteActionInternal(&mCustomAction, finish, true, true);
}

void ActionManager::ExecuteSheepAction(const std::string& sheepText, const std::function<void(const Action*)>& finish)
{
    ExecuteCustomAction("SHEEP_COMMAND", "NONE", "NONE", sheepText, finish);
}

void ActionManager::ExecuteSheepAction(const std::string& sheepScriptName, const std::string& functionName,
                                       const std::function<void(const Action*)>& finish)
{
    // The function is called directly rather than through Sheep text made from the names.
    const std::string text = "wait CallSheep(\"" + sheepScriptName + "\", \"" + functionName + "\")";
    Action request;
    request.noun = "SHEEP_COMMAND";
    request.verb = "NONE";
    request.caseLabel = "NONE";
    request.scriptText = text;
    if(RefuseWhilePlaying(request))
    {
        return;
    }
    // Leaves mCustomAction.script null; the text is kept for the record and is not compiled. With
    // an empty function name there is then nothing to run, and the action finishes at once.
    ResetCustomAction("SHEEP_COMMAND", "NONE", "NONE", text);
    mCustomFunctionScript = gAssetManager.LoadSheep(sheepScriptName, AssetScope::Scene);
    mCustomFunctionName = functionName;
    ExecuteActionInternal(&mCustomAction, finish, true, true);
}

void ActionManager::ExecuteDialogueAction(const std::string& dialogueId, int lineCount,
                                          const std::function<void(const Action*)>& finish)
{
    // The id is pasted into Sheep source: anything but one word could change the script.
    if(!IsSheepIdentifier(dialogueId, false))
    {
        gReportManager.Log("Error", "Refusing dialogue id '" + dialogueId + "': not a plain name.");
        // Unlike a refusal while another action plays, this reports back with null, so the caller
        // can carry on.
        if(finish) { finish(nullptr); }
        return;
    }
    // The id E1 with 2 lines becomes: wait StartDialogue("E1", 2).
    ExecuteSheepAction("wait StartDialogue(\"" + dialogueId + "\", " + std::to_string(lineCount) + ")", finish);
}

// All ways of starting an action meet here. A null action calls finish with null straight away and
// leaves the play state untouched.
void ActionManager::ExecuteActionInternal(const Action* action, const std::function<void(const Action*)>& finish,
                                          bool continueConversation, bool log)
{
    if(action == nullptr)
    {
        if(finish) { finish(nullptr); }
        return;
    }
    if(RefuseWhilePlaying(*action))
    {
        return;
    }

    // This state must be complete before anything runs: an action without a script reaches
    // OnActionExecuteFinished within this very call, which reads all of it.
    mCurrentAction = action;
    mFinishCallback = finish;
    mContinueConversation = continueConversation;
    if(log)
    {
        gReportManager.Log("Actions", "Playing NVC " + action->ToString());
    }
    ++mActionId;
    // Without a scene there is no camera whose field of view an action could change.
    if(GameCamera* camera = GetSceneCamera())
    {
        // Paired with RestoreFov in OnActionExecuteFinished, so a field of view changed by the
        // script does not outlast the action.
        camera->SaveFov();
    }
    // A skip uses this frame to stop the sounds begun since the action started.
    mActionStartFrame = Kelvane::sInstance != nullptr ? Kelvane::sInstance->GetFrameNumber() : 0;

    // Compared by address, since the function name belongs to the custom record alone and says
    // nothing about an action from a set.
    if(action == &mCustomAction && !mCustomFunctionName.empty())
    {
        gSheepManager.Execute(mCustomFunctionScript, mCustomFunctionName,
                              [this]() { OnActionExecuteFinished(); }, "SceneLayer");
    }
    else if(action->script == nullptr)
    {
        OnActionExecuteFinished();
    }
    else
    {
        gSheepManager.Execute(action->script, [this]() { OnActionExecuteFinished(); }, "SceneLayer");
    }
}

void ActionManager::OnActionExecuteFinished()
{
    const Action* action = mCurrentAction;
    mLastAction = action;
    // Cleared before any callback runs, as otherwise an action started from the callback or by the
    // steps below would be refused.
    mCurrentAction = nullptr;
    // Covers a script that ends after ResetPlayState has dropped its action: nothing is counted or
    // called.
    if(action == nullptr)
    {
        return;
    }

    if(GameCamera* camera = GetSceneCamera())
    {
        camera->RestoreFov();
    }

    // Copies: the callback may start a custom action, which rewrites the custom record.
    const std::string noun = action->noun;
    const std::string verb = action->verb;
    const std::string talkTo = action->talkTo;
    const bool isTopic = gVerbManager.IsTopic(verb);
    // Counts and played cases are updated before the callback and the topic bar, so the bar built
    // below already leaves out the case just played.
    if(isTopic)
    {
        gGameProgress.IncTopicCount(noun, verb);
        mUsedTopicCases[noun][verb].insert(action->caseLabel);
    }
    const bool isChat = StringUtil::EqualsIgnoreCase(verb, "Z_CHAT");
    if(isChat)
    {
        gGameProgress.IncChatCount(noun);
    }

    if(mFinishCallback)
    {
        // Moved out and cleared before the call, because the callback may start an action that
        // stores its own finish callback; clearing afterwards would wipe that one.
        std::function<void(const Action*)> callback = std::move(mFinishCallback);
        mFinishCallback = nullptr;
        callback(action);
    }

    if(mContinueConversation)
    {
        // The first match decides. Talking leads to the topics of the same noun, an action with
        // talkTo leads to that noun, a topic returns to the bar, a chat ends the conversation, and
        // other verbs reopen the bar only during a conversation.
        if(StringUtil::EqualsIgnoreCase(verb, "TALK"))
        {
            ShowTopicBar(noun);
        }
        else if(!talkTo.empty())
        {
            const Action* talk = GetAction(talkTo, "TALK");
            // The talk action plays only if topics remain, and its own end then opens the bar.
            // Otherwise ShowTopicBar is called directly: it shows topics when there are some but
            // no talk action, and ends the conversation when there are none.
            if(talk != nullptr && HasTopicsLeft(talkTo))
            {
                ExecuteAction(talk, nullptr, true);
            }
            else
            {
                ShowTopicBar(talkTo);
            }
        }
        else if(isTopic)
        {
            ShowTopicBar(noun);
        }
        else if(isChat)
        {
            OnActionBarCanceled();
        }
        else if(gDialogueManager.InConversation())
        {
            ShowTopicBar(noun);
        }
    }

    // If a follow-up action has started, the waiters stay queued until it ends too. During a skip
    // they are held back, and PerformPendingActionSkip releases them once its own state is reset.
    if(mCurrentAction == nullptr && !mSkipRequested && !mSkipInProgress)
    {
        SendAllActionsFinishedCallbacks();
    }
}

void ActionManager::ShowActionBar(const std::string& noun, bool centerOnPointer,
                                  const std::function<void(const Action*)>& selectCallback)
{
    if(mActionBar == nullptr)
    {
        return;
    }
    mActionBar->Show(noun, VerbType::Verb, GetActions(noun, VerbType::Verb), selectCallback,
                     [this]() { OnActionBarCanceled(); }, centerOnPointer);
}

void ActionManager::ShowTopicBar(const std::string& noun, bool centerOnPointer,
                                 const std::function<void(const Action*)>& selectCallback)
{
    std::vector<const Action*> actions = GetActions(noun, VerbType::Topic);
    // With no topics left, the conversation is ended as if the player had cancelled, without
    // showing a bar.
    if(actions.empty())
    {
        OnActionBarCanceled();
        return;
    }
    // Added after the empty test, so that CANCEL alone does not keep a conversation open.
    // GetAction is used so that an ANY_OBJECT entry can supply it.
    if(const Action* cancel = GetAction(noun, "CANCEL"))
    {
        actions.push_back(cancel);
    }
    if(mActionBar != nullptr)
    {
        mActionBar->Show(noun, VerbType::Topic, actions, selectCallback, [this]() { OnActionBarCanceled(); },
                         centerOnPointer);
    }
}

bool ActionManager::IsActionBarShowing() const
{
    return mActionBar != nullptr && mActionBar->IsShowing();
}

void ActionManager::HideActionBar(bool cancel) const
{
    if(mActionBar != nullptr)
    {
        mActionBar->Hide(cancel);
    }
}

// The ending function is played as an action in its own right, so it is refused if another action
// is running at that moment.
void ActionManager::OnActionBarCanceled()
{
    ExecuteSheepAction("GLB_ALL", "CodeCallEndConv$", nullptr);
}

void ActionManager::WaitForActionsToComplete(const std::function<void()>& callback)
{
    if(!callback)
    {
        return;
    }
    // A requested or running skip counts as busy even with no current action. When idle, the
    // callback runs before this method returns.
    if(mCurrentAction != nullptr || mSkipRequested || mSkipInProgress)
    {
        mActionsFinishedCallbacks.push_back(callback);
        return;
    }
    callback();
}

void ActionManager::SendAllActionsFinishedCallbacks()
{
    // The list is moved out first because a callback may register another waiter; appending to the
    // vector being walked could invalidate the loop. Such a newcomer waits for the next round.
    std::vector<std::function<void()>> callbacks = std::move(mActionsFinishedCallbacks);
    mActionsFinishedCallbacks.clear();
    for(auto& callback : callbacks)
    {
        callback();
    }
}

void ActionManager::PerformPendingActionSkip()
{
    if(!mSkipRequested)
    {
        return;
    }
    // The request is used up even when nothing is playing, so it cannot skip an action that starts
    // later.
    mSkipRequested = false;
    if(mCurrentAction == nullptr || mSkipInProgress)
    {
        return;
    }

    // Must be set before stepping: it makes a nested call return above and stops
    // OnActionExecuteFinished from sending the callbacks in the middle of a step.
    mSkipInProgress = true;
    gAudioManager.StopOnOrAfterFrame(mActionStartFrame);

    Stopwatch stopwatch;
    int steps = 0;
    // An action waiting on the player (or on something that never ends) must not freeze
    // the game: the skip gives up after a bounded stretch of game time.
    while(mCurrentAction != nullptr && Kelvane::sInstance != nullptr && steps < kMaxSkipSteps)
    {
        // Each step advances the world by 0.1, so 50 steps cover 5.0 of game time. The loop tests
        // for any current action, so follow-up actions started at the end of the skipped one are
        // skipped as well.
        Kelvane::sInstance->UpdateGameWorld(0.1f);
        ++steps;
    }
    if(mCurrentAction != nullptr)
    {
        gReportManager.Log("Warning", "Skip gave up after " + std::to_string(steps) +
                                      " steps: the action still runs - " + mCurrentAction->ToString());
    }
    char line[128];
    std::snprintf(line, sizeof(line), "skipped %i times, skip duration: %i msec", steps,
                  static_cast<int>(stopwatch.GetMilliseconds()));
    gReportManager.Log("Console", line);

    // Done a second time for the sounds that were started during the steps.
    gAudioManager.StopOnOrAfterFrame(mActionStartFrame);
    gRQ3UI.HideAllCaptions();

    // Reset before the callbacks go out, so a callback that calls WaitForActionsToComplete finds
    // the manager idle.
    mSkipInProgress = false;
    // After a skip that gave up, the waiting callbacks go when the action really ends.
    if(mCurrentAction == nullptr)
    {
        SendAllActionsFinishedCallbacks();
    }
}

void ActionManager::OnPersist(PersistState& ps)
{
    if(BinaryWriter* writer = ps.GetBinaryWriter())
    {
        // The layout is a noun count, then per noun its name and topic count, then per topic its
        // name and set of case labels. The reading branch below has to follow the same order.
        writer->WriteULong(mUsedTopicCases.size());
        for(auto& [noun, topics] : mUsedTopicCases)
        {
            writer->WriteMedString(noun);
            writer->WriteULong(topics.size());
            for(auto& [topic, cases] : topics)
            {
                writer->WriteMedString(topic);
                ps.Xfer("", cases);
            }
        }
    }
    else if(BinaryReader* reader = ps.GetBinaryReader())
    {
        // Loading replaces the played topics instead of adding to them.
        mUsedTopicCases.clear();
        // Every noun and every topic takes at least a string length and a count.
        constexpr uint64_t kMinEntryBytes = 4 + 8;
        const uint64_t nounCount = reader->ReadULong();
        // Bounds the count by what the data could hold: with 120 bytes left, at most 10 entries of
        // 12 bytes fit. Dividing the remainder avoids the overflow that multiplying a huge count
        // could cause.
        if(!reader->OK() || nounCount > reader->GetRemaining() / kMinEntryBytes)
        {
            gReportManager.Log("Error", "Save data: bad count of played topic nouns.");
            // Returning here also leaves mActionId unread, since the reading position means
            // nothing after a bad count.
            return;
        }
        for(uint64_t i = 0; i < nounCount && reader->OK(); ++i)
        {
            const std::string noun = reader->ReadString32();
            const uint64_t topicCount = reader->ReadULong();
            if(!reader->OK() || topicCount > reader->GetRemaining() / kMinEntryBytes)
            {
                gReportManager.Log("Error", "Save data: bad count of played topics.");
                mUsedTopicCases.clear();
                return;
            }
            for(uint64_t j = 0; j < topicCount && reader->OK(); ++j)
            {
                const std::string topic = reader->ReadString32();
                PersistState::StringSet set;
                ps.Xfer("", set);
                // A topic is stored only if its whole set was read, so data that breaks off adds
                // no partial entry.
                if(reader->OK())
                {
                    mUsedTopicCases[noun][topic].insert(set.begin(), set.end());
                }
            }
        }
    }
    // Follows the topics both when saving and when loading.
    ps.Xfer("mActionId", mActionId);
}

// Callbacks are dropped without being called, so whoever waited hears nothing. The played topics
// and mActionId are kept.
void ActionManager::ResetPlayState()
{
    mCurrentAction = nullptr;
    mLastAction = nullptr;
    mManualActionCount = 0;
    mSkipRequested = false;
    mSkipInProgress = false;
    mFinishCallback = nullptr;
    mActionsFinishedCallbacks.clear();
}
