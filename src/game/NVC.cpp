/*
 * Turns the text of an action table into action records and named case expressions, compiles their
 * scripts and answers lookups by noun and verb. Load does all the parsing: it groups the action
 * lines by noun, then makes a flat list of pointers into those groups, then reads the expressions
 * of LOGIC. The lookups that take a verb go through GetActions(noun), so an unknown noun gives an
 * empty or null answer and adds nothing to the map. The compiled scripts live until the destructor
 * deletes them.
 */
#include "NVC.h"

#include <algorithm>
#include <cstdio>

#include "IniParser.h"
#include "SheepManager.h"
#include "SheepScript.h"
#include "Timeblock.h"

TYPEINFO_INIT(NVC, Asset, 0);

const std::vector<Action> NVC::mEmptyActions;

void NVC::InitTypeInfo()
{
}

std::string Action::ToString() const
{
    return "'" + noun + ":" + verb + ":" + caseLabel + "': " + scriptText;
}

namespace
{
    // Without any tab and without surrounding blanks.
    std::string CleanLabel(const std::string& text)
    {
        std::string result;
        result.reserve(text.size());
        // Tabs are dropped wherever they stand, blanks only at the two ends: a tab, ALL and a
        // blank become ALL, while a blank inside a label stays.
        for(char c : text)
        {
            if(c != '\t') { result.push_back(c); }
        }
        StringUtil::Trim(result, ' ');
        return result;
    }

    bool ParseApproach(const std::string& keyword, Action::Approach& approach)
    {
        static const char* const kNames[] = {
            "None", "WalkTo", "Anim", "Near", "NearModel", "Region", "TurnTo", "TurnToModel", "WalkToSee"
        };
        // The position in kNames is the enum's value, so both lists must keep the same order:
        // WalkTo is found at 1 and becomes Approach::WalkTo.
        for(int i = 0; i < 9; ++i)
        {
            if(StringUtil::EqualsIgnoreCase(keyword, kNames[i]))
            {
                // None leaves whatever an earlier option set.
                if(i != 0) { approach = static_cast<Action::Approach>(i); }
                return true;
            }
        }
        return false;
    }
}

NVC::~NVC()
{
    // The scripts are deleted through the map alone. mAllActions points at the same records, and
    // walking it as well would delete each script twice.
    for(auto& [noun, actions] : mActionsByNoun)
    {
        for(Action& action : actions)
        {
            delete action.script;
        }
    }
    for(auto& [name, logic] : mCaseLogic)
    {
        delete logic.script;
    }
}

int32_t NVC::GetRangeKind(const std::string& name)
{
    Timeblock first(1, 10);
    Timeblock last(1, 10);
    Timeblock::ParseTimeblockRange(name, first, last);
    // The tests run from wide to narrow. Different days give 0 whatever the hours; on one day the
    // hours 0 to 23 give 1, 7 to 10 give 2, and 10 to 10 gives 3.
    if(first.GetDay() != last.GetDay()) { return 0; }
    if(first.GetHour() == 0 && last.GetHour() == 23) { return 1; }
    if(first.GetHour() != last.GetHour()) { return 2; }
    return 3;
}

void NVC::Load(uint8_t* data, uint32_t size)
{
    if(data == nullptr)
    {
        return;
    }
    IniParser parser(data, size);
    parser.ParseAll();
    const int32_t rangeKind = GetRangeKind(mName);

    IniSection actionSection = parser.GetSection("");
    for(const IniLine& line : actionSection.lines)
    {
        const std::vector<IniKeyValue>& items = line.entries;
        if(items.size() < 3)
        {
            std::printf("NVC %s: skipping a line with fewer than three items (%s)\n", mName.c_str(),
                        items.empty() ? "" : items[0].key.c_str());
            continue;
        }

        Action action;
        action.rangeKind = rangeKind;
        action.noun = items[0].key;
        action.verb = items[1].key;
        action.caseLabel = CleanLabel(items[2].key);
        // The options may come in any order, and a repeated one overwrites the earlier value.
        for(size_t i = 3; i < items.size(); ++i)
        {
            const std::string key = CleanLabel(items[i].key);
            const std::string& value = items[i].value;
            if(key.size() <= 4)
            {
                continue;
            }
            if(StringUtil::EqualsIgnoreCase(key, "Approach"))
            {
                if(!ParseApproach(value, action.approach))
                {
                    std::printf("ERROR: invalid approach %s\n", value.c_str());
                }
            }
            else if(StringUtil::StartsWithIgnoreCase(key, "Targe"))
            {
                action.target = value;
            }
            else if(StringUtil::EqualsIgnoreCase(key, "TalkTo"))
            {
                action.talkTo = value;
            }
            else if(StringUtil::EqualsIgnoreCase(key, "Script"))
            {
                action.scriptText = value;
            }
        }
        // A target without an approach means walking to it. This waits until all options are read,
        // since the target may stand before the approach. An explicit None ends up here too,
        // because it leaves the field at its default.
        if(action.approach == Action::Approach::None && !action.target.empty())
        {
            action.approach = Action::Approach::WalkTo;
        }
        // A text without its closing brace gets one, and an action without any script text becomes
        // a lone brace.
        if(action.scriptText.empty() || action.scriptText.back() != '}')
        {
            action.scriptText.push_back('}');
        }
        // A lone brace can only fail to compile; it leaves the action without a script.
        if(action.scriptText != "}")
        {
            action.script = gSheepManager.Compile("Case Evaluation", action.scriptText);
        }
        mActionsByNoun[action.noun].push_back(std::move(action));
    }

    // The pointers are taken only after the last push_back: a growing vector moves its records,
    // which would leave earlier pointers dangling.
    for(auto& [noun, actions] : mActionsByNoun)
    {
        for(const Action& action : actions)
        {
            mAllActions.push_back(&action);
        }
    }

    IniSection logicSection = parser.GetSection("LOGIC");
    for(const IniLine& line : logicSection.lines)
    {
        if(line.entries.empty())
        {
            continue;
        }
        std::string name = line.entries[0].key;
        StringUtil::Trim(name, ' ');
        // The first expression under a name stays, and names compare without case. Overwriting the
        // entry would also lose the only pointer to its compiled script.
        if(mCaseLogic.find(name) != mCaseLogic.end())
        {
            std::printf("Multiple case labels for %s\n", name.c_str());
            continue;
        }
        SheepScriptAndText& logic = mCaseLogic[name];
        logic.text = line.entries[0].value;
        logic.script = gSheepManager.CompileEval(logic.text);
    }
}

const std::vector<Action>& NVC::GetActions(const std::string& noun) const
{
    auto it = mActionsByNoun.find(noun);
    return it != mActionsByNoun.end() ? it->second : mEmptyActions;
}

std::vector<const Action*> NVC::GetActions(const std::string& noun, const std::string& verb) const
{
    std::vector<const Action*> result;
    for(const Action& action : GetActions(noun))
    {
        if(StringUtil::EqualsIgnoreCase(action.verb, verb))
        {
            result.push_back(&action);
        }
    }
    return result;
}

int NVC::GetActionsCount(const std::string& noun, const std::string& verb) const
{
    int count = 0;
    for(const Action& action : GetActions(noun))
    {
        if(StringUtil::EqualsIgnoreCase(action.verb, verb)) { ++count; }
    }
    return count;
}

const Action* NVC::GetAction(const std::string& noun, const std::string& verb) const
{
    for(const Action& action : GetActions(noun))
    {
        if(StringUtil::EqualsIgnoreCase(action.verb, verb)) { return &action; }
    }
    return nullptr;
}
