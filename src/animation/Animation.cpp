/*
 * Turns the text of an animation file into nodes filed by frame number, and answers lookups on
 * them. Load walks the sections, makes one node per usable line through NewNode and files it with
 * AddNode; lines of the RQ3 section go through ParseKeywordLine, which picks the node type by
 * keyword. mFrames owns the nodes, while mVertexAnimNodes keeps second pointers to the vertex
 * animation ones that Load makes, for the lookups by animation or model. Only when all sections
 * are read does Load pull nodes at or past the frame count back to the last frame, so the lookups
 * give final frame numbers only after it returns.
 */
#include "Animation.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "AnimationNodes.h"
#include "AssetManager.h"
#include "IniParser.h"
#include "Localizer.h"
#include "StringUtil.h"
#include "VertexAnimation.h"

TYPEINFO_INIT(Animation, Asset, 0);

void Animation::InitTypeInfo()
{
    TYPEINFO_VAR(Animation, VariableType::Int, mFrameCount);
    TYPEINFO_VAR(Animation, VariableType::Int, mFramesPerSecond);
}

namespace
{
    // Entry k of a line as text (a token with "=" is given back whole).
    std::string Text(const IniLine& line, size_t k)
    {
        // Equal key and value are the sign of a token without "=", so such a token is returned
        // once, not as "A=A". The index is not checked here or in the readers below: callers
        // compare the entry count first.
        const IniKeyValue& entry = line.entries[k];
        return entry.key == entry.value ? entry.key : entry.key + "=" + entry.value;
    }

    int Int(const IniLine& line, size_t k)
    {
        return line.entries[k].GetValueAsInt();
    }

    float Float(const IniLine& line, size_t k)
    {
        return line.entries[k].GetValueAsFloat();
    }

    bool Bool(const IniLine& line, size_t k)
    {
        return line.entries[k].GetValueAsBool();
    }

    // Entry first, then ", " and each later entry: the line's commas put back.
    std::string JoinFrom(const IniLine& line, size_t first)
    {
        std::string text = Text(line, first);
        for(size_t k = first + 1; k < line.entries.size(); ++k)
        {
            text += ", " + Text(line, k);
        }
        return text;
    }

    // An empty text gives '\0', which matches no case in the two switches below and so falls to
    // their default.
    char FirstLower(const std::string& text)
    {
        return text.empty() ? '\0' : StringUtil::ToLowerChar(text[0]);
    }

    // Only the first letter counts, in either case: "Eyes" and "e" both give 1. Anything
    // unrecognised, an empty text included, gives 2. The numbers end up in
    // FaceTexAnimNode::faceElement, so they must stay in step with whatever reads that field.
    int FaceTexElement(const std::string& letter)
    {
        switch(FirstLower(letter))
        {
        case 'h': return 0;
        case 'e': return 1;
        case 'l': return 3;
        case 'r': return 4;
        default: return 2;
        }
    }

    // Uses the same numbers as FaceTexElement for 'h' and 'e', but has no cases for 'l' and 'r':
    // where FaceTexElement gives 3 or 4 for those, this gives 2.
    int UnFaceTexElement(const std::string& letter)
    {
        switch(FirstLower(letter))
        {
        case 'h': return 0;
        case 'e': return 1;
        default: return 2;
        }
    }

    // Makes a node of the given kind on the line's frame.
    template<typename T>
    T* NewNode(const IniLine& line)
    {
        // The caller owns the new node until it passes it to AddNode. Callers therefore check the
        // entry count before coming here, so that a line which is too short is left without
        // anything allocated.
        T* node = new T();
        node->frameNumber = Int(line, 0);
        return node;
    }
}

// Nodes are deleted through mFrames alone. mVertexAnimNodes points to some of the same nodes, so
// deleting through it as well would free them twice.
Animation::~Animation()
{
    for(auto& entry : mFrames)
    {
        for(AnimNode* node : entry.second)
        {
            delete node;
        }
    }
}

