#include "Scene.h"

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
