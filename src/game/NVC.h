#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Asset.h"
#include "StringUtil.h"

class SheepScript;

// One noun-verb-case entry of an action table: when VERB is used on NOUN and CASE holds,
// the player character approaches as given and the script runs.
struct Action
{
    enum class Approach : int32_t
    {
        None = 0,
        WalkTo,
        Anim,
        Near,
        NearModel,
        Region,
        TurnTo,
        TurnToModel,
        WalkToSee
    };

    std::string noun;
    std::string verb;
    std::string caseLabel;
    Approach approach = Approach::None;
    std::string target;
    std::string talkTo;
    std::string scriptText;
    // Not owned by the record.
    SheepScript* script = nullptr;
    // 0 (several days) to 3 (one time block): how narrow the table's time range is.
    int32_t rangeKind = 0;

    // 'NOUN:VERB:CASE': script text
    std::string ToString() const;
};

// A named case expression with its compiled form (null when it did not compile).
struct SheepScriptAndText
{
    std::string text;
    SheepScript* script = nullptr;
};

// An action table: the action lines of the unnamed section and the named case
// expressions of the section "LOGIC". Owns the scripts it compiles.
class NVC : public Asset
{
    TYPEINFO_SUB(NVC, Asset);
public:
    NVC() = default;
    NVC(const std::string& name, AssetScope scope) : Asset(name, scope) { }
    ~NVC() override;
    NVC(const NVC&) = delete;
    NVC& operator=(const NVC&) = delete;

    // Parses the text; the asset's name gives the time range of its actions.
    // Does not keep the buffer.
    void Load(uint8_t* data, uint32_t size);

    // The noun's actions in file order; a shared empty list for an unknown noun.
    const std::vector<Action>& GetActions(const std::string& noun) const;
    std::vector<const Action*> GetActions(const std::string& noun, const std::string& verb) const;
    int GetActionsCount(const std::string& noun, const std::string& verb) const;
    // The first of the noun's actions with that verb, or null.
    const Action* GetAction(const std::string& noun, const std::string& verb) const;

    const std::vector<const Action*>& GetAllActions() const { return mAllActions; }
    const std::unordered_map<std::string, SheepScriptAndText, StringUtil::CaseInsensitiveHash,
                             StringUtil::CaseInsensitiveCompare>& GetCaseLogic() const { return mCaseLogic; }

    // The narrowness of the range a table name encodes: 0 spans days, 1 a whole day,
    // 2 some hours of one day, 3 one time block.
    static int32_t GetRangeKind(const std::string& name);

private:
    // Pointers into mActionsByNoun, grouped by noun.
    std::vector<const Action*> mAllActions;
    std::unordered_map<std::string, std::vector<Action>, StringUtil::CaseInsensitiveHash,
                       StringUtil::CaseInsensitiveCompare> mActionsByNoun;
    std::unordered_map<std::string, SheepScriptAndText, StringUtil::CaseInsensitiveHash,
                       StringUtil::CaseInsensitiveCompare> mCaseLogic;

    static const std::vector<Action> mEmptyActions;
};
