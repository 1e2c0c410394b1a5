/*
 * Keeps one actor on a circle around the origin while a game flag is set, and notes floor clicks
 * while it is clear. The constructor installs the click handler. Each late update then reads the
 * flag and either releases the actor's facing or moves him onto the circle and turns him along it.
 */
#include "DemonFight.h"

#include "GameProgress.h"
#include "Heading.h"
#include "RQActor.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Walker.h"

DemonFight::DemonFight() : Actor("DemonFightHelper")
{
    Scene* scene = gSceneManager.GetScene();
    if(scene == nullptr)
    {
        return;
    }
    scene->SetFloorClickCallback([]() {
        if(!gGameProgress.mGameFlags.Get("Te6RowieWalk"))
        {
            gGameProgress.mGameFlags.Set("Te6ClickedOnFloor");
        }
    });
    RQActor* demon = scene->GetActorByNoun("Velgoth");
    if(demon != nullptr && demon->mWalker != nullptr)
    {
        // The demon's walks play out in full even while the player skips.
        demon->mWalker->SetAllowSkip(false);
    }
}

bool DemonFight::ProjectOntoCircle(const Vector3& position, Vector3& onCircle, Vector3& tangent)
{
    if(position.GetLengthSq() <= 1e-8f)
    {
        return false;
    }
    const Vector3 dir = Vector3::Normalize(position);
    onCircle = dir * kRadius;
    // At (0, 0, 5) the direction is +z, and up crossed with it gives +x as the tangent. A vertical
    // direction gives a zero product and fails.
    const Vector3 cross = Vector3::Cross(Vector3::UnitY, dir);
    if(cross.GetLengthSq() <= 1e-8f)
    {
        return false;
    }
    tangent = Vector3::Normalize(cross);
    return true;
}

void DemonFight::OnLateUpdate(float)
{
    Scene* scene = gSceneManager.GetScene();
    if(scene == nullptr)
    {
        return;
    }
    RQActor* rowan = scene->GetActorByNoun("Rowan");
    if(rowan == nullptr)
    {
        return;
    }
    if(!gGameProgress.mGameFlags.Get("Te6RowieWalk"))
    {
        // Otherwise the last tangent would stay forced after the walk ends.
        rowan->mForcedFacingDirection = Vector3::Zero;
        return;
    }
    Vector3 onCircle;
    Vector3 tangent;
    // Straight above or at the centre there is no way round the circle; he stays put.
    if(!ProjectOntoCircle(rowan->GetTransform()->GetLocalPosition(), onCircle, tangent))
    {
        return;
    }
    rowan->SetPosition(onCircle);
    rowan->mForcedFacingDirection = tangent;
    rowan->SetHeading(Heading::FromDirection(tangent));
}