// Takes ownership of the node and makes the frame's list if there is none yet. It neither sets
// node->frameNumber nor touches mVertexAnimNodes, so the caller must keep both in step with the
// frame it passes. Each node added at the front goes before those already there: front-adding A
// and then B leaves B, A.
void Animation::AddNode(AnimNode* node, int frame, bool atFront)
{
    std::vector<AnimNode*>& nodes = mFrames[frame];
    if(atFront)
    {
        nodes.insert(nodes.begin(), node);
    }
    else
    {
        nodes.push_back(node);
    }
}

void Animation::Load(uint8_t* data, uint32_t size)
{
    IniParser parser(data, size);
    IniSection section;
    while(parser.ReadNextSection(section))
    {
        // These are references into section, so they must not be used once section is replaced at
        // the end of the round.
        const std::string& name = section.name;
        const std::vector<IniLine>& lines = section.lines;
        if(StringUtil::EqualsIgnoreCase(name, "HEADER"))
        {
            // Here the first line is the one that counts: its first entry is the frame count. An
            // empty header leaves mFrameCount as it was.
            if(!lines.empty() && !lines[0].entries.empty())
            {
                mFrameCount = Int(lines[0], 0);
            }
            section = IniSection();
            continue;
        }
        // The name is tested before the line loop so that an unexpected section is reported once
        // and not once per line. It also means that the last else of the loop can be reached by
        // RQ3 alone: a section name added here needs its own branch below, or its lines will be
        // read as keywords.
        const bool known = StringUtil::EqualsIgnoreCase(name, "OPTIONS") || StringUtil::EqualsIgnoreCase(name, "SETTINGS") ||
                           StringUtil::EqualsIgnoreCase(name, "ACTIONS") || StringUtil::EqualsIgnoreCase(name, "SOUNDS") ||
                           StringUtil::EqualsIgnoreCase(name, "STEXTURES") || StringUtil::EqualsIgnoreCase(name, "MTEXTURES") ||
                           StringUtil::EqualsIgnoreCase(name, "SVISIBILITY") || StringUtil::EqualsIgnoreCase(name, "MVISIBILITY") ||
                           StringUtil::EqualsIgnoreCase(name, "RQ3");
        if(!known)
        {
            printf("Unexpected animation header: %s\n", name.c_str());
            section = IniSection();
            continue;
        }
        // The first line of every other section is skipped whatever it holds.
        for(size_t i = 1; i < lines.size(); ++i)
        {
            const IniLine& line = lines[i];
            const size_t count = line.entries.size();
            if(StringUtil::EqualsIgnoreCase(name, "OPTIONS"))
            {
                // Entry 0 of an option line is not read; the option's name is entry 1 and its
                // argument entry 2.
                if(count < 2)
                {
                    continue;
                }
                const std::string option = Text(line, 1);
                if(StringUtil::EqualsIgnoreCase(option, "FRAMERATE"))
                {
                    if(count >= 3)
                    {
                        // A rate of 0 or less could never advance a frame.
                        const int rate = Int(line, 2);
                        mFramesPerSecond = rate > 0 ? rate : kDefaultFramesPerSecond;
                    }
                }
                else if(!StringUtil::EqualsIgnoreCase(option, "SIMPLE") && !StringUtil::EqualsIgnoreCase(option, "NOINTERPOLATE"))
                {
                    printf("Unexpected option: %s\n", option.c_str());
                }
            }
            else if(StringUtil::EqualsIgnoreCase(name, "SETTINGS"))
            {
                // Leaves the line loop, not the section loop: the settings are passed over and the
                // next section is still read.
                break;
            }
            else if(StringUtil::EqualsIgnoreCase(name, "ACTIONS"))
            {
                if(count < 2)
                {
                    continue;
                }
                const std::string actName = Text(line, 1);
                VertexAnimation* vertexAnimation = gAssetManager.LoadVertexAnimation(actName, mScope);
                // Tested before the node is made, so a failed load costs just this line and no
                // node has a null vertexAnimation from here.
                if(vertexAnimation == nullptr)
                {
                    printf("Failed to load vertex animation %s!\n", actName.c_str());
                    continue;
                }
                VertexAnimNode* node = NewNode<VertexAnimNode>(line);
                node->vertexAnimation = vertexAnimation;
                // Six entries make the action absolute and ten add a position and heading of its
                // own; with six to nine, those last two keep the node's defaults. The offset is
                // negated as well as reordered: "0, NAME, 10, 20, 30, 90" gives the offset (-10,
                // -30, -20) and the heading 90. The position from entry 6 on is reordered only.
                if(count >= 6)
                {
                    // The file gives x, z, y.
                    node->absolute = true;
                    node->offset = Vector3(-Float(line, 2), -Float(line, 4), -Float(line, 3));
                    node->offsetHeading = Float(line, 5);
                    if(count >= 10)
                    {
                        node->absolutePosition = Vector3(Float(line, 6), Float(line, 8), Float(line, 7));
                        node->absoluteHeading = Float(line, 9);
                    }
                }
                // Door animations run first on their frame.
                const bool door = StringUtil::StartsWithIgnoreCase(vertexAnimation->GetName(), "DOR_");
                // The door rule applies to both lists. In mVertexAnimNodes it puts doors before
                // the nodes of all frames, so that list is not sorted by frame.
                AddNode(node, node->frameNumber, door);
                if(door)
                {
                    mVertexAnimNodes.insert(mVertexAnimNodes.begin(), node);
                }
                else
                {
                    mVertexAnimNodes.push_back(node);
                }
            }
            else if(StringUtil::EqualsIgnoreCase(name, "SOUNDS"))
            {
                if(count < 3)
                {
                    continue;
                }
                // Sound lines come in three shapes. Three entries give a sound without a place;
                // after that, entry 3 is either the first of three coordinates or a model's name,
                // and the distances follow it.
                SoundAnimNode* node = NewNode<SoundAnimNode>(line);
                node->audio = gAssetManager.LoadAudio(Text(line, 1), mScope);
                node->volume = Int(line, 2);
                if(count >= 4)
                {
                    node->is3D = true;
                    const std::string third = Text(line, 3);
                    // A leading digit together with at least six entries means coordinates, in
                    // plain x, y, z order unlike those of the actions. "5, BELL, 80, 100, 0, 50,
                    // 200, 900" sets the position (100, 0, 50), minDistance 200 and maxDistance
                    // 900. "5, BELL, 80, ROWAN, 200, 900" has six entries too, but its letter
                    // makes ROWAN the model, with the same distances.
                    const bool digit = !third.empty() && third[0] >= '0' && third[0] <= '9';
                    if(digit && count >= 6)
                    {
                        node->position = Vector3(Float(line, 3), Float(line, 4), Float(line, 5));
                        if(count >= 7)
                        {
                            node->minDistance = Float(line, 6);
                        }
                        if(count >= 8)
                        {
                            node->maxDistance = Float(line, 7);
                        }
                    }
                    else
                    {
                        node->modelName = third;
                        if(count >= 5)
                        {
                            node->minDistance = Float(line, 4);
                        }
                        if(count >= 6)
                        {
                            node->maxDistance = Float(line, 5);
                        }
                    }
                }
                AddNode(node, node->frameNumber);
            }
            else if(StringUtil::EqualsIgnoreCase(name, "STEXTURES"))
            {
                if(count < 4)
                {
                    continue;
                }
                SceneTextureAnimNode* node = NewNode<SceneTextureAnimNode>(line);
                node->extraName = Text(line, 1);
                node->sceneModelName = Text(line, 2);
                node->textureName = Text(line, 3);
                AddNode(node, node->frameNumber);
            }
            else if(StringUtil::EqualsIgnoreCase(name, "MTEXTURES"))
            {
                if(count < 5)
                {
                    continue;
                }
                ModelTextureAnimNode* node = NewNode<ModelTextureAnimNode>(line);
                node->modelName = Text(line, 1);
                // Both indices are narrowed to eight bits, so they have to lie between 0 and 255
                // to arrive unchanged.
                node->meshIndex = static_cast<uint8_t>(Int(line, 2));
                node->submeshIndex = static_cast<uint8_t>(Int(line, 3));
                node->textureName = Text(line, 4);
                AddNode(node, node->frameNumber);
            }
            else if(StringUtil::EqualsIgnoreCase(name, "SVISIBILITY"))
            {
                if(count < 4)
                {
                    continue;
                }
                SceneModelVisibilityAnimNode* node = NewNode<SceneModelVisibilityAnimNode>(line);
                node->extraName = Text(line, 1);
                node->sceneModelName = Text(line, 2);
                node->visible = Bool(line, 3);
                AddNode(node, node->frameNumber);
            }
            else if(StringUtil::EqualsIgnoreCase(name, "MVISIBILITY"))
            {
                // Four entries name a submesh without saying whether to show it.
                if(count < 3 || count == 4)
                {
                    continue;
                }
                ModelVisibilityAnimNode* node = NewNode<ModelVisibilityAnimNode>(line);
                node->modelName = Text(line, 1);
                // The position of the flag depends on the length: with three entries it is entry 2
                // and the mesh indices keep the node's defaults; with five or more, entries 2 and
                // 3 are the indices and the flag moves to entry 4. The indices are signed here,
                // unlike those of the texture nodes.
                if(count >= 5)
                {
                    node->meshIndex = static_cast<int8_t>(Int(line, 2));
                    node->submeshIndex = static_cast<int8_t>(Int(line, 3));
                    node->visible = Bool(line, 4);
                }
                else
                {
                    node->visible = Bool(line, 2);
                }
                AddNode(node, node->frameNumber);
            }
            else
            {
                ParseKeywordLine(line);
            }
        }
        section = IniSection();
    }

    // Nodes past the end run on the last frame, after the nodes it already has.
    std::vector<AnimNode*> late;
    for(auto& entry : mFrames)
    {
        if(entry.first >= mFrameCount)
        {
            late.insert(late.end(), entry.second.begin(), entry.second.end());
        }
    }
    for(AnimNode* node : late)
    {
        // Finding the node relies on its being filed under its own frameNumber, as Load and
        // ParseKeywordLine do. The old frame is dropped once empty, so GetFrame gives null for it.
        // With a frame count of 30, a node on frame 45 moves to frame 29. The lookups through
        // mVertexAnimNodes see the new number too, as they share the node.
        std::vector<AnimNode*>& from = mFrames[node->frameNumber];
        from.erase(std::find(from.begin(), from.end(), node));
        if(from.empty())
        {
            mFrames.erase(node->frameNumber);
        }
        node->frameNumber = mFrameCount - 1;
        mFrames[node->frameNumber].push_back(node);
    }
}

