#include "Scene.h"

#include "RQObject.h"
#include "StringUtil.h"

void Scene::Load()
{
}

void Scene::Init()
{
}

void Scene::Enter()
{
    mEntered = true;
}

void Scene::OnPersist(PersistState&)
{
}

RQObject* Scene::GetSceneObjectByModelName(const std::string& name) const
{
    for(RQObject* object : mObjects)
    {
        if(StringUtil::EqualsIgnoreCase(object->GetName(), name))
        {
            return object;
        }
    }
    return nullptr;
}
