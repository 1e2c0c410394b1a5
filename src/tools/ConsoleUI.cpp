#include "ConsoleUI.h"

ConsoleUI::ConsoleUI(bool mini) :
    Actor("Console"),
    mMini(mini)
{
}