// Makes the node for one RQ3 line: entry 0 is the frame, entry 1 the keyword and the arguments
// start at entry 2. Each branch checks its own minimum count before allocating, and a line that is
// too short is dropped without a message. The branches only fill in node, and the single AddNode
// at the end files it.
void Animation::ParseKeywordLine(const IniLine& line)
{
    const size_t count = line.entries.size();
    if(count < 2)
    {
        return;
    }
    const std::string keyword = Text(line, 1);
    auto is = [&keyword](const char* word) { return StringUtil::EqualsIgnoreCase(keyword, word); };
    AnimNode* node = nullptr;
    bool atFront = false;
    if(is("FOOTSTEP") || is("FOOTSCUFF"))
    {
        if(count < 3)
        {
            return;
        }
        if(is("FOOTSTEP"))
        {
            FootstepAnimNode* step = NewNode<FootstepAnimNode>(line);
            step->actorNoun = Text(line, 2);
            node = step;
        }
        else
        {
            FootscuffAnimNode* scuff = NewNode<FootscuffAnimNode>(line);
            scuff->actorNoun = Text(line, 2);
            node = scuff;
        }
    }
    else if(is("PLAYSOUNDTRACK") || is("PLAYSOUNDTRACKTBS"))
    {
        if(count < 3)
        {
            return;
        }
        PlaySoundtrackAnimNode* play = NewNode<PlaySoundtrackAnimNode>(line);
        play->soundtrackName = Text(line, 2);
        // Both keywords share this node type; the flag alone keeps the difference.
        play->tbs = is("PLAYSOUNDTRACKTBS");
        node = play;
    }
    else if(is("STOPSOUNDTRACK"))
    {
        if(count < 3)
        {
            return;
        }
        StopSoundtrackAnimNode* stop = NewNode<StopSoundtrackAnimNode>(line);
        stop->soundtrackName = Text(line, 2);
        node = stop;
    }
    else if(is("STOPALLSOUNDTRACKS"))
    {
        // Leaves soundtrackName at its default, and that is what tells this node from one made by
        // STOPSOUNDTRACK.
        node = NewNode<StopSoundtrackAnimNode>(line);
    }
    else if(is("CAMERA"))
    {
        if(count < 3)
        {
            return;
        }
        CameraAnimNode* camera = NewNode<CameraAnimNode>(line);
        camera->cameraName = Text(line, 2);
        // GLIDE is accepted at any place after the camera's name, and other words there are
        // ignored without a message.
        for(size_t k = 3; k < count; ++k)
        {
            camera->glide = camera->glide || StringUtil::EqualsIgnoreCase(Text(line, k), "GLIDE");
        }
        node = camera;
    }
    else if(is("LIPSYNCH"))
    {
        if(count < 4)
        {
            return;
        }
        LipSyncAnimNode* lipSync = NewNode<LipSyncAnimNode>(line);
        lipSync->actorNoun = Text(line, 2);
        lipSync->mouthName = Text(line, 3);
        node = lipSync;
    }
    else if(is("FACETEX"))
    {
        if(count < 5)
        {
            return;
        }
        FaceTexAnimNode* faceTex = NewNode<FaceTexAnimNode>(line);
        faceTex->actorNoun = Text(line, 2);
        faceTex->textureName = Text(line, 3);
        faceTex->faceElement = FaceTexElement(Text(line, 4));
        node = faceTex;
    }
    else if(is("UNFACETEX"))
    {
        if(count < 4)
        {
            return;
        }
        UnFaceTexAnimNode* unFaceTex = NewNode<UnFaceTexAnimNode>(line);
        unFaceTex->actorNoun = Text(line, 2);
        unFaceTex->faceElement = UnFaceTexElement(Text(line, 3));
        node = unFaceTex;
    }
    else if(is("GLANCE"))
    {
        if(count < 6)
        {
            return;
        }
        GlanceAnimNode* glance = NewNode<GlanceAnimNode>(line);
        glance->actorNoun = Text(line, 2);
        glance->position = Vector3(Float(line, 3), Float(line, 4), Float(line, 5));
        node = glance;
    }
    else if(is("MOOD"))
    {
        if(count < 4)
        {
            return;
        }
        MoodAnimNode* mood = NewNode<MoodAnimNode>(line);
        mood->actorNoun = Text(line, 2);
        mood->moodName = Text(line, 3);
        node = mood;
    }
    else if(is("EXPRESSION"))
    {
        if(count < 4)
        {
            return;
        }
        ExpressionAnimNode* expression = NewNode<ExpressionAnimNode>(line);
        expression->actorNoun = Text(line, 2);
        expression->expressionName = Text(line, 3);
        node = expression;
    }
    else if(is("SPEAKER"))
    {
        if(count < 3)
        {
            return;
        }
        SpeakerAnimNode* speaker = NewNode<SpeakerAnimNode>(line);
        speaker->speakerNoun = Text(line, 2);
        node = speaker;
        // Goes before whatever the frame already holds, so a speaker line written below a caption
        // of the same frame still comes before it in the frame's list.
        atFront = true;
    }
    else if(is("CAPTION"))
    {
        if(count < 3)
        {
            return;
        }
        CaptionAnimNode* caption = NewNode<CaptionAnimNode>(line);
        // The parser has split the caption at its commas, so taking entry 2 alone would cut it
        // short: "0, CAPTION, Well, hello" has to give "Well, hello".
        caption->caption = JoinFrom(line, 2);
        node = caption;
    }
    else if(is("SPEAKERCAPTION"))
    {
        if(count < 5)
        {
            return;
        }
        SpeakerCaptionAnimNode* caption = NewNode<SpeakerCaptionAnimNode>(line);
        // Entry 2 is the last frame here, which moves the speaker to entry 3 and the start of the
        // text to entry 4.
        caption->endFrame = Int(line, 2);
        caption->speakerNoun = Text(line, 3);
        caption->caption = JoinFrom(line, 4);
        node = caption;
    }
    else if(is("DIALOGUECUE"))
    {
        node = NewNode<DialogueCueAnimNode>(line);
    }
    else if(is("DIALOGUE"))
    {
        if(count < 3)
        {
            return;
        }
        DialogueAnimNode* dialogue = NewNode<DialogueAnimNode>(line);
        dialogue->dialogueId = Text(line, 2);
        const std::string& prefix = Localizer::GetLanguagePrefix();
        // Strips one leading letter if it matches the first character of the language prefix: with
        // the prefix "E", both "E123" and "e123" become "123", while "123" stays whole. Only the
        // id's letter is raised to upper case, so the prefix has to be in capitals to match. The
        // empty tests keep both [0] reads within the text.
        if(!dialogue->dialogueId.empty() && !prefix.empty() &&
           StringUtil::ToUpperChar(dialogue->dialogueId[0]) == prefix[0])
        {
            dialogue->dialogueId.erase(0, 1);
        }
        node = dialogue;
    }
    else
    {
        printf("Unexpected RQ3 animation keyword: %s\n", keyword.c_str());
        // No node has been made at this point, so returning leaves nothing to free.
        return;
    }
    AddNode(node, node->frameNumber, atFront);
}

