#include "RQActor.h"

#include "CharacterConfig.h"
#include "FaceController.h"

TYPEINFO_INIT(RQActor, RQObject, 33);

const std::string RQActor::defaultShoeType = "Male Leather";

void RQActor::InitTypeInfo()
{
}

RQActor::RQActor(const SceneActor*) : RQObject()
{
    mFaceController = AddComponent<FaceController>();
}

std::string RQActor::GetShoeType() const
{
    return mCharConfig != nullptr ? mCharConfig->shoeType : defaultShoeType;
}
