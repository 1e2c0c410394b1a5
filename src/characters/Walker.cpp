#include "Walker.h"

#include "WalkerBoundary.h"

TYPEINFO_INIT(Walker, Component, 7);

void Walker::InitTypeInfo()
{
}

Walker::Walker(Actor* owner) :
    Component(owner)
{
}

Walker::~Walker()
{
    if(mWalkerBoundary != nullptr)
    {
        mWalkerBoundary->RemoveWalker(this);
    }
}

void Walker::SetWalkerBoundary(WalkerBoundary* boundary)
{
    if(mWalkerBoundary != nullptr)
    {
        mWalkerBoundary->RemoveWalker(this);
    }
    mWalkerBoundary = boundary;
    if(mWalkerBoundary != nullptr)
    {
        mWalkerBoundary->AddWalker(this);
    }
}

void Walker::OnEnable()
{
    if(mWalkerBoundary != nullptr)
    {
        mWalkerBoundary->AddWalker(this);
    }
}

void Walker::OnDisable()
{
    if(mWalkerBoundary != nullptr)
    {
        mWalkerBoundary->RemoveWalker(this);
    }
}
