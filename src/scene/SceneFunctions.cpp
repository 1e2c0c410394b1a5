#include "SceneFunctions.h"

void SceneFunctions::Execute(const std::string&, const std::string&, const std::function<void()>& callback)
{
    if(callback)
    {
        callback();
    }
}
