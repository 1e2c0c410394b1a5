/*
 * Turns a scene's init text into lists of typed blocks, one block per section, each with its
 * compiled condition, and answers lookups on them. Parsing reads the lines of a section into its
 * block and fetches the models, animations and other assets they name. Conditions aren't evaluated
 * then, but when the current general block or ego is asked for, so the answers follow the state of
 * the game. Blocks keep the order in which the parser returns their sections, and for those two
 * lookups later matching blocks win. The file owns the compiled scripts and deletes them at the
 * end, while assets stay borrowed from the caches.
 */
#include "SceneInitFile.h"

#include <cctype>
#include <cstdio>
#include <functional>

#include "AssetManager.h"
#include "IniParser.h"
#include "Model.h"
#include "SceneAsset.h"
#include "SheepManager.h"
#include "SheepScript.h"
#include "Skybox.h"
#include "StringUtil.h"

TYPEINFO_INIT(SceneInitFile, Asset, 0);

void SceneInitFile::InitTypeInfo()
{
}

namespace
{
    constexpr float kDegreesToRadians = 0.017453292f;

    bool KeyIs(const IniKeyValue& entry, const char* key)
    {
        return StringUtil::EqualsIgnoreCase(entry.key, key);
    }

    // Reads the "pos", "angle" and "fov" pairs every camera has; false for other keys.
    bool ReadCameraPair(const IniKeyValue& entry, SceneCamera& camera)
    {
        if(KeyIs(entry, "pos"))
        {
            camera.position = entry.GetValueAsVector3();
        }
        else if(KeyIs(entry, "angle"))
        {
            // Files give angles in degrees and the camera keeps radians: 90 becomes about 1.5708.
            // The field of view below is stored just as it is read.
            const Vector2 degrees = entry.GetValueAsVector2();
            camera.angle = Vector2(degrees.x * kDegreesToRadians, degrees.y * kDegreesToRadians);
        }
        else if(KeyIs(entry, "fov"))
        {
            camera.fov = entry.GetValueAsFloat();
        }
        else
        {
            // False tells the caller that the key is still unread, so that it can try the keys of
            // its own camera type.
            return false;
        }
        return true;
    }

    // The text is a single brace block: the first brace closes only at the very end, so
    // nothing of it lands outside the evaluation function. Braces in strings don't count.
    bool IsOneBlock(const std::string& text)
    {
        // Depth counts the open braces outside strings. "{ a; }" goes to 1 and back to 0 at the
        // last character and passes. "{ a } int b() { c; }" also ends at 0, but its first block
        // closes with text behind it, so it fails.
        int depth = 0;
        bool inString = false;
        for(size_t i = 0; i < text.size(); ++i)
        {
            const char c = text[i];
            if(inString)
            {
                // A backslash skips the character after it, so an escaped quote doesn't end the
                // string and expose the braces behind it to the count.
                if(c == '\\' && i + 1 < text.size()) { ++i; }
                else if(c == '"') { inString = false; }
                continue;
            }
            if(c == '"') { inString = true; }
            else if(c == '{') { ++depth; }
            else if(c == '}')
            {
                --depth;
                // Only white space may follow the brace that closes the block.
                if(depth == 0 && i + 1 < text.size() && text.find_first_not_of(" \t\r\n", i + 1) != std::string::npos)
                {
                    return false;
                }
                // A closing brace without an opening one fails here at once, before a later
                // opening brace could bring the count back to 0.
                if(depth < 0) { return false; }
            }
        }
        // An unclosed block or an unfinished string fails as well, since either would run on into
        // whatever text the compiler puts after it.
        return depth == 0 && !inString;
    }

    // Works for each block type that has a script member. The pointer is set to null after the
    // delete, so a second pass over the same blocks would do no harm.
    template<typename T>
    void DeleteScripts(std::vector<T>& blocks)
    {
        for(T& block : blocks)
        {
            delete block.script;
            block.script = nullptr;
        }
    }
}

