/*
 * Passes the owner's local position and its rotated Z and Y axes to the audio manager as the 3D
 * listener's place, forward and up.
 */
#include "AudioListener.h"

#include "Actor.h"
#include "AudioManager.h"
#include "Transform.h"

TYPEINFO_INIT(AudioListener, Component, 4);

void AudioListener::InitTypeInfo()
{
}

void AudioListener::OnUpdate(float)
{
    if(mOwner == nullptr || mOwner->GetTransform() == nullptr)
    {
        return;
    }
    const Transform* transform = mOwner->GetTransform();
    const Quaternion& rotation = transform->GetLocalRotation();
    // The zero velocity reports a still listener, however fast the owner moves.
    gAudioManager.UpdateListener(transform->GetLocalPosition(), Vector3::Zero, rotation.Rotate(Vector3::UnitZ),
                                 rotation.Rotate(Vector3::UnitY));
}