// Uses find and not [], which would add an empty list for each frame asked about. Null means that
// the frame has no nodes. The pointer leads to the live list, not a copy, and the nodes in it
// still belong to the animation.
std::vector<AnimNode*>* Animation::GetFrame(int frame)
{
    auto it = mFrames.find(frame);
    return it != mFrames.end() ? &it->second : nullptr;
}

// Compares pointers and not names, so it finds just the very object that a node holds.
bool Animation::ContainsVertexAnimation(VertexAnimation* vertexAnimation) const
{
    for(VertexAnimNode* node : mVertexAnimNodes)
    {
        if(node->vertexAnimation == vertexAnimation)
        {
            return true;
        }
    }
    return false;
}

// With several matches on the frame, the first in mVertexAnimNodes wins, so a door animation is
// found before the others. The model's name is compared without regard to case.
VertexAnimNode* Animation::GetVertexAnimationOnFrameForModel(int frame, const std::string& modelName) const
{
    for(VertexAnimNode* node : mVertexAnimNodes)
    {
        if(node->frameNumber == frame && node->vertexAnimation != nullptr &&
           StringUtil::EqualsIgnoreCase(node->vertexAnimation->GetModelName(), modelName))
        {
            return node;
        }
    }
    return nullptr;
}

VertexAnimNode* Animation::GetFirstVertexAnimationForModel(const std::string& modelName) const
{
    VertexAnimNode* best = nullptr;
    for(VertexAnimNode* node : mVertexAnimNodes)
    {
        // The whole list is scanned because it is not in frame order. The strict < keeps the
        // earlier node on a tie: with matches on frames 12, 0 and 0, the second is returned. Null
        // means that no node moves this model.
        if(node->vertexAnimation != nullptr && StringUtil::EqualsIgnoreCase(node->vertexAnimation->GetModelName(), modelName) &&
           (best == nullptr || node->frameNumber < best->frameNumber))
        {
            best = node;
        }
    }
    return best;
}