SheepScript* SceneInitFile::CompileCondition(const std::string& condition)
{
    // A blank condition has no script. Null is also the result for a rejected text, and it stands
    // for a condition that always holds, as the message below says.
    const size_t first = condition.find_first_not_of(" \t");
    if(first == std::string::npos)
    {
        return nullptr;
    }
    std::string text = condition.substr(first);
    if(text.empty())
    {
        return nullptr;
    }
    // A bare expression becomes the one statement of the evaluation block, whose value
    // is the result; a braced block is taken as that block.
    if(text.front() != '{')
    {
        // "IsDay()" becomes "{ IsDay(); }". Wrapping comes before the block test, so a stray brace
        // in a bare expression is caught too: "a } b { c" turns into "{ a } b { c; }" and is
        // refused.
        text = "{ " + text + "; }";
    }
    if(!IsOneBlock(text))
    {
        std::printf("Condition is not one expression block - it always holds: %s\n", condition.c_str());
        return nullptr;
    }
    // The caller owns the compiled script; ParseFromData puts it in the block, and the destructor
    // deletes it from there.
    return gSheepManager.CompileEval(text, "Int Evaluation");
}

SceneInitFile::~SceneInitFile()
{
    // Each block list has to appear here, because its scripts are plain pointers that nothing else
    // deletes. A new section type needs its own line.
    DeleteScripts(mGeneralBlocks);
    DeleteScripts(mActorBlocks);
    DeleteScripts(mModelBlocks);
    DeleteScripts(mPositionBlocks);
    DeleteScripts(mInspectCameraBlocks);
    DeleteScripts(mRoomCameraBlocks);
    DeleteScripts(mCinematicCameraBlocks);
    DeleteScripts(mDialogueCameraBlocks);
    DeleteScripts(mRegionBlocks);
    DeleteScripts(mTriggerBlocks);
    DeleteScripts(mSoundtrackBlocks);
    DeleteScripts(mConversationBlocks);
    DeleteScripts(mActionBlocks);
}

void SceneInitFile::Load(uint8_t* data, uint32_t size)
{
    ParseFromData(data, size);
}

