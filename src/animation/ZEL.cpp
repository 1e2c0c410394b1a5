/*
 * Turns autoscript text into a list of executable nodes. Load cuts the text into lines and tokens,
 * and ParseLine appends a node to mNodes for a well-formed command or reports what is missing.
 * ParseState carries the open ONEOF group, the labels and the pending jumps from line to line;
 * jumps are filled in after the last line, once node indexes are known. Autoscripts named inside
 * an autoscript are loaded during parsing, and the per-thread sLoading stack stops scripts that
 * name each other from recursing without end.
 */
#include "ZEL.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include "AssetManager.h"
#include "Localizer.h"
#include "StringTokenizer.h"
#include "StringUtil.h"
#include "ZelNodes.h"

TYPEINFO_INIT(ZEL, Asset, 0);

void ZEL::InitTypeInfo()
{
}

namespace
{
    // The autoscripts this thread is parsing, outermost first.
    thread_local std::vector<ZEL*> sLoading;

    // Beyond this many nested autoscripts a further one is not loaded.
    constexpr size_t kMaxNestedLoads = 32;

    // Decimal from the start of the token; anything else gives 0, huge values saturate.
    int ParseInt(const std::string& token)
    {
        // Parsing stops at the first character that is not a digit, so "12abc" gives 12. The clamp
        // matters where long is wider than int, since the cast would otherwise change the value.
        const long value = std::strtol(token.c_str(), nullptr, 10);
        return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
    }

    float ParseFloat(const std::string& token)
    {
        // Text that does not start with a number gives 0.
        return std::strtof(token.c_str(), nullptr);
    }

    void Report(const std::string& message)
    {
        std::printf("%s\n", message.c_str());
    }

    // A variable names one of the letters 'A' to 'Z'; anything else has no place to live.
    bool IsVariableName(const std::string& token)
    {
        // Just the first character is tested: "Apple" passes and stands for variable A, while "a"
        // is refused.
        return !token.empty() && token[0] >= 'A' && token[0] <= 'Z';
    }

    // Cuts the comment, then trailing CR/NUL, then spaces, then tabs.
    std::string CleanLine(std::string line)
    {
        // The comment goes first so that blanks in front of it become trailing ones and can be
        // trimmed.
        const size_t comment = line.find("//");
        if(comment != std::string::npos)
        {
            line.erase(comment);
        }
        // Lines are split at '\n' alone, so a CR from a CR/LF ending would stay attached to the
        // last token; the loop removes several in a row.
        while(!line.empty() && (line.back() == '\r' || line.back() == '\0'))
        {
            line.pop_back();
        }
        StringUtil::Trim(line, ' ');
        StringUtil::Trim(line, '\t');
        return line;
    }

}

struct ZEL::ParseState
{
    // The ONEOF group that further ONEOF lines join.
    OneOfZelNode* openGroup = nullptr;
    // Compared with case; a later LABEL of the same name wins.
    std::map<std::string, int> labels;
    // A node's target field and the label it names.
    std::vector<std::pair<int*, std::string>> jumps;
};

ZEL::~ZEL()
{
    // Options of a ONEOF group are not in this list; the group deletes them itself.
    for(ZelNode* node : mNodes)
    {
        delete node;
    }
}

void ZEL::Load(uint8_t* data, uint32_t size)
{
    if(data == nullptr)
    {
        return;
    }
    ParseState state;
    // Pushed before parsing so that a nested script naming this one finds it in LoadZelNamed.
    sLoading.push_back(this);

    // The explicit size means the data needs no terminating NUL.
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    // Using <= is harmless after a final newline, which yields one empty line without tokens. For
    // "A\nB" (size 3) the lines start at 0 and 2, then start becomes 4 and the loop ends.
    while(start <= text.size())
    {
        size_t end = text.find('\n', start);
        if(end == std::string::npos)
        {
            end = text.size();
        }
        const std::string line = CleanLine(text.substr(start, end - start));
        start = end + 1;

        std::vector<std::string> tokens;
        // Commas and parentheses separate like spaces: "WAIT 1,5" becomes WAIT, 1 and 5. Tabs are
        // not separators.
        StringTokenizer tokenizer(line, { ' ', ',', '(', ')' });
        while(tokenizer.HasNext())
        {
            tokens.push_back(tokenizer.GetNext());
        }
        // Blank and comment-only lines stop here, so they do not close an open ONEOF group.
        if(!tokens.empty())
        {
            ParseLine(state, line, tokens);
        }
    }

    // Done after the last line so that a jump may name a label further down. A jump to an unknown
    // label keeps the target its node was created with.
    for(auto& jump : state.jumps)
    {
        auto it = state.labels.find(jump.second);
        if(it != state.labels.end())
        {
            *jump.first = it->second;
        }
    }

    // Pairs with the push above; a return added in between would leave this autoscript marked as
    // loading.
    sLoading.pop_back();
}

