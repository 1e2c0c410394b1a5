#include "FaceController.h"

TYPEINFO_INIT(FaceController, Component, 6);

void FaceController::InitTypeInfo()
{
}

namespace
{
    bool IsElement(FaceElement element)
    {
        return static_cast<int>(element) >= 0 && static_cast<int>(element) <= 4;
    }
}

void FaceController::Set(FaceElement element, Texture* texture)
{
    if(IsElement(element))
    {
        mParts[static_cast<int>(element)] = texture;
    }
}

void FaceController::Clear(FaceElement element)
{
    if(IsElement(element))
    {
        mParts[static_cast<int>(element)] = nullptr;
    }
}

void FaceController::SetMood(const std::string& mood)
{
    mMood = mood;
}

void FaceController::DoExpression(const std::string& expression)
{
    mLastExpression = expression;
}

Texture* FaceController::GetPart(FaceElement element) const
{
    return IsElement(element) ? mParts[static_cast<int>(element)] : nullptr;
}