void SceneInitFile::ParseFromData(uint8_t* data, uint32_t size)
{
    // Null data leaves the block lists as they are, so the lookups simply find nothing new.
    if(data == nullptr)
    {
        return;
    }
    IniParser parser(data, size);
    parser.ParseAll();
    // Assets are borrowed from the caches: a file nobody caches must not load uncached
    // copies that nobody would free.
    const AssetScope scope = GetScope() == AssetScope::Manual ? AssetScope::Scene : GetScope();

    // Appends a block for every section of that name with its condition compiled, then
    // reads each line of the section into it.
    auto readSections = [&parser](const char* name, auto& blocks, auto readLine) {
        // Sections with the same name stay separate blocks, because each can have its own
        // condition. Blocks are appended in the parser's order, which later decides which one
        // overrides the other.
        for(const IniSection& section : parser.GetSections(name))
        {
            // The reference holds while the lines are read, because no block is added to this list
            // until the next section.
            auto& block = blocks.emplace_back();
            block.condition = section.condition;
            block.script = CompileCondition(section.condition);
            for(const IniLine& line : section.lines)
            {
                readLine(block, line);
            }
        }
    };

    readSections("GENERAL", mGeneralBlocks, [](GeneralBlock& block, const IniLine& line) {
        // The first key decides what the line means, and any further entries only add to it.
        // front() needs at least one entry, which the readers here expect of each line the parser
        // returns.
        const IniKeyValue& first = line.entries.front();
        if(KeyIs(first, "scene"))
        {
            block.sceneAssetName = first.value;
        }
        else if(KeyIs(first, "floor"))
        {
            block.floorModelName = first.value;
        }
        else if(KeyIs(first, "boundary"))
        {
            block.boundaryTextureName = first.value;
            for(size_t i = 1; i < line.entries.size(); ++i)
            {
                if(KeyIs(line.entries[i], "size")) { block.boundarySize = line.entries[i].GetValueAsVector2(); }
                else if(KeyIs(line.entries[i], "offset")) { block.boundaryOffset = line.entries[i].GetValueAsVector2(); }
            }
        }
        else if(KeyIs(first, "cameraBounds"))
        {
            // Names are collected, not replaced, so several such lines in one section add up to
            // several bounds models.
            block.cameraBoundsModelNames.push_back(first.value);
            if(line.entries.size() > 1 && KeyIs(line.entries[1], "type") &&
               StringUtil::EqualsIgnoreCase(line.entries[1].value, "dynamic"))
            {
                block.cameraBoundsDynamic = true;
            }
        }
        else if(KeyIs(first, "globalLight"))
        {
            // The key itself carries no value that is used; the position and ambient colour follow
            // as entries of the same line, in any order.
            for(size_t i = 1; i < line.entries.size(); ++i)
            {
                if(KeyIs(line.entries[i], "pos")) { block.lightPosition = line.entries[i].GetValueAsVector3(); }
                else if(KeyIs(line.entries[i], "ambient")) { block.lightAmbient = line.entries[i].GetValueAsVector3(); }
            }
        }
        else if(KeyIs(first, "skybox"))
        {
            for(size_t i = 1; i < line.entries.size(); ++i)
            {
                const IniKeyValue& entry = line.entries[i];
                if(KeyIs(entry, "left")) { block.skyboxLeftTextureName = entry.value; }
                else if(KeyIs(entry, "right")) { block.skyboxRightTextureName = entry.value; }
                else if(KeyIs(entry, "front")) { block.skyboxFrontTextureName = entry.value; }
                else if(KeyIs(entry, "back")) { block.skyboxBackTextureName = entry.value; }
                else if(KeyIs(entry, "up")) { block.skyboxUpTextureName = entry.value; }
                else if(KeyIs(entry, "down")) { block.skyboxDownTextureName = entry.value; }
            }
        }
    });

    readSections("INSPECT_CAMERAS", mInspectCameraBlocks, [](ConditionalBlock<SceneCamera>& block, const IniLine& line) {
        SceneCamera& camera = block.items.emplace_back();
        for(const IniKeyValue& entry : line.entries)
        {
            // Both keys write the same field, so when a line has both, the later one names the
            // camera.
            if(KeyIs(entry, "noun") || KeyIs(entry, "model"))
            {
                camera.name = entry.value;
            }
            else
            {
                ReadCameraPair(entry, camera);
            }
        }
    });

    readSections("ROOM_CAMERAS", mRoomCameraBlocks, [](ConditionalBlock<RoomSceneCamera>& block, const IniLine& line) {
        RoomSceneCamera& camera = block.items.emplace_back();
        // Here the camera's name is the first key on the line itself, so the loop starts at the
        // second entry. Inspect cameras differ: they are named by the value of a "noun" or "model"
        // entry.
        camera.name = line.entries.front().key;
        for(size_t i = 1; i < line.entries.size(); ++i)
        {
            // "default" is a bare flag: its presence counts and its value isn't read. It is tested
            // only when the entry was not one of the shared camera pairs.
            if(!ReadCameraPair(line.entries[i], camera) && KeyIs(line.entries[i], "default"))
            {
                camera.isDefault = true;
            }
        }
    });

    readSections("CINEMATIC_CAMERAS", mCinematicCameraBlocks, [](ConditionalBlock<SceneCamera>& block, const IniLine& line) {
        SceneCamera& camera = block.items.emplace_back();
        camera.name = line.entries.front().key;
        for(size_t i = 1; i < line.entries.size(); ++i)
        {
            ReadCameraPair(line.entries[i], camera);
        }
    });

    readSections("DIALOGUE_CAMERAS", mDialogueCameraBlocks, [](ConditionalBlock<DialogueSceneCamera>& block, const IniLine& line) {
        DialogueSceneCamera& camera = block.items.emplace_back();
        camera.name = line.entries.front().key;
        for(size_t i = 1; i < line.entries.size(); ++i)
        {
            const IniKeyValue& entry = line.entries[i];
            // A shared pair is finished at this point; what remains are the keys that only
            // dialogue cameras have.
            if(ReadCameraPair(entry, camera)) { continue; }
            if(KeyIs(entry, "dialogue")) { camera.dialogue = entry.value; }
            else if(KeyIs(entry, "set")) { camera.set = entry.value; }
            else if(KeyIs(entry, "show")) { camera.show = true; }
            else if(KeyIs(entry, "initial")) { camera.initial = true; }
            else if(KeyIs(entry, "final")) { camera.final = true; }
        }
    });

    readSections("POSITIONS", mPositionBlocks, [](ConditionalBlock<ScenePosition>& block, const IniLine& line) {
        ScenePosition& position = block.items.emplace_back();
        position.name = line.entries.front().key;
        for(size_t i = 1; i < line.entries.size(); ++i)
        {
            const IniKeyValue& entry = line.entries[i];
            if(KeyIs(entry, "pos")) { position.position = entry.GetValueAsVector3(); }
            else if(KeyIs(entry, "heading")) { position.heading = Heading::FromDegrees(entry.GetValueAsFloat()); }
            else if(KeyIs(entry, "camera")) { position.camera = entry.value; }
        }
    });

    readSections("ACTORS", mActorBlocks, [scope](ConditionalBlock<SceneActor>& block, const IniLine& line) {
        SceneActor& actor = block.items.emplace_back();
        for(const IniKeyValue& entry : line.entries)
        {
            // Unlike the models below, an actor's model is loaded as soon as its key is read,
            // because no other entry on the line affects that.
            if(KeyIs(entry, "model")) { actor.model = gAssetManager.LoadModel(entry.value, scope); }
            else if(KeyIs(entry, "noun")) { actor.noun = StringUtil::ToUpperCopy(entry.value); }
            else if(KeyIs(entry, "pos")) { actor.position = entry.value; }
            else if(KeyIs(entry, "idle")) { actor.idle = gAssetManager.LoadZEL(entry.value, scope); }
            else if(KeyIs(entry, "talk")) { actor.talk = gAssetManager.LoadZEL(entry.value, scope); }
            else if(KeyIs(entry, "listen")) { actor.listen = gAssetManager.LoadZEL(entry.value, scope); }
            else if(KeyIs(entry, "initAnim")) { actor.initAnim = gAssetManager.LoadAnimation(entry.value, scope); }
            else if(KeyIs(entry, "hidden")) { actor.hidden = true; }
            else if(KeyIs(entry, "ego")) { actor.ego = true; }
        }
    });

    readSections("MODELS", mModelBlocks, [scope](ConditionalBlock<SceneModel>& block, const IniLine& line) {
        SceneModel& model = block.items.emplace_back();
        for(const IniKeyValue& entry : line.entries)
        {
            if(KeyIs(entry, "model")) { model.name = entry.value; }
            else if(KeyIs(entry, "noun")) { model.noun = StringUtil::ToUpperCopy(entry.value); }
            else if(KeyIs(entry, "type"))
            {
                // An unknown type name matches none of these and leaves the type as it was.
                if(StringUtil::EqualsIgnoreCase(entry.value, "scene")) { model.type = SceneModelType::Scene; }
                else if(StringUtil::EqualsIgnoreCase(entry.value, "prop")) { model.type = SceneModelType::Prop; }
                else if(StringUtil::EqualsIgnoreCase(entry.value, "hittest")) { model.type = SceneModelType::HitTest; }
                else if(StringUtil::EqualsIgnoreCase(entry.value, "zelprop")) { model.type = SceneModelType::ZelProp; }
            }
            else if(KeyIs(entry, "verb")) { model.verb = entry.value; }
            else if(KeyIs(entry, "initanim")) { model.initAnim = gAssetManager.LoadAnimation(entry.value, scope); }
            else if(KeyIs(entry, "hidden")) { model.hidden = true; }
            else if(KeyIs(entry, "zel")) { model.zel = gAssetManager.LoadZEL(entry.value, scope); }
            else if(KeyIs(entry, "fullColor"))
            {
                // The three components are cut to whole numbers, so 127.9 becomes 127.
                // "fullLighting" writes the same colour field as white, so the later of the two
                // entries on a line wins.
                const Vector3 rgb = entry.GetValueAsVector3();
                model.color = Color32(static_cast<int>(rgb.x), static_cast<int>(rgb.y), static_cast<int>(rgb.z));
            }
            else if(KeyIs(entry, "fullLighting")) { model.color = Color32::White; }
        }
        // Loading waits until the whole line is read, because name and type may come in either
        // order. Only props and ZEL props get a model of their own here; for the other types just
        // the name is kept.
        if(!model.name.empty() && (model.type == SceneModelType::Prop || model.type == SceneModelType::ZelProp))
        {
            model.model = gAssetManager.LoadModel(model.name, scope);
        }
    });

    // Regions and triggers share this reader and differ in where the name comes from. A region's
    // name is its first key, so reading starts at entry 1; a trigger is named by a "noun" entry,
    // so reading starts at entry 0.
    auto readRect = [](ConditionalBlock<SceneRegionOrTrigger>& block, const IniLine& line, bool nameFromFirstKey) {
        SceneRegionOrTrigger& area = block.items.emplace_back();
        size_t start = 0;
        if(nameFromFirstKey)
        {
            area.name = line.entries.front().key;
            start = 1;
        }
        for(size_t i = start; i < line.entries.size(); ++i)
        {
            const IniKeyValue& entry = line.entries[i];
            if(KeyIs(entry, "rect")) { area.rect = entry.GetValueAsRect(); }
            else if(!nameFromFirstKey && KeyIs(entry, "noun")) { area.name = entry.value; }
        }
    };
    // Capturing the reader by reference works because readSections uses the lambda before it
    // returns and doesn't store it.
    readSections("REGIONS", mRegionBlocks, [&readRect](auto& block, const IniLine& line) { readRect(block, line, true); });
    readSections("TRIGGERS", mTriggerBlocks, [&readRect](auto& block, const IniLine& line) { readRect(block, line, false); });

    readSections("AMBIENT", mSoundtrackBlocks, [scope](ConditionalBlock<Soundtrack*>& block, const IniLine& line) {
        // A soundtrack that can't be loaded is left out, so the list holds no null pointers. The
        // action files below are handled the same way.
        if(Soundtrack* soundtrack = gAssetManager.LoadSoundtrack(line.entries.front().key, scope))
        {
            block.items.push_back(soundtrack);
        }
    });

    readSections("LISTENERS", mConversationBlocks, [scope](ConditionalBlock<SceneConversation>& block, const IniLine& line) {
        SceneConversation& conversation = block.items.emplace_back();
        for(const IniKeyValue& entry : line.entries)
        {
            // The dialogue and actor are kept as text, while the animations are loaded now; a
            // conversation stays in the list even when one of its assets is missing.
            if(KeyIs(entry, "dialogue")) { conversation.dialogue = entry.value; }
            else if(KeyIs(entry, "actor")) { conversation.actor = entry.value; }
            else if(KeyIs(entry, "talk")) { conversation.talk = gAssetManager.LoadZEL(entry.value, scope); }
            else if(KeyIs(entry, "listen")) { conversation.listen = gAssetManager.LoadZEL(entry.value, scope); }
            else if(KeyIs(entry, "enter")) { conversation.enter = gAssetManager.LoadAnimation(entry.value, scope); }
            else if(KeyIs(entry, "exit")) { conversation.exit = gAssetManager.LoadAnimation(entry.value, scope); }
        }
    });

    readSections("ACTIONS", mActionBlocks, [scope](ConditionalBlock<NVC*>& block, const IniLine& line) {
        if(NVC* nvc = gAssetManager.LoadNVC(line.entries.front().key, scope))
        {
            block.items.push_back(nvc);
        }
    });
}

