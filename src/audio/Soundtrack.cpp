/*
 * Turns the text of a soundtrack into an ordered list of nodes that soundtrack players later step
 * through. Load walks the sections one by one: a sound or wait section becomes a node of its own,
 * while neighbouring PRS sections are held back and joined into one random-pick node when a
 * different section or the end of the text arrives. Section names and keys match whatever their
 * case. The soundtrack owns the finished nodes and frees them when it is destroyed.
 */
#include "Soundtrack.h"

#include <cstdio>

#include "IniParser.h"
#include "SoundtrackNodes.h"
#include "StringUtil.h"

TYPEINFO_INIT(Soundtrack, Asset, 0);

namespace
{
    // Reports the key without its value; parsing carries on with the next entry.
    void UnexpectedKey(const IniKeyValue& entry)
    {
        std::printf("Unexpected key: %s\n", entry.key.c_str());
    }

    bool Is(const IniKeyValue& entry, const char* key)
    {
        return StringUtil::EqualsIgnoreCase(entry.key, key);
    }
}

void Soundtrack::InitTypeInfo()
{
}

// Deletes through the base class, whose destructor is virtual, so a random-pick node also frees
// the sound nodes it holds. Those are not in mNodes themselves and so are freed once.
Soundtrack::~Soundtrack()
{
    for(SoundtrackNode* node : mNodes)
    {
        delete node;
    }
}

// Null or empty data leaves the soundtrack as it was.
void Soundtrack::Load(uint8_t* data, uint32_t size)
{
    if(data == nullptr || size == 0)
    {
        return;
    }
    IniParser parser(data, size);
    std::vector<SoundNode*> pending;
    // Closes the current run of PRS sections into a single node; with nothing pending it does
    // nothing. PRS, PRS, WAIT, PRS gives three nodes: a pick of two, a wait and a pick of one.
    auto flushPending = [this, &pending]() {
        if(!pending.empty())
        {
            PrsNode* node = new PrsNode();
            node->soundNodes = std::move(pending);
            // A moved-from vector has no promised contents; clearing makes it a known empty list
            // for the next run.
            pending.clear();
            mNodes.push_back(node);
        }
    };

    IniSection section;
    while(parser.ReadNextSection(section))
    {
        const std::string& name = section.name;
        // Has to happen before this section's own node is added, or the group would land after it.
        // SOUNDTRACK and unknown sections end a run too.
        if(!StringUtil::EqualsIgnoreCase(name, "PRS"))
        {
            flushPending();
        }

        if(StringUtil::EqualsIgnoreCase(name, "PRS"))
        {
            SoundNode* node = ParseSoundNodeFromSection(section);
            // The player reads the repeat limit and looping from the enclosing PrsNode, not from
            // the sound picked. A loop left on here would start a looping sound that the
            // soundtrack does not hold for. The section's Random stays in force.
            node->repeat = 0;
            node->loop = false;
            pending.push_back(node);
        }
        else if(StringUtil::EqualsIgnoreCase(name, "SOUND"))
        {
            mNodes.push_back(ParseSoundNodeFromSection(section));
        }
        else if(StringUtil::EqualsIgnoreCase(name, "WAIT"))
        {
            WaitNode* node = new WaitNode();
            for(const IniLine& line : section.lines)
            {
                for(const IniKeyValue& entry : line.entries)
                {
                    if(Is(entry, "MinWaitMs"))
                    {
                        node->minWaitMs = entry.GetValueAsInt();
                    }
                    else if(Is(entry, "MaxWaitMs"))
                    {
                        node->maxWaitMs = entry.GetValueAsInt();
                    }
                    else if(Is(entry, "Repeat"))
                    {
                        node->repeat = entry.GetValueAsInt();
                    }
                    else if(Is(entry, "Random"))
                    {
                        node->random = entry.GetValueAsInt();
                    }
                    else
                    {
                        UnexpectedKey(entry);
                    }
                }
            }
            mNodes.push_back(node);
        }
        else if(StringUtil::EqualsIgnoreCase(name, "SOUNDTRACK"))
        {
            for(const IniLine& line : section.lines)
            {
                for(const IniKeyValue& entry : line.entries)
                {
                    // A value other than the three below is passed over without a message, and the
                    // type stays as it was.
                    if(!Is(entry, "SoundType"))
                    {
                        UnexpectedKey(entry);
                    }
                    else if(StringUtil::EqualsIgnoreCase(entry.value, "Music"))
                    {
                        mSoundType = AudioType::Music;
                    }
                    else if(StringUtil::EqualsIgnoreCase(entry.value, "Ambient"))
                    {
                        mSoundType = AudioType::Ambient;
                    }
                    else if(StringUtil::EqualsIgnoreCase(entry.value, "SFX"))
                    {
                        mSoundType = AudioType::SFX;
                    }
                }
            }
        }
        else
        {
            std::printf("Unexpected section name: %s\n", name.c_str());
        }
        // Gives the next read an empty section to fill. The name above refers into this section,
        // so it must not be used past this point.
        section = IniSection();
    }
    // A run of PRS sections at the very end has no later section to close it.
    flushPending();
}

// Changes nothing in the soundtrack: the caller owns the returned node and has to store or delete
// it. Entries are applied in turn, so a key given twice keeps its last value.
SoundNode* Soundtrack::ParseSoundNodeFromSection(IniSection& section)
{
    SoundNode* node = new SoundNode();
    for(const IniLine& line : section.lines)
    {
        for(const IniKeyValue& entry : line.entries)
        {
            if(Is(entry, "Name"))
            {
                node->name = entry.value;
            }
            else if(Is(entry, "Volume"))
            {
                node->volume = entry.GetValueAsInt();
            }
            else if(Is(entry, "Repeat"))
            {
                node->repeat = entry.GetValueAsInt();
            }
            else if(Is(entry, "Random"))
            {
                node->random = entry.GetValueAsInt();
            }
            else if(Is(entry, "Loop"))
            {
                node->loop = entry.GetValueAsInt() != 0;
            }
            else if(Is(entry, "FadeInMs"))
            {
                node->fadeInMs = entry.GetValueAsInt();
            }
            else if(Is(entry, "FadeOutMs"))
            {
                node->fadeOutMs = entry.GetValueAsInt();
            }
            else if(Is(entry, "StopMethod"))
            {
                const int method = entry.GetValueAsInt();
                // Only 1 and 2 are kept; a 3 or a -1 becomes 0, the method that lets the sound
                // play out.
                node->stopMethod = method == 1 || method == 2 ? method : 0;
            }
            else if(Is(entry, "3D"))
            {
                node->is3D = entry.GetValueAsInt() != 0;
            }
            else if(Is(entry, "MinDist"))
            {
                node->minDist = entry.GetValueAsFloat();
            }
            else if(Is(entry, "MaxDist"))
            {
                node->maxDist = entry.GetValueAsFloat();
            }
            else if(Is(entry, "X"))
            {
                node->position.x = entry.GetValueAsFloat();
            }
            else if(Is(entry, "Y"))
            {
                node->position.y = entry.GetValueAsFloat();
            }
            else if(Is(entry, "Z"))
            {
                node->position.z = entry.GetValueAsFloat();
            }
            else if(Is(entry, "Follow"))
            {
                // Only the name is stored; the object is looked up each time the node runs, and
                // only for a 3D sound.
                node->follow = entry.value;
            }
            else
            {
                UnexpectedKey(entry);
            }
        }
    }
    return node;
}
