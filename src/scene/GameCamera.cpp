#include "GameCamera.h"

GameCamera::GameCamera() : Actor("Camera")
{
}