Animation* ZEL::LoadAnimationNamed(const std::string& name) const
{
    return gAssetManager.LoadAnimation(name, mScope);
}

ZEL* ZEL::LoadZelNamed(const std::string& name)
{
    // The comparison below is exact, so the name is sanitized and upper-cased before it is matched
    // against the names being loaded.
    const std::string assetName = StringUtil::ToUpperCopy(AssetManager::SanitizeAssetName(name, ".ZEL"));
    for(ZEL* loading : sLoading)
    {
        // If A names B and B names A, the stack is A, B when B's line is read, and B receives the
        // pointer to the half-parsed A. That is enough, because parsing stores the pointer without
        // looking at its nodes.
        if(loading->GetName() == assetName)
        {
            return loading;
        }
    }
    if(sLoading.size() >= kMaxNestedLoads)
    {
        Report("Autoscripts nested too deeply; not loading " + name);
        return nullptr;
    }
    return gAssetManager.LoadZEL(name, mScope);
}

// Expects at least one token. Arguments are checked before a node is created, so an early return
// leaves no node without an owner, and a skipped line takes up no index.
void ZEL::ParseLine(ParseState& state, const std::string& line, const std::vector<std::string>& tokens)
{
    // Keywords match in either case, while label names keep the case they were written in.
    const std::string keyword = StringUtil::ToUpperCopy(tokens[0]);
    const std::vector<std::string> args(tokens.begin() + 1, tokens.end());
    auto has = [&args](size_t count) { return args.size() >= count; };
    // Reports the message when fewer than count arguments are there.
    auto need = [&has](size_t count, const char* message) {
        if(has(count))
        {
            return true;
        }
        Report(message);
        return false;
    };
    // Variables live only in the letters 'A' to 'Z': any other first character is refused.
    auto variableNamed = [&args](const std::string& statement) {
        // Reads args[0] unchecked, so callers must first make sure there is an argument.
        if(IsVariableName(args[0]))
        {
            return true;
        }
        Report("Invalid var name in " + statement + " (" + args[0] + "): variables are the letters A to Z");
        return false;
    };

    if(keyword != "ONEOF")
    {
        // Groups consist of consecutive ONEOF lines; another command between them, even a LABEL or
        // an unknown word, makes the next ONEOF start a new group.
        state.openGroup = nullptr;
    }

    if(keyword == "ANIM" || keyword == "ONEOF")
    {
        if(!need(1, "Missing anim name in ZEL file!"))
        {
            return;
        }
        AnimZelNode* node = new AnimZelNode();
        // A null animation is kept in the node, which then does nothing when executed.
        node->animation = LoadAnimationNamed(args[0]);
        // The chance is the third argument and the second is not read: "ANIM X 0 50" gives 50,
        // while "ANIM X 50" keeps the default.
        if(has(3))
        {
            node->chance = ParseInt(args[2]);
        }
        if(keyword == "ANIM")
        {
            mNodes.push_back(node);
            return;
        }
        if(state.openGroup == nullptr)
        {
            // The group enters mNodes once, with its first option, so three ONEOF lines in a row
            // take a single index.
            state.openGroup = new OneOfZelNode();
            mNodes.push_back(state.openGroup);
        }
        state.openGroup->options.push_back(node);
    }
    else if(keyword == "WAIT")
    {
        if(!need(1, "Missing min wait time in ZEL file!"))
        {
            return;
        }
        WaitZelNode* node = new WaitZelNode();
        node->minSeconds = ParseFloat(args[0]);
        // The upper bound is never below the lower one: "WAIT 5 2" waits exactly 5 seconds, as
        // "WAIT 5" does.
        node->maxSeconds = has(2) ? std::max(node->minSeconds, ParseFloat(args[1])) : node->minSeconds;
        if(has(3))
        {
            node->chance = ParseInt(args.back());
        }
        mNodes.push_back(node);
    }
    else if(keyword == "GOTO" || keyword == "LABEL")
    {
        if(!need(1, "Missing label name in ZEL file!"))
        {
            return;
        }
        if(keyword == "LABEL")
        {
            // The current count is the index the next node will get: after two nodes the label is
            // 2, the third node. A label at the end of the text therefore points one past the last
            // node.
            state.labels[args[0]] = static_cast<int>(mNodes.size());
            return;
        }
        GotoZelNode* node = new GotoZelNode();
        // The address of the target stays valid as mNodes grows, because the vector holds pointers
        // and the nodes themselves do not move.
        state.jumps.emplace_back(&node->target, args[0]);
        mNodes.push_back(node);
    }
    else if(keyword == "LOOP")
    {
        // No jump is recorded, so the target stays at the default of a new node.
        mNodes.push_back(new GotoZelNode());
    }
    else if(keyword == "SET")
    {
        if(!need(1, "Missing var name in SET"))
        {
            return;
        }
        if(!need(2, "Missing var value in SET"))
        {
            return;
        }
        if(!variableNamed("SET"))
        {
            return;
        }
        SetZelNode* node = new SetZelNode();
        node->variable = args[0][0];
        node->value = ParseInt(args[1]);
        mNodes.push_back(node);
    }
    else if(keyword == "INC" || keyword == "DEC")
    {
        if(!has(1))
        {
            Report("Missing var name in " + keyword);
            return;
        }
        if(!variableNamed(keyword))
        {
            return;
        }
        if(keyword == "INC")
        {
            IncZelNode* node = new IncZelNode();
            node->variable = args[0][0];
            mNodes.push_back(node);
        }
        else
        {
            DecZelNode* node = new DecZelNode();
            node->variable = args[0][0];
            mNodes.push_back(node);
        }
    }
    else if(keyword == "IF")
    {
        static const char* const kMissing[] = { "Missing var name in IF", "Missing comparison operator in IF",
                                                "Missing value in IF", "Missing label name in IF" };
        // Reports the first gap and stops: "IF A =" prints the message for the missing value.
        // Passing the loop guarantees the four arguments read below.
        for(size_t i = 0; i < 4; ++i)
        {
            if(!need(i + 1, kMissing[i]))
            {
                return;
            }
        }
        uint8_t comparison = 0;
        // The first character of the operator decides. The codes must agree with the switch in
        // IfZelNode::Execute.
        switch(args[1][0])
        {
        case '=': comparison = 0; break;
        case '<': comparison = 1; break;
        case '>': comparison = 2; break;
        default: Report("Invalid operation in IF"); return;
        }
        if(!variableNamed("IF"))
        {
            return;
        }
        IfZelNode* node = new IfZelNode();
        node->variable = args[0][0];
        node->comparison = comparison;
        node->value = ParseInt(args[2]);
        state.jumps.emplace_back(&node->target, args[3]);
        mNodes.push_back(node);
    }
    else if(keyword == "WALKTO")
    {
        if(!need(1, "Missing position in WALKTO"))
        {
            return;
        }
        // One argument is a position name and three are coordinates; two can be neither.
        if(args.size() == 2)
        {
            Report("Malformed X/Y/Z position in WALKTO");
            return;
        }
        WalkToZelNode* node = new WalkToZelNode();
        if(args.size() == 1)
        {
            node->positionName = args[0];
        }
        else
        {
            node->position = Vector3(ParseFloat(args[0]), ParseFloat(args[1]), ParseFloat(args[2]));
        }
        mNodes.push_back(node);
    }
    else if(keyword == "CHOOSEWALK")
    {
        ChooseWalkZelNode* node = new ChooseWalkZelNode();
        // An empty list is accepted; the node then finishes at once.
        node->positionNames = args;
        mNodes.push_back(node);
    }
    else if(keyword == "USE" || keyword == "USES" || keyword == "USETALK")
    {
        if(!need(1, "Incomplete USE statement"))
        {
            return;
        }
        // Chooses which of the player's two sets of interrupt settings the node changes when
        // executed.
        const bool talk = keyword == "USETALK";
        const std::string what = StringUtil::ToUpperCopy(args[0]);
        if(what == "IPOS")
        {
            if(!need(2, "Missing position in USE IPOS"))
            {
                return;
            }
            UseIPosZelNode* node = new UseIPosZelNode();
            node->positionName = args[1];
            // The animation is optional here, unlike the two required by CLEANUP.
            node->animation = has(3) ? LoadAnimationNamed(args[2]) : nullptr;
            node->talk = talk;
            mNodes.push_back(node);
        }
        else if(what == "CLEANUP")
        {
            if(!need(3, "Missing animation name in USE CLEANUP"))
            {
                return;
            }
            UseCleanupZelNode* node = new UseCleanupZelNode();
            node->animation = LoadAnimationNamed(args[1]);
            node->cleanupAnimation = LoadAnimationNamed(args[2]);
            node->talk = talk;
            mNodes.push_back(node);
        }
        else if(what == "NEWIDLE")
        {
            if(!need(2, "Missing autoscript name in USE NEWIDLE"))
            {
                return;
            }
            UseNewIdleZelNode* node = new UseNewIdleZelNode();
            // May be null when nesting is too deep, or an autoscript still being parsed; the node
            // is added either way.
            node->zel = LoadZelNamed(args[1]);
            node->talk = talk;
            mNodes.push_back(node);
        }
        else if(what == "CLEARFLAG")
        {
            if(!need(2, "Missing flag name in USE CLEARFLAG"))
            {
                return;
            }
            UseClearFlagZelNode* node = new UseClearFlagZelNode();
            node->flag = args[1];
            node->talk = talk;
            mNodes.push_back(node);
        }
    }
    else if(keyword == "NEWIDLE")
    {
        if(!need(1, "Missing autoscript name in NEWIDLE"))
        {
            return;
        }
        NewIdleZelNode* node = new NewIdleZelNode();
        node->zel = LoadZelNamed(args[0]);
        mNodes.push_back(node);
    }
    else if(keyword == "WHENNEAR" || keyword == "WHENNOLONGERNEAR")
    {
        static const char* const kMissing[] = { "Missing noun in WHENNEAR/WHENNOLONGERNEAR",
                                                "Missing distance in WHENNEAR/WHENNOLONGERNEAR",
                                                "Missing label in WHENNEAR/WHENNOLONGERNEAR" };
        for(size_t i = 0; i < 3; ++i)
        {
            if(!need(i + 1, kMissing[i]))
            {
                return;
            }
        }
        WhenNearZelNode* node = new WhenNearZelNode();
        node->noLongerNear = keyword == "WHENNOLONGERNEAR";
        node->noun = args[0];
        node->distance = ParseFloat(args[1]);
        // The optional fourth argument replaces the player's owner as the other end of the
        // distance: without it the name is empty and CheckCondition measures from the owner.
        node->otherNoun = has(4) ? args[3] : std::string();
        state.jumps.emplace_back(&node->target, args[2]);
        mNodes.push_back(node);
    }
    else if(keyword == "DLG")
    {
        if(!need(1, "Missing yak in DLG"))
        {
            return;
        }
        const std::string& prefix = Localizer::GetLanguagePrefix();
        Animation* yak = gAssetManager.LoadYak(prefix + args[0], mScope);
        if(yak == nullptr)
        {
            Report("Couldn't load yak " + prefix + args[0] + " - falling back on English (E" + args[0] + ").");
            // For "DLG 123" the first attempt is the language prefix followed by 123, the second
            // is E123. If both fail no node is added, and later labels simply count one node
            // fewer.
            yak = gAssetManager.LoadYak("E" + args[0], mScope);
            if(yak == nullptr)
            {
                Report("Invalid yak " + args[0] + " specified in ZEL DLG (" + mName + ")");
                return;
            }
        }
        DialogueZelNode* node = new DialogueZelNode();
        node->yak = yak;
        mNodes.push_back(node);
    }
    else if(keyword == "LOCATION")
    {
        if(!need(1, "Missing location in LOCATION"))
        {
            return;
        }
        LocationZelNode* node = new LocationZelNode();
        node->location = args[0];
        mNodes.push_back(node);
    }
    else
    {
        Report("Unrecognized ZEL command: " + line);
    }
}