GeneralBlock SceneInitFile::FindCurrentGeneralBlock() const
{
    // Starts from an empty block and lays each matching one over it in order. The result is a copy
    // that takes no script from the blocks, so ownership of the scripts stays with this file.
    GeneralBlock result;
    for(const GeneralBlock& block : mGeneralBlocks)
    {
        if(gSheepManager.Evaluate(block.script))
        {
            result.TakeOverridesFrom(block);
        }
    }
    return result;
}

const SceneActor* SceneInitFile::FindCurrentEgo() const
{
    const SceneActor* ego = nullptr;
    for(const ConditionalBlock<SceneActor>& block : mActorBlocks)
    {
        const SceneActor* blockEgo = nullptr;
        for(const SceneActor& actor : block.items)
        {
            // There is no break, so the last actor marked as ego in a block is the one that
            // counts.
            if(actor.ego)
            {
                blockEgo = &actor;
            }
        }
        // Blocks without an ego are never evaluated.
        if(blockEgo != nullptr && gSheepManager.Evaluate(block.script))
        {
            // A later matching block replaces the ego of an earlier one. The pointer leads into
            // this file's own lists, so it is valid only while the file lives and no further
            // parsing makes them grow.
            ego = blockEgo;
        }
    }
    return ego;
}

const SceneActor* SceneInitFile::FindActor(const std::string& modelName) const
{
    for(const ConditionalBlock<SceneActor>& block : mActorBlocks)
    {
        for(const SceneActor& actor : block.items)
        {
            // Conditions play no part here: the first actor with that model is returned even if
            // its block doesn't hold at present. Actors whose model is missing can't match.
            if(actor.model != nullptr && StringUtil::EqualsIgnoreCase(actor.model->GetNameNoExtension(), modelName))
            {
                return &actor;
            }
        }
    }
    return nullptr;
}

