#include "Scene.h"

#include "BSP.h"
#include "Renderer.h"
#include "Vector3.h"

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

float Scene::GetFloorY(const Vector3& point) const
{
    float height = 0.0f;
    Texture* texture = nullptr;
    BSP* bsp = gRenderer.GetBSP();
    if(bsp == nullptr || !bsp->GetFloorInfo(point, height, texture))
    {
        return 0.0f;
    }
    return height;
}
