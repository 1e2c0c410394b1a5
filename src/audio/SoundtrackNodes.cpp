/*
 * Runs the steps of a soundtrack and supplies their random numbers. Executing a node rolls a
 * chance, starts a sound or picks a waiting time, and returns in milliseconds how long the
 * soundtrack waits before moving on. What is needed later to stop or move the sound goes into the
 * results object passed in, which also names the generator to draw from.
 */
#include "SoundtrackNodes.h"

#include <chrono>
#include <cstdio>

#include "Actor.h"
#include "AssetManager.h"
#include "Audio.h"
#include "AudioManager.h"
#include "RQObject.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Soundtrack.h"

namespace
{
    const uint32_t kModulus = 2147483647u;

    SoundtrackRandom& SharedRandom()
    {
        static SoundtrackRandom random;
        return random;
    }

    SoundtrackRandom& RandomOf(SoundtrackNodeResults& results)
    {
        return results.random != nullptr ? *results.random : SharedRandom();
    }
}

SoundtrackRandom::SoundtrackRandom()
{
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    Seed(static_cast<uint32_t>(static_cast<uint64_t>(ticks) & 0xFFFFFFFFu));
}

void SoundtrackRandom::Seed(uint32_t seed)
{
    mState = seed % kModulus;
    // Zero would stay zero under multiplication, and the generator would give nothing else. Seed
    // 2147483647 comes out as 0 and is moved to 1.
    if(mState == 0)
    {
        mState = 1;
    }
}

uint32_t SoundtrackRandom::Next()
{
    // The product needs 64 bits before the remainder is taken. The modulus is prime, so a state
    // from 1 to 2147483646 never leads to 0.
    mState = static_cast<uint32_t>((static_cast<uint64_t>(mState) * 16807u) % kModulus);
    return mState;
}

int SoundtrackRandom::Range(int low, int high)
{
    if(high <= low)
    {
        return low;
    }
    // Buckets of equal size over the generator's 2147483646 values; draws past the last
    // whole bucket are thrown away, so every result is equally likely.
    const uint64_t n = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
    if(n > kModulus - 1)
    {
        // Wider than one draw (only absurd ranges from data): two draws make one number.
        const uint64_t wide = static_cast<uint64_t>(Next() - 1) * (kModulus - 1) + (Next() - 1);
        return static_cast<int>(static_cast<int64_t>(low) + static_cast<int64_t>(wide % n));
    }
    // For 1 to 100, n is 100 and a bucket holds 21474836 values; the 46 draws past the last whole
    // bucket are redrawn. A draw of 16807 falls in bucket 0 and gives 1.
    const uint64_t bucket = (kModulus - 1) / n;
    uint64_t r = 0;
    do
    {
        r = Next();
    } while(r - 1 >= n * bucket);
    return static_cast<int>(static_cast<int64_t>(low) + static_cast<int64_t>((r - 1) / bucket));
}

int SoundNode::Execute(Soundtrack* soundtrack, SoundtrackNodeResults& results)
{
    // With random at 30, draws 1 to 30 pass and 31 to 100 fail. A failed roll leaves the previous
    // node's results in place, so its sound can still be followed or stopped.
    if(random < RandomOf(results).Range(1, 100))
    {
        return 0;
    }
    // Sounds are cached with the soundtrack's scope; a soundtrack nobody caches still has its
    // sounds cached (with the scene), since nothing would free them otherwise.
    AssetScope scope = soundtrack != nullptr ? soundtrack->GetScope() : AssetScope::Scene;
    if(scope == AssetScope::Manual)
    {
        scope = AssetScope::Scene;
    }
    Audio* audio = gAssetManager.LoadAudio(name, scope);
    if(audio == nullptr)
    {
        // The soundtrack goes on without it.
        std::printf("Soundtrack %s: sound %s not found; node skipped.\n",
                    soundtrack != nullptr ? soundtrack->GetName().c_str() : "", name.c_str());
        return 0;
    }

    PlayAudioParams params;
    params.audio = audio;
    params.audioType = soundtrack != nullptr ? soundtrack->GetSoundType() : AudioType::Music;
    params.fadeInTime = fadeInMs * 0.001f;
    params.volume = volume * 0.01f;
    params.loopCount = loop ? -1 : 0;
    RQObject* followed = nullptr;
    if(is3D)
    {
        params.is3D = true;
        params.position = position;
        params.minDist = minDist;
        params.maxDist = maxDist;
        Scene* scene = gSceneManager.GetScene();
        if(!follow.empty() && scene != nullptr)
        {
            // When no object is found, followed stays null and the sound keeps the node's own
            // position.
            followed = scene->GetSceneObjectByModelName(follow);
            if(followed != nullptr)
            {
                params.position = followed->GetAudioPosition();
            }
        }
    }

    results.soundHandle = gAudioManager.Play(params);
    results.stopMethod = stopMethod;
    results.fadeOutTimeMs = fadeOutMs;
    results.followObj = followed;
    // The wait is the sound's full length: 2.5 seconds gives 2500.
    return static_cast<int>(audio->GetDuration() * 1000.0f);
}

int WaitNode::Execute(Soundtrack*, SoundtrackNodeResults& results)
{
    // Cleared before the chance is rolled, so even a wait that fails its roll lets go of the
    // earlier sound, which a later stop of the soundtrack no longer reaches.
    results.soundHandle = PlayingSoundHandle();
    results.followObj = nullptr;
    results.stopMethod = 2;
    results.fadeOutTimeMs = 0;
    SoundtrackRandom& generator = RandomOf(results);
    if(random < generator.Range(1, 100))
    {
        return 0;
    }
    // The maximum itself is left out: 1000 and 2000 give 1000 to 1999. A maximum at or below the
    // minimum gives the minimum.
    return maxWaitMs > minWaitMs ? generator.Range(minWaitMs, maxWaitMs - 1) : minWaitMs;
}

PrsNode::~PrsNode()
{
    for(SoundNode* node : soundNodes)
    {
        delete node;
    }
}

int PrsNode::Execute(Soundtrack* soundtrack, SoundtrackNodeResults& results)
{
    if(soundNodes.empty())
    {
        return 0;
    }
    // The sound picked then rolls its own chance, so a pick may still end in silence. The group's
    // own random is not consulted.
    const int index = RandomOf(results).Range(0, static_cast<int>(soundNodes.size()) - 1);
    return soundNodes[static_cast<size_t>(index)]->Execute(soundtrack, results);
}