const SceneModel* SceneInitFile::FindModel(const std::string& name) const
{
    for(const ConditionalBlock<SceneModel>& block : mModelBlocks)
    {
        for(const SceneModel& model : block.items)
        {
            // Compares the name from the file, not a loaded model, so scene and hit-test models
            // are found as well. As with actors, the first match wins and conditions are ignored.
            if(StringUtil::EqualsIgnoreCase(model.name, name))
            {
                return &model;
            }
        }
    }
    return nullptr;
}

void GeneralBlock::TakeOverridesFrom(const GeneralBlock& other)
{
    auto takeName = [](std::string& mine, const std::string& theirs) {
        // An empty name means that the block says nothing about the setting, so the earlier value
        // stays.
        if(!theirs.empty()) { mine = theirs; }
    };
    takeName(sceneAssetName, other.sceneAssetName);
    takeName(floorModelName, other.floorModelName);
    takeName(boundaryTextureName, other.boundaryTextureName);
    takeName(skyboxLeftTextureName, other.skyboxLeftTextureName);
    takeName(skyboxRightTextureName, other.skyboxRightTextureName);
    takeName(skyboxBackTextureName, other.skyboxBackTextureName);
    takeName(skyboxFrontTextureName, other.skyboxFrontTextureName);
    takeName(skyboxDownTextureName, other.skyboxDownTextureName);
    takeName(skyboxUpTextureName, other.skyboxUpTextureName);
    // Zero takes the part of "not given" for vectors. After a block with size (512, 256), one
    // without a size leaves (512, 256) in place, and one with (300, 300) replaces it. An offset of
    // zero likewise can't undo an earlier one.
    if(other.boundarySize != Vector2::Zero) { boundarySize = other.boundarySize; }
    if(other.boundaryOffset != Vector2::Zero) { boundaryOffset = other.boundaryOffset; }
    if(other.lightPosition != Vector3::Zero) { lightPosition = other.lightPosition; }
    if(other.lightAmbient != Vector3::Zero) { lightAmbient = other.lightAmbient; }
    // Bounds models add up instead of overriding: a general block with one model and a matching
    // block with two give three, in that order.
    cameraBoundsModelNames.insert(cameraBoundsModelNames.end(), other.cameraBoundsModelNames.begin(),
                                  other.cameraBoundsModelNames.end());
}

Skybox* GeneralBlock::CreateSkybox() const
{
    // This order has to match that of the slots below, since the two arrays are paired by index;
    // swapping one entry would put a texture on the wrong face.
    const std::string* names[6] = { &skyboxLeftTextureName, &skyboxRightTextureName, &skyboxBackTextureName,
                                    &skyboxFrontTextureName, &skyboxDownTextureName, &skyboxUpTextureName };
    bool any = false;
    for(const std::string* name : names)
    {
        any = any || !name->empty();
    }
    // Without a single texture name there is no skybox, and the caller gets null. One name is
    // enough to create one.
    if(!any)
    {
        return nullptr;
    }
    SkyboxTextures textures;
    Texture** slots[6] = { &textures.left, &textures.right, &textures.back, &textures.front, &textures.down, &textures.up };
    // Faces without a name stay null, so a partly described skybox still goes through the steps
    // below.
    for(int i = 0; i < 6; ++i)
    {
        *slots[i] = names[i]->empty() ? nullptr : gAssetManager.LoadSceneTexture(*names[i], AssetScope::Scene);
    }
    SceneAsset::FixRQ3SkyboxTextures(textures);
    // The skybox is newly allocated on each call and belongs to the caller, while its textures
    // come from the asset manager with scene scope.
    return new Skybox(textures);
}
